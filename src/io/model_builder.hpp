#pragma once

#include <array>
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/pdb_records.hpp"
#include "io/residue_key_text.hpp"

namespace zelvanor {

// Gathers the atoms of one model, whatever file format they come from, into chains ordered
// by identifier, with the residue names of every chain in order of first appearance.
class cModelBuilder {
public:
    using tChains = std::vector<std::vector<tPdbAtom>>;
    using tResidueNames = std::vector<std::vector<std::string>>;

    // Alternate locations: within a run of atoms that carry a location indicator only the
    // first indicator seen is kept; an atom without one ends the run.
    bool Accepts(char altLoc);
    // Room for about this many atoms, so that the atoms are not moved as they come.
    void Reserve(std::size_t atoms) { atoms_.reserve(atoms); }
    void Add(tPdbAtom atom);
    // Empties the builder.
    std::pair<tChains, tResidueNames> Finish();

private:
    // Chains are ordered by the character code of their identifier.
    struct ChainOrder {
        bool operator()(char a, char b) const { return static_cast<unsigned char>(a) < static_cast<unsigned char>(b); }
    };

    // The atoms in the order read. A model of one chain, the usual case, becomes that chain
    // without a copy; otherwise each atom is moved once, into its chain sized beforehand.
    std::vector<tPdbAtom> atoms_;
    std::array<std::size_t, 256> atomsInChain_{};
    std::map<char, std::vector<std::string>, ChainOrder> namesByChain_;
    // Residues already listed, keyed by ";" + number + "-" + chain + ";" (insertion code left out).
    cResidueKeyText listed_;
    char rememberedAltLoc_ = '_';
    // The chain and residue number of the atom added last.
    bool haveLast_ = false;
    char lastChainId_ = 0;
    cShortText lastResidueNumber_;
};

}  // namespace zelvanor
