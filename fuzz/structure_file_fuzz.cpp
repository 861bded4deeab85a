// Reading a structure file whatever its form: gzip, mmCIF and PDB are told apart by content, so
// one target reaches the gzip reader, the mmCIF reader and the PDB reader behind them.
#include <cstddef>
#include <cstdint>

#include "input_file.hpp"
#include "base/message_error.hpp"
#include "model/rna_structure.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvanor;
    cPdbStructure structure;
    try {
        structure.Read(fuzz::WriteInput("structure.cif", fuzz::AsText(data, size)));
    } catch (const cMessageError&) {
        // A refused input is a correct outcome.
    }
    return 0;
}
