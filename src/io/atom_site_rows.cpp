/*
 * Turns the values of an mmCIF _atom_site table, handed over one at a time, into atom records with
 * PDB-style fields. AtomSitePositions finds the wanted columns, Start prepares for a table of that
 * layout, and Add gathers values until a row is full and AddRow converts it. Problems are not
 * thrown on the way: the first is kept in firstError_, later rows are then only counted, and Check
 * throws it. Check therefore has to run before the atoms are relied on.
 */
#include "io/atom_site_rows.hpp"

#include <algorithm>
#include <cmath>
#include <gemmi/numb.hpp>

#include "base/coordinate_limits.hpp"
#include "base/message_error.hpp"
#include "base/quoted_value.hpp"
#include "base/text_fields.hpp"

namespace zelvanor {

// The order matters: the position of entry c is stored at index c, and the column constants used
// below index the same array. The leading "?" is not part of the tag.
const std::vector<std::string> kAtomSiteTags = {
    "Cartn_x",       "?group_PDB",         "?type_symbol",       "?auth_atom_id", "?label_atom_id",
    "?label_alt_id", "?auth_comp_id",      "?label_comp_id",     "?auth_asym_id", "?label_asym_id",
    "?auth_seq_id",  "?label_seq_id",      "?pdbx_PDB_ins_code", "?Cartn_y",      "?Cartn_z",
    "?occupancy",    "?pdbx_PDB_model_num"};

namespace {

// Compares without regard to case. The casts are needed because std::tolower is undefined for
// negative char values.
bool SameTag(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Tests the raw value, quotes included: a quoted '?' is three characters long and so counts as
// real text.
bool IsNull(std::string_view value) { return value.size() == 1 && (value[0] == '?' || value[0] == '.'); }

// The value with its quotes or text-field markers removed, "?" and "." read as empty; as
// gemmi's as_string, without making a string.
std::string_view Unquoted(std::string_view value) {
    if (value.empty() || IsNull(value)) return std::string_view();
    if (value[0] == '"' || value[0] == '\'') return value.substr(1, value.size() - 2);
    // A text field ends in a line break and a closing semicolon. For ";ABC\n;" the size is 6, and
    // substr(1, 3) leaves "ABC"; with "\r\n" the size is 7 and 4 is taken off, giving the same
    // text.
    if (value[0] == ';' && value.size() > 2 && value[value.size() - 2] == '\n') {
        const bool crlf = value[value.size() - 3] == '\r';
        return value.substr(1, value.size() - (crlf ? 4 : 3));
    }
    return value;
}

// The four-character atom-name field as the PDB format places a name: a one-letter element
// leaves column 13 blank unless the name fills all four columns.
std::string PaddedAtomName(std::string_view name, std::string_view element) {
    std::string field;
    const char first = name.empty() ? '\0' : name[0];
    // "CA" of element C becomes " CA " (alpha carbon), while "CA" of element CA becomes "CA  "
    // (calcium). "1HB" of element H does not begin with its element and becomes "1HB ".
    if (name.size() < 4 && element.size() == 1 && text::Upper(first) == text::Upper(element[0])) field = " ";
    field += name;
    if (field.size() < 4) field.resize(4, ' ');
    return field;
}

// The element field, right-aligned in two columns and upper case as in PDB files.
std::string ElementField(std::string_view element) {
    if (element.empty()) return std::string();
    // "C" becomes " C" and "Fe" becomes "FE"; anything longer is cut to two characters.
    return text::Upper(element.size() == 1 ? " " + std::string(element) : std::string(element.substr(0, 2)));
}

char FirstOrBlank(std::string_view value) { return value.empty() ? ' ' : value[0]; }

// A sign, at most 15 digits with one point among them, nothing else: what coordinates look
// like, and what text::ToDouble reads exactly (to the same double as gemmi) without a copy.
bool IsPlainDecimal(std::string_view value) {
    std::size_t i = !value.empty() && (value[0] == '-' || value[0] == '+') ? 1 : 0;
    std::size_t digits = 0;
    bool point = false;
    for (; i < value.size(); ++i) {
        if (text::IsDigit(value[i]))
            ++digits;
        else if (value[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    // Fifteen digits stay below 2^53, so a double holds them exactly as an integer. A lone "." or
    // "-" has no digit and is refused, as are "1e3" and "1.2(3)", which Number leaves to gemmi.
    return digits > 0 && digits <= 15;
}

}  // namespace

tAtomSitePositions AtomSitePositions(const std::vector<std::string>& tags) {
    tAtomSitePositions positions;
    for (std::size_t c = 0; c < kAtomSiteTags.size(); ++c) {
        const std::string& name = kAtomSiteTags[c];
        const std::string tag = "_atom_site." + name.substr(name[0] == '?' ? 1 : 0);
        const auto found = std::find_if(tags.begin(), tags.end(),
                                        [&](const std::string& candidate) { return SameTag(candidate, tag); });
        // -1 marks an absent column; of repeated tags the first counts.
        positions[c] = found == tags.end() ? -1 : static_cast<int>(found - tags.begin());
    }
    return positions;
}

void cAtomSiteRows::Start(const tAtomSitePositions& positions, std::size_t width) {
    positions_ = positions;
    row_.assign(width, std::string_view());
    filled_ = valueCount_ = rowCount_ = 0;
    started_ = true;
    // MissingItem judges the new layout, so positions_ has to be set before this call.
    readable_ = MissingItem().empty();
    firstError_.clear();
    atoms_.clear();
    modelNumbers_.clear();
    modelIndex_.clear();
}

// Takes the values in row order; with a width of 3, each third value completes a row. row_ holds
// views, so the text behind them must last until the row has been converted. rowCount_ rises only
// after AddRow, which is why messages number the current record as rowCount_ + 1.
void cAtomSiteRows::Add(std::string_view value) {
    ++valueCount_;
    row_[filled_++] = value;
    if (filled_ < row_.size()) return;
    if (readable_ && firstError_.empty()) AddRow();
    filled_ = 0;
    ++rowCount_;
}

// Either the author's or the label column is enough for each item. The first gap in this order is
// the one reported, and an empty result means the table can be read.
std::string cAtomSiteRows::MissingItem() const {
    const auto needOne = [&](int a, int b, const char* what) {
        return Has(a) || Has(b)
                   ? std::string()
                   : std::string("the _atom_site table has no ") + what + ". Write the file with full atom records.";
    };
    for (const std::string& missing :
         {needOne(kAuthAtom, kLabelAtom, "atom names (auth_atom_id or label_atom_id)"),
          needOne(kAuthResidue, kLabelResidue, "residue names (auth_comp_id or label_comp_id)"),
          needOne(kAuthChain, kLabelChain, "chain names (auth_asym_id or label_asym_id)"),
          needOne(kAuthNumber, kLabelNumber, "residue numbers (auth_seq_id or label_seq_id)")})
        if (!missing.empty()) return missing;
    if (!Has(kY) || !Has(kZ)) return kNoAtomSiteCoordinates;
    return std::string();
}

void cAtomSiteRows::Check() const {
    const std::string missing = MissingItem();
    if (!missing.empty()) ThrowComposed(path_ + " could not be read as mmCIF: " + missing);
    if (!firstError_.empty()) ThrowComposed(firstError_);
}

// The choice is made for each value, not for each table: an auth_atom_id of "?" beside a
// label_atom_id of "CA" gives "CA". A negative label means there is no column to fall back on.
std::string_view cAtomSiteRows::Text(int author, int label) const {
    if (Has(author) && !IsNull(Raw(author))) return Unquoted(Raw(author));
    if (label >= 0 && Has(label)) return Unquoted(Raw(label));
    return std::string_view();
}

bool cAtomSiteRows::FitsAtomField(std::string_view value, const char* what) {
    if (cShortText::Fits(value)) return true;
    // Only the first problem is recorded, so a later one cannot hide the record that failed first.
    if (firstError_.empty())
        firstError_ = path_ + " could not be read as mmCIF: atom record " + std::to_string(rowCount_ + 1) +
                      (what[0] == 'a' ? " has an " : " has a ") + what + " longer than " +
                      std::to_string(cShortText::kCapacity) + " characters (" + text::QuotedValue(value) + ").";
    return false;
}

double cAtomSiteRows::Number(int column, const char* what) {
    const std::string_view raw = Raw(column);
    if (IsPlainDecimal(raw)) return text::ToDouble(raw);
    // gemmi reads the character after the number, which a string has and a view may not.
    number_.assign(raw);
    const double value = gemmi::cif::as_number(number_);
    // A null value such as "?" also comes back as NaN, so a missing coordinate is reported here as
    // unreadable.
    if (std::isnan(value) && firstError_.empty())
        firstError_ = path_ + " could not be read as mmCIF: atom record " + std::to_string(rowCount_ + 1) +
                      " has no readable " + what + " (" + text::QuotedValue(number_) + ").";
    return value;
}

std::string cAtomSiteRows::RecordPlace(std::string_view value) const {
    const std::string record = "atom record " + std::to_string(rowCount_ + 1);
    // A table of one atom written as items has its values copied out of the text.
    if (value.data() < text_.data() || value.data() > text_.data() + text_.size()) return record;
    // Counts the line breaks before the value, so a value on the first line gives 0 + 1. The scan
    // from the start of the text is paid only when a message is built.
    const auto lines = std::count(text_.data(), value.data(), '\n');
    return "line " + std::to_string(lines + 1) + " (" + record + ")";
}

// Must be called while the atom's row is still in row_, because the message quotes the coordinate
// as written there.
bool cAtomSiteRows::HasUsableCoordinates(const tPdbAtom& atom) {
    const int axis = FirstUnusableAxis(atom.coords);
    if (axis < 0) return true;
    const int columns[3] = {kX, kY, kZ};
    const double values[3] = {atom.coords.x, atom.coords.y, atom.coords.z};
    const std::string_view written = Raw(columns[axis]);
    if (firstError_.empty())
        firstError_ = path_ + " could not be read as mmCIF: " + RecordPlace(written) + ": " +
                      UnusableCoordinateText(axis, values[axis], Unquoted(written)) + ". " + kCoordinateAdvice;
    return false;
}

// The atom is appended as the last step, so a row given up at any earlier return leaves nothing
// behind in atoms_.
void cAtomSiteRows::AddRow() {
    tSiteAtom site;
    tPdbAtom& atom = site.atom;
    const std::string_view element = Text(kElement);
    const std::string atomName = PaddedAtomName(Text(kAuthAtom, kLabelAtom), element);
    const std::string_view residueName = text::TrimView(Text(kAuthResidue, kLabelResidue));
    const std::string residueNumber = text::WithoutChar(Text(kAuthNumber, kLabelNumber), ' ');
    // The lengths are tested before the assignments below because the atom's text fields have a
    // fixed capacity.
    if (!FitsAtomField(atomName, "atom name") || !FitsAtomField(residueName, "residue name") ||
        !FitsAtomField(residueNumber, "residue number"))
        return;
    atom.atomName = atomName;
    atom.altLoc = FirstOrBlank(Text(kAltLoc));
    atom.residueName = residueName;
    atom.residueNumber = residueNumber;
    atom.insertionCode = FirstOrBlank(Text(kInsertion));
    atom.coords.x = Number(kX, "Cartn_x");
    if (firstError_.empty()) atom.coords.y = Number(kY, "Cartn_y");
    if (firstError_.empty()) atom.coords.z = Number(kZ, "Cartn_z");
    if (firstError_.empty() && !HasUsableCoordinates(atom)) return;
    // An absent occupancy means a fully occupied site.
    atom.occupancy = 1.0;
    // A null occupancy is skipped and keeps 1.0; passed to Number it would be recorded as an
    // error.
    if (firstError_.empty() && Has(kOccupancy) && !IsNull(Raw(kOccupancy)))
        atom.occupancy = Number(kOccupancy, "occupancy");
    if (!firstError_.empty()) return;
    atom.element = ElementField(element);
    // Any group other than HETATM counts as an atom, an absent one included.
    atom.isAtom = Text(kGroup) != "HETATM";

    const std::string_view chain = text::TrimView(Text(kAuthChain, kLabelChain));
    site.chainName = chain.empty() ? std::string_view("A") : chain;
    // Models in order of first appearance. A file's atoms come model by model, so the last
    // model mostly answers; 200,000 models took 99 s when the list was searched.
    const std::string_view model = Text(kModel);
    // The empty test comes first because lastModel_ may still hold an index from an earlier table.
    // A new model gets the list's size before the push as its index: 0 for the first, 1 for the
    // second.
    if (modelNumbers_.empty() || modelNumbers_[lastModel_] != model) {
        const auto [found, added] = modelIndex_.emplace(model, modelNumbers_.size());
        if (added) modelNumbers_.push_back(model);
        lastModel_ = found->second;
    }
    site.model = lastModel_;
    atoms_.push_back(std::move(site));
}

}  // namespace zelvanor
