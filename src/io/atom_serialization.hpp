#pragma once

// How an atom record is written to and read from a stored average. Kept out of the record's own
// header so that only the archive's files compile Boost.Serialization.

#include <string>

#include <boost/serialization/split_free.hpp>
#include <boost/serialization/string.hpp>

#include "model/pdb_records.hpp"

namespace zelvanor {

namespace atom_archive {

// The texts are stored as strings, as they always were.
template <class Archive>
void SaveText(Archive& ar, const cShortText& text) {
    const std::string stored = text.str();
    ar & stored;
}

template <class Archive>
void LoadText(Archive& ar, cShortText& text) {
    std::string stored;
    ar & stored;
    text = stored;
}

}  // namespace atom_archive

template <class Archive>
void save(Archive& ar, const tPdbAtom& atom, const unsigned int /*version*/) {
    ar & atom.coords;
    atom_archive::SaveText(ar, atom.atomName);
    atom_archive::SaveText(ar, atom.residueName);
    ar & atom.chainId;
    atom_archive::SaveText(ar, atom.element);
    ar & atom.altLoc;
    atom_archive::SaveText(ar, atom.residueNumber);
    ar & atom.insertionCode;
    ar & atom.occupancy;
    ar & atom.reservedFlag;
    ar & atom.isAtom;
}

template <class Archive>
void load(Archive& ar, tPdbAtom& atom, const unsigned int /*version*/) {
    ar & atom.coords;
    atom_archive::LoadText(ar, atom.atomName);
    atom_archive::LoadText(ar, atom.residueName);
    ar & atom.chainId;
    atom_archive::LoadText(ar, atom.element);
    ar & atom.altLoc;
    atom_archive::LoadText(ar, atom.residueNumber);
    ar & atom.insertionCode;
    ar & atom.occupancy;
    ar & atom.reservedFlag;
    ar & atom.isAtom;
}

template <class Archive>
void serialize(Archive& ar, tPdbAtom& atom, const unsigned int version) {
    boost::serialization::split_free(ar, atom, version);
}

}  // namespace zelvanor
