#pragma once

// The readers take file names: each fuzz input is written to a file of this process first.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

namespace zelvanor::fuzz {

inline std::string InputPath(const std::string& name) {
    return "/tmp/zelvanor-fuzz-" + std::to_string(::getpid()) + "-" + name;
}

inline std::string WriteInput(const std::string& name, std::string_view content) {
    const std::string path = InputPath(name);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
}

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace zelvanor::fuzz
