#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/pdb_records.hpp"

namespace zelvanor {

// The items of the mmCIF _atom_site table that make an atom record. Author items come before
// their label fallbacks, as the PDB format carries the author's chain, numbering and names.
enum tAtomSiteColumn {
    kX,
    kGroup,
    kElement,
    kAuthAtom,
    kLabelAtom,
    kAltLoc,
    kAuthResidue,
    kLabelResidue,
    kAuthChain,
    kLabelChain,
    kAuthNumber,
    kLabelNumber,
    kInsertion,
    kY,
    kZ,
    kOccupancy,
    kModel,
    kAtomSiteColumnCount
};

// The item names after "_atom_site.", in the order of tAtomSiteColumn; all but the first are
// marked optional with "?".
extern const std::vector<std::string> kAtomSiteTags;

inline constexpr const char* kNoAtomSiteCoordinates =
    "the _atom_site table has no coordinates (Cartn_x, Cartn_y, Cartn_z).";

// Where each column stands in a row; -1 for an item the table does not have.
using tAtomSitePositions = std::array<int, kAtomSiteColumnCount>;

// The positions in a table with these tags (any letter case, as CIF tags are).
tAtomSitePositions AtomSitePositions(const std::vector<std::string>& tags);

// One atom of the table. The chain and model are views of the file text.
struct tSiteAtom {
    tPdbAtom atom;
    std::string_view chainName;  // trimmed; "A" for a blank chain, as in PDB files
    std::size_t model = 0;       // index into cAtomSiteRows::ModelNumbers()
};

// Turns the rows of an _atom_site table into atom records with the PDB reader's rules while
// the values are being read, so that the values themselves need not be kept. The first row
// that cannot be read is remembered and reported by Check, after the parser has found the
// whole file well formed.
class cAtomSiteRows {
public:
    // `text` is the file's text, of which the values are views: it gives the line of a value
    // in a message.
    cAtomSiteRows(const std::string& path, std::string_view text) : path_(path), text_(text) {}

    // Values come row after row, `width` per row.
    void Start(const tAtomSitePositions& positions, std::size_t width);
    // The value as written, quotes included; it must outlive this object.
    void Add(std::string_view value);

    bool Started() const { return started_; }
    std::size_t ValueCount() const { return valueCount_; }

    // Throws cMessageError naming the path when the table lacks an item every atom needs, or
    // for the first row that could not be read.
    void Check() const;

    std::deque<tSiteAtom>& Atoms() { return atoms_; }
    const std::vector<std::string_view>& ModelNumbers() const { return modelNumbers_; }

private:
    bool Has(int column) const { return positions_[column] >= 0; }
    std::string_view Raw(int column) const { return row_[positions_[column]]; }
    std::string_view Text(int author, int label = -1) const;
    double Number(int column, const char* what);
    // "line 12 (atom record 3)", or "atom record 3" for a value that is not in the text.
    std::string RecordPlace(std::string_view value) const;
    // False, keeping the first error, for an atom whose coordinates are not finite or too large.
    bool HasUsableCoordinates(const tPdbAtom& atom);
    // False, keeping the first error, for a value too long for an atom's text fields.
    bool FitsAtomField(std::string_view value, const char* what);
    // The first missing item every atom needs; empty when there is none.
    std::string MissingItem() const;
    void AddRow();

    const std::string& path_;
    std::string_view text_;
    tAtomSitePositions positions_{};
    std::vector<std::string_view> row_;
    std::size_t filled_ = 0;
    std::size_t valueCount_ = 0;
    std::size_t rowCount_ = 0;
    bool started_ = false;
    bool readable_ = false;
    std::string firstError_;
    // Reused for every number, so that reading one allocates nothing.
    std::string number_;
    std::deque<tSiteAtom> atoms_;
    std::vector<std::string_view> modelNumbers_;
    // Where each model number stands in modelNumbers_: a file may give every atom a model.
    std::unordered_map<std::string_view, std::size_t> modelIndex_;
    std::size_t lastModel_ = 0;
};

}  // namespace zelvanor
