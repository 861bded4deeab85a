#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/coordinate_limits.hpp"
#include "base/input_paths.hpp"
#include "base/message_error.hpp"
#include "io/mmcif_reader.hpp"
#include "io/model_builder.hpp"
#include "model/rna_structure.hpp"
#include "io/structure_file.hpp"
#include "base/text_fields.hpp"

namespace zelvanor {

namespace {

using text::Column;
using text::StartsWith;

char ChainOrA(char c) { return c == ' ' ? 'A' : c; }

// Columns first..last as far as the line reaches them: for fields read by trimming or as
// numbers the blanks that Columns() pads with change nothing, and a view copies nothing.
std::string_view Field(std::string_view line, std::size_t first, std::size_t last) {
    if (first > line.size()) return {};
    return line.substr(first - 1, std::min(last, line.size()) - (first - 1));
}

tPdbAtom AtomFromLine(std::string_view line) {
    tPdbAtom atom;
    const char name[4] = {Column(line, 13), Column(line, 14), Column(line, 15), Column(line, 16)};
    atom.atomName = std::string_view(name, 4);
    atom.altLoc = Column(line, 17);
    atom.residueName = text::TrimView(Field(line, 18, 21));
    atom.chainId = ChainOrA(Column(line, 22));
    // The number with every blank removed; the field has four columns.
    char number[4];
    std::size_t digits = 0;
    for (const char c : Field(line, 23, 26))
        if (c != ' ') number[digits++] = c;
    atom.residueNumber = std::string_view(number, digits);
    atom.insertionCode = Column(line, 27);
    atom.coords.x = text::ToDouble(Field(line, 31, 38));
    atom.coords.y = text::ToDouble(Field(line, 39, 46));
    atom.coords.z = text::ToDouble(Field(line, 47, 54));
    atom.occupancy = text::ToDouble(Field(line, 55, 60));
    if (line.size() > 77) atom.element = line.substr(76, 2);
    atom.isAtom = StartsWith(line, "ATOM");
    atom.reservedFlag = 0;
    return atom;
}

// The line number of a line of the text (a view into it), counted from 1.
std::size_t LineNumber(std::string_view text, std::string_view line) {
    return 1 + static_cast<std::size_t>(std::count(text.data(), line.data(), '\n'));
}

// Refuses an atom whose coordinates are not finite or too large to be real, naming the file
// and the line: such an atom would make every distance of a comparison meaningless.
void CheckCoordinates(const tPdbAtom& atom, std::string_view line, std::string_view text, const std::string& path) {
    const int axis = FirstUnusableAxis(atom.coords);
    if (axis < 0) return;
    const double values[3] = {atom.coords.x, atom.coords.y, atom.coords.z};
    const std::size_t first = 31 + 8 * static_cast<std::size_t>(axis);
    ThrowComposed((path.empty() ? std::string("PDB text") : path) + " line " + std::to_string(LineNumber(text, line)) +
                  ": " + UnusableCoordinateText(axis, values[axis], text::TrimView(Field(line, first, first + 7))) +
                  ". " + kCoordinateAdvice);
}

bool IsAtomLine(std::string_view line) { return StartsWith(line, "ATOM") || StartsWith(line, "HETATM"); }

// The atom lines from `line` up to the end of its model: a pass over the lines costs less
// than moving the atoms as their vector grows.
std::size_t AtomLinesOfModel(std::string_view line, text::cLineCursor lines) {
    std::size_t count = 0;
    do {
        if (StartsWith(line, "ENDMDL")) break;
        count += IsAtomLine(line) ? 1 : 0;
    } while (lines.Next(line));
    return count;
}

}  // namespace

void cPdbStructure::Read(const std::string& path) {
    name.clear();
    chainResidueNames.clear();
    models.clear();
    chainNames = cChainNames();
    modelEndNames.clear();

    // The file in one piece: lines are then views into it, never copies. A folder must not
    // pass for a file without nucleotides.
    const structure_file::cFileText content(path);
    if (content.Problem() == structure_file::tReadProblem::CannotOpen) ThrowComposed(CannotOpenText(path));
    if (content.Problem() == structure_file::tReadProblem::CannotRead) ThrowComposed(CannotReadText(path));
    if (structure_file::IsGzipped(content.View())) {
        const std::string unpacked = structure_file::ReadGzipped(path);
        if (structure_file::IsMmcif(unpacked))
            ReadMmcif(unpacked, path, *this);
        else
            Parse(unpacked, path);
    } else if (structure_file::IsMmcif(content.View())) {
        ReadMmcif(content.View(), path, *this);
    } else {
        Parse(content.View(), path);
    }
    if (name.empty()) name = path;
}

void cPdbStructure::Parse(std::string_view text, const std::string& path) {
    text::cLineCursor lines(text);
    bool atomLineModelRead = false;
    std::string_view line;
    while (lines.Next(line)) {
        if (StartsWith(line, "HEADER") && line.size() >= 66) name = line.substr(62, 4);

        const bool modelLine = StartsWith(line, "MODEL");
        if (modelLine || (StartsWith(line, "ATOM") && !atomLineModelRead)) {
            if (modelLine && !lines.Next(line)) line = {};
            auto [chains, residueNames] = ReadModel(line, lines, text, path);
            models.push_back(std::move(chains));
            for (auto& names : residueNames) chainResidueNames.push_back(std::move(names));
            if (IsAtomLine(line)) atomLineModelRead = true;
        }
    }
}

std::pair<std::vector<std::vector<tPdbAtom>>, std::vector<std::vector<std::string>>> cPdbStructure::ReadModel(
    std::string_view firstLine, text::cLineCursor& lines, std::string_view text, const std::string& path) {
    cModelBuilder model;
    model.Reserve(AtomLinesOfModel(firstLine, lines));
    std::string_view line = firstLine;
    bool haveLine = true;
    while (haveLine) {
        if (StartsWith(line, "ENDMDL")) {
            modelEndNames.push_back(name);
            break;
        }
        if (IsAtomLine(line) && model.Accepts(Column(line, 17))) {
            tPdbAtom atom = AtomFromLine(line);
            CheckCoordinates(atom, line, text, path);
            model.Add(std::move(atom));
        }
        haveLine = lines.Next(line);
    }
    return model.Finish();
}

}  // namespace zelvanor
