#pragma once

#include <vector>

#include "annotate/annotation_input.hpp"

namespace zelvanor {

// A hydrogen bond between atom `first` of one residue and atom `second` of the other.
struct tHydrogenBond {
    int first = -1;
    int second = -1;
    double distance = 0.0;
    bool donorAcceptor = false;  // the atom roles fit a donor and an acceptor
};

// The analysis program's hydrogen bonds between two residues (letters as printed): O/N atom
// pairs within 4 A chosen by mutual shortest distance, with the long ones dropped when a
// good one exists.
std::vector<tHydrogenBond> FindHydrogenBonds(const tAnnotationResidue& residue1, char letter1,
                                             const tAnnotationResidue& residue2, char letter2);

// Pair score bonus: 0, -1 for one good bond (donor-acceptor, 2.5 to 3.5 A at two decimals),
// -3 for two or more.
double HydrogenBondBonus(const std::vector<tHydrogenBond>& bonds);

// Neither atom may be one of the backbone oxygens or N7 for a contact to count.
bool BothBackboneOrN7(std::string_view name1, std::string_view name2);

}  // namespace zelvanor
