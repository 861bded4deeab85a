#pragma once

#include <string>
#include <vector>

#include <boost/serialization/split_member.hpp>
#include <boost/serialization/string.hpp>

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

    // The texts are stored as strings, as they always were.
    template <class Archive>
    void save(Archive& ar, const unsigned int /*version*/) const {
        ar & coords;
        SaveText(ar, atomName);
        SaveText(ar, residueName);
        ar & chainId;
        SaveText(ar, element);
        ar & altLoc;
        SaveText(ar, residueNumber);
        ar & insertionCode;
        ar & occupancy;
        ar & reservedFlag;
        ar & isAtom;
    }

    template <class Archive>
    void load(Archive& ar, const unsigned int /*version*/) {
        ar & coords;
        LoadText(ar, atomName);
        LoadText(ar, residueName);
        ar & chainId;
        LoadText(ar, element);
        ar & altLoc;
        LoadText(ar, residueNumber);
        ar & insertionCode;
        ar & occupancy;
        ar & reservedFlag;
        ar & isAtom;
    }

    BOOST_SERIALIZATION_SPLIT_MEMBER()

private:
    template <class Archive>
    static void SaveText(Archive& ar, const cShortText& text) {
        const std::string stored = text.str();
        ar & stored;
    }

    template <class Archive>
    static void LoadText(Archive& ar, cShortText& text) {
        std::string stored;
        ar & stored;
        text = stored;
    }
};

// [model][chain][atom]
using tModels = std::vector<std::vector<std::vector<tPdbAtom>>>;

}  // namespace zelvanor
