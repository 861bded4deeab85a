#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/chain_names.hpp"
#include "model/pdb_records.hpp"
#include "base/text_fields.hpp"

namespace zelvanor {

// Where a nucleotide is: its chain and its position in that chain of model 0 of ntResidues;
// -1 for none.
struct tResiduePlace {
    int chainIndex = -1;
    int residueIndex = -1;
    bool operator==(const tResiduePlace&) const = default;
};

// One nucleotide as the end of a base pair, or as an unpaired entry of a GSSU.
// (The record name is spelled so on purpose.)
struct PairResiude {
    std::string chain;
    std::string number;
    std::string base;
    std::string name;
    int residueIndex = -1;  // position within its chain of model 0 of ntResidues; -1 absent
    int chainIndex = -1;    // position of the chain in model 0 of ntResidues; -1 not found

    bool IsPresent() const { return residueIndex >= 0; }
    bool operator==(const PairResiude&) const = default;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/) {
        ar & chain;
        ar & number;
        ar & base;
        ar & name;
        ar & residueIndex;
        ar & chainIndex;
    }
};

// A base pair, or (inside a GSSU) a single unpaired nucleotide.
struct tPair {
    PairResiude first;
    PairResiude second;
    std::string pairType;
    char helixMark = 0;
    int gssuIndex = 0;  // set during GSSU extraction; not archived

    bool operator==(const tPair&) const = default;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/) {
        ar & first;
        ar & second;
        ar & pairType;
        ar & helixMark;
    }
};

struct tHPStem {
    std::vector<tPair> pairs;
    bool operator==(const tHPStem&) const = default;
    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/) {
        ar & pairs;
    }
};

struct tHPHead {
    std::vector<tPair> pairs;
    bool operator==(const tHPHead&) const = default;
    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/) {
        ar & pairs;
    }
};

// One GSSU: a stem and a head.
class cHairpin {
public:
    tHPStem stem;
    tHPHead head;

    // 1 for every present end of every stem entry, plus the number of head entries.
    int GetNtCount() const;

    bool operator==(const cHairpin&) const = default;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/) {
        ar & stem;
        ar & head;
    }
};

// The content of one PDB file.
class cPdbStructure {
public:
    std::string name;
    std::vector<std::vector<std::string>> chainResidueNames;
    tModels models;
    // Real names of the chains when the file names some with more than one character.
    cChainNames chainNames;
    // One entry per model that ended at an ENDMDL line while the file was read, which the
    // reader takes as a sign of models with different chains: the structure's name at that
    // point (empty before a HEADER line). For the caller to report.
    std::vector<std::string> modelEndNames;

    cPdbStructure() = default;
    explicit cPdbStructure(const std::string& path) { Read(path); }

    // Empties the records, reads the file (PDB or mmCIF, either possibly gzipped, told apart by
    // content); the name falls back to the path as passed.
    // Throws the composed text path + " could not be opened." when the file cannot be opened.
    void Read(const std::string& path);
    // The records of PDB-format text. An atom with a coordinate that is not finite or beyond
    // kLargestCoordinate throws a composed text naming the path (or "PDB text" when it is empty)
    // and the line.
    void Parse(std::string_view text, const std::string& path = "");

private:
    // One model (chains in ascending chain-identifier order) and its residue-name lists.
    std::pair<std::vector<std::vector<tPdbAtom>>, std::vector<std::vector<std::string>>> ReadModel(
        std::string_view firstLine, text::cLineCursor& lines, std::string_view text, const std::string& path);
};

// What loading a structure noticed, for the caller to report. Filled as the loading goes, so
// that what was noticed before a failure is there as well.
struct tLoadNotes {
    // Legal but probably not meant: a chain without nucleotides, a range that selects nothing,
    // pairs that name no residue of the file or bases other than the file's, several models.
    std::vector<std::string> warnings;
    // The PDB reader's model ends (see cPdbStructure::modelEndNames).
    std::vector<std::string> modelEndNames;
};

