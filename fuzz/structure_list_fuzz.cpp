// The structure list reader (groups of PDB file, 3DNA file and chains).
#include <cstddef>
#include <cstdint>

#include "average/structure_set.hpp"
#include "input_file.hpp"
#include "base/message_error.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvanor;
    try {
        ReadStructureListEntries(fuzz::WriteInput("list.txt", fuzz::AsText(data, size)));
    } catch (const cMessageError&) {
    }
    return 0;
}
