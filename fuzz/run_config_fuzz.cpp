// The run configuration reader ("Key: value" lines).
#include <cstddef>
#include <cstdint>

#include "driver/run_config.hpp"
#include "input_file.hpp"
#include "structure/message_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvanor;
    GetRunConfig() = tRunConfig{};
    try {
        ReadRunConfig(fuzz::WriteInput("run.cfg", fuzz::AsText(data, size)));
    } catch (const cMessageError&) {
    }
    return 0;
}
