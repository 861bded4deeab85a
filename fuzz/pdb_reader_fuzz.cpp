// The PDB reader on arbitrary text.
#include <cstddef>
#include <cstdint>

#include "input_file.hpp"
#include "model/rna_structure.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    zelvanor::cPdbStructure structure;
    structure.Parse(zelvanor::fuzz::AsText(data, size));
    return 0;
}
