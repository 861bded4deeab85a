/*
 * Collects atoms in read order and splits them by chain only in Finish. Accepts filters alternate
 * locations and must see atoms in file order; Add does not call it. The per-chain counts and names
 * gathered by Add let Finish size and order the chains.
 */
#include "io/model_builder.hpp"

namespace zelvanor {

// '_' means no indicator is remembered: 'B', 'A', ' ', 'A' in turn give true, false, true, true.
bool cModelBuilder::Accepts(char altLoc) {
    if (altLoc == ' ') {
        rememberedAltLoc_ = '_';
        return true;
    }
    if (rememberedAltLoc_ == '_') rememberedAltLoc_ = altLoc;
    return altLoc == rememberedAltLoc_;
}

void cModelBuilder::Add(tPdbAtom atom) {
    const char chainId = atom.chainId;
    ++atomsInChain_[static_cast<unsigned char>(chainId)];
    // The atoms of a residue come one after another: an atom of the residue just added has a
    // listed key.
    if (haveLast_ && chainId == lastChainId_ && atom.residueNumber == lastResidueNumber_) {
        atoms_.push_back(std::move(atom));
        return;
    }
    std::string key = ";" + atom.residueNumber + "-" + chainId + ";";
    auto& chainNames = namesByChain_[chainId];
    haveLast_ = true;
    lastChainId_ = chainId;
    lastResidueNumber_ = atom.residueNumber;
    // A residue met again after another keeps its one name entry, yet its atoms are still added.
    if (!listed_.Contains(key)) {
        chainNames.push_back(atom.residueName.str());
        listed_.Append(key);
    }
    atoms_.push_back(std::move(atom));
}

std::pair<cModelBuilder::tChains, cModelBuilder::tResidueNames> cModelBuilder::Finish() {
    std::pair<tChains, tResidueNames> model;
    // namesByChain_ holds every chain that has atoms, in chain order.
    tChains& chains = model.first;
    // chainOf points into chains, so a reallocation while it is filled would leave dangling
    // pointers.
    chains.reserve(namesByChain_.size());
    if (namesByChain_.size() == 1) {
        chains.push_back(std::move(atoms_));
    } else {
        std::array<std::vector<tPdbAtom>*, 256> chainOf{};
        for (const auto& [chainId, names] : namesByChain_) {
            chains.emplace_back().reserve(atomsInChain_[static_cast<unsigned char>(chainId)]);
            chainOf[static_cast<unsigned char>(chainId)] = &chains.back();
        }
        for (tPdbAtom& atom : atoms_) chainOf[static_cast<unsigned char>(atom.chainId)]->push_back(std::move(atom));
    }
    // Same map order as the chains, so both share an index.
    for (auto& [chainId, names] : namesByChain_) model.second.push_back(std::move(names));
    *this = cModelBuilder();
    return model;
}

}  // namespace zelvanor
