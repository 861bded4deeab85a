// The run configuration reader ("Key: value" lines).
#include <cstddef>
#include <cstdint>

#include "app/run_config.hpp"
#include "input_file.hpp"
#include "base/message_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvanor;
    // The configuration outlives a single call, so it is reset first; otherwise an input's outcome
    // could depend on the inputs run before it.
    GetRunConfig() = tRunConfig{};
    try {
        ReadRunConfig(fuzz::WriteInput("run.cfg", fuzz::AsText(data, size)));
    } catch (const cMessageError&) {
    }
    return 0;
}