// One RNA structure: atoms, representative atoms, base pairs and GSSUs.
class cRNAStructure : public cPdbStructure {
public:
    std::string reservedText1;
    std::string reservedText2;
    std::map<std::string, std::vector<tPair>> pairsByChain;
    std::vector<tPair> pairs;
    std::vector<cHairpin> gssus;
    std::map<std::string, std::vector<cHairpin>> gssusByChain;
    tModels ntResidues;  // [model][chain][residue]: C4' atom, else P atom

    cRNAStructure() = default;
    // Loads a structure from its PDB file and 3DNA base-pair list; with an empty dnaPath or "-"
    // the base pairs come from the built-in annotation of the PDB file. Throws cMessageError.
    // When `notes` is given, what loading noticed is added to it (warnings are looked for only
    // then). `model` picks the file's model (from 0) that becomes model 0; a later model than
    // the first is annotated from its own atoms.
    cRNAStructure(const std::string& pdbPath, const std::string& dnaPath, const std::string& chains,
                  const std::string& exclusions, const std::string& ranges, tLoadNotes* notes = nullptr,
                  int model = 0);

    // Chains of model 0 of ntResidues concatenated in chain order.
    std::vector<tPdbAtom> GetAllNtResidues() const;
    int GetNtCount() const;
    // ntResidues[0][chainIndex][residueIndex]. An index out of range throws the fixed text
    // "Chain index out of bounds." or "Residue index out of bounds.".
    tPdbAtom GetNtResidue(PairResiude residue) const;
    tPdbAtom GetNtResidue(const tResiduePlace& place) const;
    // The representative atom's coordinates, with the same failure behaviour as GetNtResidue
    // but without copying the atom. Inline: the candidate search asks for six per candidate.
    const t3DCoords& GetNtCoords(const PairResiude& residue) const {
        const t3DCoords* coords = FindNtCoords(residue);
        return coords != nullptr ? *coords : NtCoordsOutOfRange(residue);
    }
    // The same without the exception: nullptr for a residue outside the structure.
    const t3DCoords* FindNtCoords(const PairResiude& residue) const {
        if (!ntResidues.empty() && residue.chainIndex >= 0 &&
            residue.chainIndex < static_cast<int>(ntResidues[0].size())) {
            const auto& chain = ntResidues[0][residue.chainIndex];
            if (residue.residueIndex >= 0 && residue.residueIndex < static_cast<int>(chain.size()))
                return &chain[residue.residueIndex].coords;
        }
        return nullptr;
    }

    // GSSU extraction over model 0 of ntResidues; fills gssus and gssusByChain.
    void ExtractGssus();
    // Index of the first entry of list whose side (1: first, 2: second) residue is present,
    // carries the nucleotide's chain and number, and whose helixMark is '|'; -1 when none.
    static int FindPair(const tPdbAtom& nucleotide, const std::vector<tPair>& list, int side);

    template <class Archive>
    void serialize(Archive& ar, const unsigned int /*version*/) {
        ar & models;
        ar & reservedText1;
        ar & reservedText2;
        ar & pairsByChain;
        ar & pairs;
        ar & gssus;
        ar & gssusByChain;
        ar & ntResidues;
    }

private:
    // GetNtCoords for a residue outside the structure: throws, as GetNtResidue does.
    const t3DCoords& NtCoordsOutOfRange(const PairResiude& residue) const;
    void SelectChains(const std::string& chains);
    void ApplyRanges(const std::string& ranges);
    void ApplyExclusions(const std::string& exclusions);
    void PickRepresentativeAtoms();
    // The pairs of the base-pair blocks of 3DNA output.
    void ReadPairs(std::string_view text, std::vector<tPair>& readPairs) const;
    // Files every pair in both orientations into the empty pairs and pairsByChain.
    void AddPairs(const std::vector<tPair>& readPairs);
};

}  // namespace zelvanor
