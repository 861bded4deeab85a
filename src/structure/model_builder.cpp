/*
 * Sorts the atoms of a model into one list per chain, with the chain's residue names kept
 * alongside. Accepts only judges an alternate location and stores no atom; Add files an atom, and
 * Finish hands over both sets and leaves a fresh builder.
 */
#include "structure/model_builder.hpp"

#include <iterator>

namespace zelvanor {

// A blank location clears the choice and the next non-blank one becomes it: ' ', 'B', 'A', 'B'
// gives true, true, false, true.
bool cModelBuilder::Accepts(char altLoc) {
    if (altLoc == ' ') {
        rememberedAltLoc_ = '_';
        return true;
    }
    if (rememberedAltLoc_ == '_') rememberedAltLoc_ = altLoc;
    return altLoc == rememberedAltLoc_;
}

void cModelBuilder::Add(tPdbAtom atom) {
    // The atoms of a residue come one after another: an atom of the residue just added has a
    // listed key, so only its chain's atoms grow.
    if (lastAtoms_ != nullptr && atom.chainId == lastChainId_ && atom.residueNumber == lastResidueNumber_) {
        lastAtoms_->push_back(std::move(atom));
        return;
    }
    const char chainId = atom.chainId;
    std::string key = ";" + atom.residueNumber + "-" + chainId + ";";
    std::string residueName = atom.residueName;
    auto& chainAtoms = atomsByChain_[chainId];
    auto& chainNames = namesByChain_[chainId];
    lastChainId_ = chainId;
    lastResidueNumber_ = atom.residueNumber;
    lastAtoms_ = &chainAtoms;
    chainAtoms.push_back(std::move(atom));

    // A residue that comes back after another one adds atoms but no second name.
    if (!listed_.Contains(key)) {
        chainNames.push_back(std::move(residueName));
        listed_.Append(key);
    }
}

std::pair<cModelBuilder::tChains, cModelBuilder::tResidueNames> cModelBuilder::Finish() {
    std::pair<tChains, tResidueNames> model;
    for (auto& [chainId, atoms] : atomsByChain_) {
        model.first.emplace_back(std::make_move_iterator(atoms.begin()), std::make_move_iterator(atoms.end()));
        // Both vectors grow together, so one index means the same chain in each.
        model.second.push_back(std::move(namesByChain_[chainId]));
    }
    *this = cModelBuilder();
    return model;
}

}  // namespace zelvanor
