#pragma once

// Gzipped copies of test inputs, made with zlib itself rather than with the reader under test.

#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <string>

namespace zelvanor::testing_support {

inline void WriteGzipped(const std::string& path, const std::string& content) {
    gzFile file = gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    ASSERT_EQ(gzwrite(file, content.data(), static_cast<unsigned>(content.size())), static_cast<int>(content.size()));
    ASSERT_EQ(gzclose(file), Z_OK);
}

inline std::string ReadGunzipped(const std::string& path) {
    std::string content;
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) return content;
    std::array<char, 1 << 15> chunk;
    int read = 0;
    while ((read = gzread(file, chunk.data(), static_cast<unsigned>(chunk.size()))) > 0)
        content.append(chunk.data(), read);
    gzclose(file);
    return content;
}

}  // namespace zelvanor::testing_support
