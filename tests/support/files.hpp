#pragma once

// Files and folders of a test: reading and writing whole files, splitting text, scratch folders.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace zelvanor::testing_support {

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// The parts of text between separators; a separator at the very end adds no empty part.
inline std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, separator);) parts.push_back(part);
    return parts;
}

inline std::vector<std::string> SplitLines(const std::string& text) { return Split(text, '\n'); }

// A new uniquely named directory under the system's temporary folder, for a whole test suite.
inline std::filesystem::path MakeTempDir(const std::string& tag) {
    std::string pattern = (std::filesystem::temp_directory_path() / ("zelvanor-" + tag + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    return pattern;
}

// A fresh directory per test (ctest runs tests as parallel processes), removed afterwards.
class cScratchDir {
public:
    cScratchDir() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string("zelvanor_") +
                           (info ? info->test_suite_name() + std::string("_") + info->name() : "t") + "_" +
                           std::to_string(::getpid());
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~cScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    cScratchDir(const cScratchDir&) = delete;
    cScratchDir& operator=(const cScratchDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

    // The path of a file in the directory, as the readers under test take it.
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // Writes the file and returns its path.
    std::string Write(const std::string& name, const std::string& content) const {
        WriteFile(path_ / name, content);
        return File(name);
    }

private:
    std::filesystem::path path_;
};

}  // namespace zelvanor::testing_support
