#pragma once

#include <string>
#include <vector>

#include "structure/geometry.hpp"

namespace zelvanor {

// One ATOM or HETATM line of a PDB file.
struct tPdbAtom {
    t3DCoords coords;
    std::string atomName;      // columns 13-16 exactly as they stand, blanks included
    std::string residueName;   // trimmed
    char chainId = 'A';        // a blank in the file becomes 'A'
    std::string element;       // empty when the line does not reach it
    char altLoc = ' ';
    std::string residueNumber; // every blank removed
    char insertionCode = ' ';
    double occupancy = 0.0;
    char reservedFlag = 0;
    bool isAtom = true;

    bool operator==(const tPdbAtom&) const = default;

    // coords = translation + rotation * coords (row-wise dot products).
    void Transform(const tMatrix3& rotation, const t3DCoords& translation);

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/) {
        ar & coords;
        ar & atomName;
        ar & residueName;
        ar & chainId;
        ar & element;
        ar & altLoc;
        ar & residueNumber;
        ar & insertionCode;
        ar & occupancy;
        ar & reservedFlag;
        ar & isAtom;
    }
};

// [model][chain][atom]
using tModels = std::vector<std::vector<std::vector<tPdbAtom>>>;

}  // namespace zelvanor
