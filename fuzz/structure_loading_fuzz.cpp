// Loading a structure: a chains text, a PDB file and its 3DNA output, then GSSU extraction.
// Input layout: the chains text on the first line, then the PDB text up to a line "%%", then
// the 3DNA text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "input_file.hpp"
#include "base/message_error.hpp"
#include "model/rna_structure.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvanor;
    const std::string_view input = fuzz::AsText(data, size);
    const std::size_t firstLine = input.find('\n');
    if (firstLine == std::string_view::npos) return 0;
    const std::string_view rest = input.substr(firstLine + 1);
    const std::size_t split = rest.find("\n%%\n");
    const std::string_view pdb = rest.substr(0, split);
    const std::string_view dna = split == std::string_view::npos ? std::string_view() : rest.substr(split + 4);
    try {
        const cRNAStructure structure(fuzz::WriteInput("structure.pdb", pdb), fuzz::WriteInput("structure.out", dna),
                                      std::string(input.substr(0, firstLine)), "", "");
    } catch (const cMessageError&) {
        // A refused input is a correct outcome.
    }
    return 0;
}
