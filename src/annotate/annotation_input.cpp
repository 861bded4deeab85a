/*
 * Reads PDB-format text into the residues and atoms that base-pair annotation works on. The reader
 * picks the usable lines of the wanted chains, cuts out their fixed columns and hands each atom on
 * to be normalised and stored. A spelling is unified first, the element is derived from the
 * unified name and the radius from the element, so that order matters. Atoms join the last residue
 * as long as its identity stays the same, so a residue's atoms have to arrive together.
 */
#include "annotate/annotation_input.hpp"

#include <array>
#include <cctype>
#include <utility>

#include "base/coordinate_limits.hpp"
#include "base/message_error.hpp"
#include "base/text_fields.hpp"

namespace zelvanor {

namespace {

using text::Column;
using text::Columns;
using text::IsDigit;

// Compares ASCII ranges, so the answer depends neither on the locale nor on whether char is
// signed.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Old and alternative spellings of nucleic-acid atom names.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kRenames{{{" O1'", " O4'"},
                                                                                 {" OL ", " O1P"},
                                                                                 {" OP1", " O1P"},
                                                                                 {" OR ", " O2P"},
                                                                                 {" OP2", " O2P"},
                                                                                 {" OP3", " O3P"},
                                                                                 {" C5A", " C5M"},
                                                                                 {" O5T", " O5'"},
                                                                                 {" O3T", " O3'"}}};

// Element from the four-column name: a name starting in column 14 is a one-letter element
// (D counts as hydrogen); one starting in column 13 is hydrogen when it starts with H (but
// H..N is a nitrogen) and otherwise a two-letter element when nothing follows.
std::string ElementOfName(const std::string& name) {
    // Reduces the name to its letters, with '.' for everything else. The name must have four
    // characters, since all four positions are read below.
    std::string pattern = name;
    for (char& c : pattern)
        if (!IsLetter(c)) c = '.';
    // Examples: " C4'" becomes ".C.." and gives C, and "1H5'" becomes ".H.." and gives H.
    if (pattern[0] == '.') {
        if (pattern[1] == 'D') return "H";
        return pattern[1] == '.' ? std::string() : std::string(1, pattern[1]);
    }
    if (pattern[0] == 'H') return pattern == "H..N" ? "N" : "H";
    // "MG  " becomes "MG.." and gives MG, while a name with a letter in its last two places gives
    // no element.
    if (pattern[2] == '.' && pattern[3] == '.') return pattern.substr(0, 2);
    return {};
}

// Symbols must be upper case to match. An element not in the table, or an empty one from a name
// that decides nothing, gets the fallback at the end.
double CovalentRadius(const std::string& element) {
    static constexpr std::array<std::pair<std::string_view, double>, 11> kRadii{{{"C", 0.762},
                                                                                 {"O", 0.646},
                                                                                 {"H", 0.352},
                                                                                 {"N", 0.689},
                                                                                 {"S", 1.105},
                                                                                 {"P", 1.000},
                                                                                 {"F", 0.619},
                                                                                 {"CL", 1.022},
                                                                                 {"BR", 1.183},
                                                                                 {"I", 1.378},
                                                                                 {"SI", 1.105}}};
    for (const auto& [symbol, radius] : kRadii)
        if (element == symbol) return radius;
    return 1.666;
}

// Leading integer after blanks, as scanf("%d") reads it; the fallback when there is none.
int LeadingInteger(std::string_view field, int fallback) {
    std::size_t i = 0;
    while (i < field.size() && field[i] == ' ') ++i;
    bool negative = false;
    if (i < field.size() && (field[i] == '-' || field[i] == '+')) negative = field[i++] == '-';
    // Covers an empty or blank field, and a sign with no digit after it. Text after the digits is
    // ignored: '12A' reads as 12.
    if (i >= field.size() || !IsDigit(field[i])) return fallback;
    long long value = 0;
    for (; i < field.size() && IsDigit(field[i]) && value < 1000000000; ++i) value = value * 10 + (field[i] - '0');
    return static_cast<int>(negative ? -value : value);
}

// 'G' becomes '  G', the form residue names are stored and compared in. A blank field becomes
// three blanks, which AddAnnotationAtom tests for.
std::string RightJustified(std::string_view field) {
    std::string name = text::Trim(field);
    if (name.size() < 3) name.insert(0, 3 - name.size(), ' ');
    return name;
}

// Model number of a MODEL line: its second blank-separated token when that is an integer.
int ModelNumber(const std::string& line, int current) {
    // Starts at the blank right after the word MODEL, so the line must begin with 'MODEL ', as the
    // caller has checked.
    std::size_t start = line.find_first_not_of(' ', 5);
    if (start == std::string::npos) return current;
    const std::size_t end = line.find(' ', start);
    const std::string token = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // INT_MIN marks a token without a leading number; the model number then stays as it was.
    const int value = LeadingInteger(token, INT_MIN);
    return value == INT_MIN ? current : value;
}

}  // namespace

// Gives the index of the first atom with this name, or -1. The match is exact, so pass the
// normalised four-column form.
int tAnnotationResidue::FindAtom(std::string_view atomName) const {
    for (std::size_t i = 0; i < atoms.size(); ++i)
        if (atoms[i].name == atomName) return static_cast<int>(i);
    return -1;
}

