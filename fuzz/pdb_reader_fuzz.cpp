// The PDB reader on arbitrary text.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "input_file.hpp"
#include "structure/rna_structure.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in{std::string(zelvanor::fuzz::AsText(data, size))};
    zelvanor::cPdbStructure structure;
    structure.Parse(in);
    return 0;
}
