// The built-in annotation: a chains text on the first line, then a PDB text, annotated as
// `--annotate` does it and loaded as a structure whose 3DNA file is "-", so that the GSSUs come
// from the built-in pairs.
//
// ZELVANOR_FUZZ_SIZE=<bytes> makes each input large: the atom lines of the PDB text are repeated,
// each copy moved 50 A along x, until the text holds that many bytes. A one-residue input then
// becomes one residue of many atoms, a few residues a structure of many, so that the fuzzer
// reaches the work that grows with the size of a structure and the time limit catches it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/message_error.hpp"
#include "input_file.hpp"
#include "io/annotate_file.hpp"
#include "model/rna_structure.hpp"

namespace {

constexpr double kCopyShift = 50.0;

std::size_t GrownSize() {
    const char* size = std::getenv("ZELVANOR_FUZZ_SIZE");
    return size == nullptr ? 0 : std::strtoull(size, nullptr, 10);
}

// The text with its atom lines repeated, x moved by kCopyShift per copy, up to `size` bytes.
std::string Grown(std::string_view pdb, std::size_t size) {
    std::string text(pdb);
    if (text.empty() || text.back() != '\n') text += '\n';
    for (int copy = 1; text.size() < size; ++copy) {
        const std::size_t before = text.size();
        for (std::size_t start = 0; start < pdb.size();) {
            std::size_t end = pdb.find('\n', start);
            if (end == std::string_view::npos) end = pdb.size();
            std::string line(pdb.substr(start, end - start));
            start = end + 1;
            if (line.rfind("ATOM", 0) != 0 && line.rfind("HETATM", 0) != 0) continue;
            if (line.size() >= 38) {
                char* parsed = nullptr;
                const std::string field = line.substr(30, 8);
                const double x = std::strtod(field.c_str(), &parsed);
                char moved[32];
                if (parsed != field.c_str() &&
                    std::snprintf(moved, sizeof moved, "%8.3f", x + copy * kCopyShift) == 8)
                    line.replace(30, 8, moved);
            }
            text += line;
            text += '\n';
        }
        if (text.size() == before) break;  // no atom lines to repeat
    }
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvanor;
    static const std::size_t grownSize = GrownSize();
    const std::string_view input = fuzz::AsText(data, size);
    const std::size_t firstLine = input.find('\n');
    if (firstLine == std::string_view::npos) return 0;
    const std::string chains(input.substr(0, firstLine));
    const std::string pdb = fuzz::WriteInput("annotated.pdb", Grown(input.substr(firstLine + 1), grownSize));
    try {
        AnnotateBasePairFile(pdb, chains);
    } catch (const cMessageError&) {
        // A refused input is a correct outcome.
    }
    try {
        const cRNAStructure structure(pdb, "-", chains, "", "");
    } catch (const cMessageError&) {
    }
    return 0;
}
