// The stored-average reader. What it accepts must be safe to compare: the loaded average is
// compared with itself.
#include <cstddef>
#include <cstdint>

#include "compare/compare_structures.hpp"
#include "compare/parameters.hpp"
#include "input_file.hpp"
#include "io/average_archive.hpp"
#include "base/message_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvanor;
    tStoredAverage loaded;
    try {
        loaded = LoadAverage(fuzz::WriteInput("stored.aver", fuzz::AsText(data, size)));
    } catch (const cMessageError&) {
        return 0;
    }
    try {
        CompareSymmetric(loaded.average, loaded.average, tDravexParameters{}, MIN);
    } catch (const cMessageError&) {
    }
    return 0;
}
