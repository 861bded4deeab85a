// The PDB reader on arbitrary text.
#include <cstddef>
#include <cstdint>

#include "base/message_error.hpp"
#include "input_file.hpp"
#include "model/rna_structure.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zelvanor::cPdbStructure structure;
    try {
        structure.Parse(zelvanor::fuzz::AsText(data, size));
    } catch (const zelvanor::cMessageError&) {
        // Refused with a message, as an atom with an unusable coordinate is.
    }
    return 0;
}