// True for ring and exocyclic base atoms such as " N1 " or " O6 "; " C1'" fails because its last
// column is not blank. The methyl carbon is named apart since it has no blank there either. The
// name must have four characters.
bool IsBaseAtomName(std::string_view name) {
    return name == " C5M" || (name[0] == ' ' && name[1] != 'H' && name[1] != 'P' && IsDigit(name[2]) && name[3] == ' ');
}

std::string NormalisedAtomName(std::string_view field) {
    // Short names are padded and long ones cut, so the four positions read below exist.
    std::string n(field);
    n.resize(4, ' ');
    const auto blankOrDigit = [](char c) { return c == ' ' || IsDigit(c); };
    // Moves a name that starts one column too early: "C4' " does not qualify with its blank last
    // column filled by a quote, whereas "N1  " becomes " N1 ". "CA  " stays put, because its
    // second character is a letter.
    if (!blankOrDigit(n[0]) && blankOrDigit(n[1]) && n[3] == ' ') {
        n = " " + n.substr(0, 3);
    } else if (n[0] == ' ' && n[1] == ' ' && IsDigit(n[3])) {
        // Moves a name that starts one column too late: "  N1" becomes " N1 ".
        n = std::string(" ") + n[2] + n[3] + ' ';
    } else if (n == "   P" || n == "P   ") {
        n = " P  ";
    } else if (n == "OP1 ") {
        n = " O1P";
    } else if (n == "OP2 ") {
        n = " O2P";
    }
    // Must come before the renames, whose keys use the quote: " O1*" becomes " O1'" and only then
    // " O4'".
    if (n[3] == '*') n[3] = '\'';
    // The loop goes on after a match, which is harmless while no replacement is itself a key in
    // the table; a new entry has to keep it so.
    for (const auto& [from, to] : kRenames)
        if (n == from) n = to;
    return n;
}

// Returns false and adds nothing when the residue name is blank. Otherwise the atom goes to the
// last residue, or to a new one when name, chain, number or insertion code differ from it. Earlier
// residues are not searched, so a residue that resumes later in the input becomes a second entry.
bool AddAnnotationAtom(std::vector<tAnnotationResidue>& residues, const tAnnotationAtomFields& fields) {
    const std::string residueName = RightJustified(text::Upper(std::string(fields.residue.substr(0, 3))));
    if (residueName == "   ") return false;
    tAnnotationAtom atom;
    atom.name = NormalisedAtomName(text::Upper(std::string(fields.name)));
    atom.element = ElementOfName(atom.name);
    atom.covalentRadius = CovalentRadius(atom.element);
    atom.position = fields.position;
    // A number field without digits counts as 9999.
    const int number = LeadingInteger(fields.number, 9999);

    if (residues.empty() || residues.back().name != residueName || residues.back().chain != fields.chain ||
        residues.back().number != number || residues.back().insertion != fields.insertion) {
        tAnnotationResidue residue;
        residue.name = residueName;
        residue.chain = fields.chain;
        residue.number = number;
        residue.insertion = fields.insertion;
        residue.model = fields.model;
        residues.push_back(std::move(residue));
    }
    residues.back().atoms.push_back(std::move(atom));
    return true;
}

// Returns the residues in file order; empty chains text lets every chain in. An unusable
// coordinate or a missing residue name on a selected atom line throws with the line number, while
// lines that are no atom records are skipped.
std::vector<tAnnotationResidue> ReadAnnotationResidues(std::istream& in, std::string_view chains) {
    std::vector<tAnnotationResidue> residues;
    int model = 0;
    int lineNumber = 0;
    std::string line;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string upper = text::Upper(line);
        // Matches ENDMDL as well as END, so reading stops after the first model that is closed
        // this way.
        if (text::StartsWith(upper, "END")) break;
        if (text::StartsWith(upper, "MODEL ")) {
            model = ModelNumber(upper, model);
            continue;
        }
        // The z field spans columns 47 to 54, so 52 characters admit a line whose last two columns
        // were trimmed.
        if (upper.size() < 52 || !(text::StartsWith(upper, "ATOM") || text::StartsWith(upper, "HETATM"))) continue;
        if (!IsAnnotatedAltLoc(Column(upper, 17))) continue;
        // Taken from the line as written, not the upper-case copy, because chains 'a' and 'A' are
        // different.
        const char chain = Column(line, 22);
        if (!chains.empty() && chains.find(chain) == std::string_view::npos) continue;

        const std::string name = Columns(upper, 13, 16);
        const std::string residue = Columns(upper, 18, 20);
        const std::string number = Columns(upper, 23, 26);
        const t3DCoords position{text::ToDouble(Columns(upper, 31, 38)), text::ToDouble(Columns(upper, 39, 46)),
                                 text::ToDouble(Columns(upper, 47, 54))};
        if (const int axis = FirstUnusableAxis(position); axis >= 0) {
            const double values[3] = {position.x, position.y, position.z};
            // Column where the faulty number starts: axis 1 gives 31 + 8 = 39, so columns 39 to 46
            // are quoted, as the file spells them.
            const std::size_t first = 31 + 8 * static_cast<std::size_t>(axis);
            ThrowComposed("line " + std::to_string(lineNumber) + ": " +
                          UnusableCoordinateText(axis, values[axis], text::TrimView(Columns(line, first, first + 7))) +
                          ". " + kCoordinateAdvice);
        }
        const tAnnotationAtomFields fields{name, residue, chain, number, Column(upper, 27), position, model};
        if (!AddAnnotationAtom(residues, fields))
            ThrowComposed("line " + std::to_string(lineNumber) + " is an atom without a residue name");
    }
    return residues;
}

}  // namespace zelvanor
