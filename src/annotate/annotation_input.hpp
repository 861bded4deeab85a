#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.hpp"

namespace zelvanor {

// An atom read by the rules of the 3DNA analysis program, which differ from the structure
// reader's: the name is normalised to the four-column form (" N1 ", " O1P", " C1'") and the
// element comes from the name alone.
struct tAnnotationAtom {
    std::string name;
    std::string element;  // "C", "N", "O", "H", "P", "S", "CL", ...; empty when unknown
    double covalentRadius = 0.0;
    t3DCoords position;

    bool IsElement(std::string_view symbol) const { return element == symbol; }
    // The atoms that may take part in a hydrogen bond.
    bool IsOxygenOrNitrogen() const { return IsElement("O") || IsElement("N"); }
};

// A maximal run of consecutive atom lines with the same residue name, chain, number and
// insertion code.
struct tAnnotationResidue {
    std::string name;  // upper case, right-justified in three columns
    char chain = ' ';  // as in the file, case kept
    int number = 0;
    char insertion = ' ';
    int model = 0;  // number of the MODEL record in force, 0 without one
    std::vector<tAnnotationAtom> atoms;

    // Index of the first atom with this four-column name; -1 when there is none.
    int FindAtom(std::string_view atomName) const;
};

// One atom record in the fields the annotation reads from it: those of a PDB atom line.
struct tAnnotationAtomFields {
    std::string_view name;     // the four-column name field
    std::string_view residue;  // the residue name; three characters count
    char chain = ' ';
    std::string_view number;  // the residue number field
    char insertion = ' ';
    t3DCoords position;
    int model = 0;
};

// Adds an atom, starting a new residue when its residue name, chain, number or insertion code
// differ from the last atom's. False, and nothing added, for an atom without a residue name.
bool AddAnnotationAtom(std::vector<tAnnotationResidue>& residues, const tAnnotationAtomFields& fields);

// Whether the annotation keeps an atom with this alternate location (upper case): blank, A
// or 1.
inline bool IsAnnotatedAltLoc(char altLoc) { return altLoc == ' ' || altLoc == 'A' || altLoc == '1'; }

// Reads atom lines up to the first line starting with END (so only the first model), keeping
// alternate locations blank, A and 1; with a non-empty chain list only those chains. A
// problem throws cMessageError naming the line.
std::vector<tAnnotationResidue> ReadAnnotationResidues(std::istream& in, std::string_view chains);

// Base atoms by name: C5M, or a one-letter element with a digit and no suffix (" N1 ", " O6 ";
// not " O2'", " O1P").
bool IsBaseAtomName(std::string_view name);

// The four-column form of an atom name field (columns 13-16, upper case).
std::string NormalisedAtomName(std::string_view field);

}  // namespace zelvanor
