#pragma once

#include <string>
#include <vector>

#include "base/geometry.hpp"
#include "base/short_text.hpp"

namespace zelvanor {

// One ATOM or HETATM line of a PDB file.
struct tPdbAtom {
    t3DCoords coords;
    cShortText atomName;      // columns 13-16 exactly as they stand, blanks included
    cShortText residueName;   // trimmed
    char chainId = 'A';       // a blank in the file becomes 'A'
    cShortText element;       // empty when the line does not reach it
    char altLoc = ' ';
    cShortText residueNumber; // every blank removed
    char insertionCode = ' ';
    double occupancy = 0.0;
    char reservedFlag = 0;
    bool isAtom = true;

    bool operator==(const tPdbAtom&) const = default;

    // coords = translation + rotation * coords (row-wise dot products).
    void Transform(const tMatrix3& rotation, const t3DCoords& translation);
};

// [model][chain][atom]
using tModels = std::vector<std::vector<std::vector<tPdbAtom>>>;

}  // namespace zelvanor
