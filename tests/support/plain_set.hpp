#pragma once

#include <memory>
#include <string>

#include "average/structure_set.hpp"

namespace zelvanor::testing_support {

// Structures without GSSUs compare instantly (no comparison finds anything); each one is told
// apart by its name and its single representative atom, at x = its position in the set.
inline cStructureSet PlainSet(int n) {
    cStructureSet set;
    for (int i = 0; i < n; ++i) {
        auto structure = std::make_unique<cRNAStructure>();
        structure->name = "plain/" + std::to_string(i);
        tPdbAtom atom;
        atom.coords = {static_cast<double>(i), 0.0, 0.0};
        atom.residueNumber = std::to_string(i);
        structure->ntResidues = {{{atom}}};
        set.structures.push_back(std::move(structure));
        set.names.push_back(std::to_string(i) + "-A");
    }
    set.count = n;
    return set;
}

}  // namespace zelvanor::testing_support
