#include "annotate/hydrogen_bonds.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <numeric>
#include <queue>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "base/text_fields.hpp"

namespace zelvanor {

namespace {

constexpr double kBondLimit = 4.0;

bool IsBackboneOrN7(std::string_view name) {
    static constexpr std::array<std::string_view, 6> kNames{" O1P", " O2P", " O3'", " O4'", " O5'", " N7 "};
    for (std::string_view n : kNames)
        if (n == name) return true;
    return false;
}

// Donor/acceptor role: 'A' acceptor, 'D' donor, 'X' either, '?' unknown.
char Role(char letter, std::string_view name) {
    if (name == " O1P" || name == " O2P" || name == " O5'" || name == " O4'" || name == " O3'") return 'A';
    if (name == " O2'") return 'X';
    struct tRole {
        char base;
        std::string_view atom;
        char role;
    };
    static constexpr std::array<tRole, 18> kBaseRoles{{{'A', " N7 ", 'A'},
                                                       {'A', " N6 ", 'D'},
                                                       {'A', " N1 ", 'A'},
                                                       {'A', " N3 ", 'A'},
                                                       {'C', " O2 ", 'A'},
                                                       {'C', " N3 ", 'A'},
                                                       {'C', " N4 ", 'D'},
                                                       {'G', " N7 ", 'A'},
                                                       {'G', " O6 ", 'A'},
                                                       {'G', " N1 ", 'D'},
                                                       {'G', " N2 ", 'D'},
                                                       {'G', " N3 ", 'A'},
                                                       {'I', " N7 ", 'A'},
                                                       {'I', " O6 ", 'A'},
                                                       {'I', " N1 ", 'D'},
                                                       {'I', " N3 ", 'A'},
                                                       {'U', " O2 ", 'A'},
                                                       {'U', " N3 ", 'D'}}};
    const char base = letter == 'T' ? 'U' : letter;
    if (base == 'U' && name == " O4 ") return 'A';
    for (const tRole& role : kBaseRoles)
        if (role.base == base && role.atom == name) return role.role;
    return '?';
}

bool IsDonorAcceptor(char letter1, std::string_view name1, char letter2, std::string_view name2) {
    const std::string_view kBases = "ACGITU";
    if (kBases.find(letter1) == std::string_view::npos || kBases.find(letter2) == std::string_view::npos) return false;
    const char pair[2] = {Role(letter1, name1), Role(letter2, name2)};
    static constexpr std::array<std::string_view, 7> kCompatible{"AD", "AX", "XD", "XX", "DA", "DX", "XA"};
    for (std::string_view compatible : kCompatible)
        if (compatible == std::string_view(pair, 2)) return true;
    return false;
}

// The distance as printed with two decimals and read back.
double PrintedDistance(double distance) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%4.2f", distance);
    return std::strtod(buffer, nullptr);
}

bool IsGood(const tHydrogenBond& bond, double distance) {
    return bond.donorAcceptor && distance >= 2.5 && distance <= 3.5;
}

// The O/N atoms of a residue, in atom order.
std::vector<int> OxygenAndNitrogenAtoms(const tAnnotationResidue& residue) {
    std::vector<int> atoms;
    for (std::size_t a = 0; a < residue.atoms.size(); ++a)
        if (residue.atoms[a].IsOxygenOrNitrogen()) atoms.push_back(static_cast<int>(a));
    return atoms;
}

// One atom's contacts, shortest first, as positions in a list shared by all atoms of a residue;
// `next` passes over the contacts already given up.
struct tAtomContacts {
    int next = 0;
    int end = 0;
};

// The contacts grouped by the atom they have on one side (`first` or `second`), each atom's
// group in the order of `byDistance`.
std::vector<tAtomContacts> GroupByAtom(const std::vector<tHydrogenBond>& contacts, const std::vector<int>& byDistance,
                                       std::size_t atomCount, int tHydrogenBond::*side, std::vector<int>& list) {
    std::vector<tAtomContacts> groups(atomCount);
    for (const tHydrogenBond& contact : contacts) ++groups[contact.*side].end;
    int start = 0;
    for (tAtomContacts& group : groups) {
        group.next = start;
        start += group.end;
        group.end = group.next;
    }
    list.resize(contacts.size());
    for (int c : byDistance) list[groups[contacts[c].*side].end++] = c;
    return groups;
}

// Mutual shortest distance: a contact is chosen when it is the shortest of the remaining ones
// at both of its atoms (the earliest of equally short ones), and the contacts of its two atoms
// are then given up; of the contacts so placed the earliest is always chosen first. Sorted
// once, each atom's contacts are passed over once, so the work grows with the number of
// contacts times its logarithm (a scan restarted after each choice grew with its cube).
std::vector<tHydrogenBond> MutualShortestContacts(const std::vector<tHydrogenBond>& contacts, std::size_t atomCount1,
                                                  std::size_t atomCount2) {
    std::vector<int> byDistance(contacts.size());
    std::iota(byDistance.begin(), byDistance.end(), 0);
    std::sort(byDistance.begin(), byDistance.end(), [&](int a, int b) {
        return contacts[a].distance < contacts[b].distance || (contacts[a].distance == contacts[b].distance && a < b);
    });
    std::vector<int> list1, list2;
    std::vector<tAtomContacts> atoms1 = GroupByAtom(contacts, byDistance, atomCount1, &tHydrogenBond::first, list1);
    std::vector<tAtomContacts> atoms2 = GroupByAtom(contacts, byDistance, atomCount2, &tHydrogenBond::second, list2);
    std::vector<bool> givenUp(contacts.size(), false);
    const auto shortest = [&](tAtomContacts& atom, const std::vector<int>& list) {
        while (atom.next < atom.end && givenUp[list[atom.next]]) ++atom.next;
        return atom.next < atom.end ? list[atom.next] : -1;
    };
    const auto shortestAtBoth = [&](int c) {
        return c >= 0 && shortest(atoms1[contacts[c].first], list1) == c &&
               shortest(atoms2[contacts[c].second], list2) == c;
    };

    std::priority_queue<int, std::vector<int>, std::greater<int>> ready;  // earliest contact on top
    for (tAtomContacts& atom : atoms1) {
        const int c = shortest(atom, list1);
        if (shortestAtBoth(c)) ready.push(c);
    }
    std::vector<tHydrogenBond> chosen;
    while (!ready.empty()) {
        const int c = ready.top();
        ready.pop();
        if (givenUp[c]) continue;  // placed twice, chosen already
        chosen.push_back(contacts[c]);
        const tAtomContacts at1 = atoms1[contacts[c].first], at2 = atoms2[contacts[c].second];
        for (int k = at1.next; k < at1.end; ++k) givenUp[list1[k]] = true;
        for (int k = at2.next; k < at2.end; ++k) givenUp[list2[k]] = true;
        // Only the atoms across from the two lose contacts, so only their shortest can change.
        for (int k = at1.next; k < at1.end; ++k) {
            const int next = shortest(atoms2[contacts[list1[k]].second], list2);
            if (shortestAtBoth(next)) ready.push(next);
        }
        for (int k = at2.next; k < at2.end; ++k) {
            const int next = shortest(atoms1[contacts[list2[k]].first], list1);
            if (shortestAtBoth(next)) ready.push(next);
        }
    }
    return chosen;
}

}  // namespace

bool BothBackboneOrN7(std::string_view name1, std::string_view name2) {
    return IsBackboneOrN7(name1) && IsBackboneOrN7(name2);
}

std::vector<tHydrogenBond> FindHydrogenBonds(const tAnnotationResidue& residue1, char letter1,
                                             const tAnnotationResidue& residue2, char letter2) {
    const std::vector<int> polar1 = OxygenAndNitrogenAtoms(residue1), polar2 = OxygenAndNitrogenAtoms(residue2);
    std::vector<tHydrogenBond> contacts;  // in atom order, which breaks ties of distance
    for (int m : polar1) {
        const tAnnotationAtom& a = residue1.atoms[m];
        for (int n : polar2) {
            const tAnnotationAtom& b = residue2.atoms[n];
            if (BothBackboneOrN7(a.name, b.name)) continue;
            const double d = Distance(a.position, b.position);
            if (d <= kBondLimit) contacts.push_back({m, n, d, false});
        }
    }
    std::vector<tHydrogenBond> chosen =
        MutualShortestContacts(contacts, residue1.atoms.size(), residue2.atoms.size());

    const char upper1 = text::Upper(letter1), upper2 = text::Upper(letter2);
    bool anyGood = false;
    for (tHydrogenBond& bond : chosen) {
        bond.donorAcceptor =
            IsDonorAcceptor(upper1, residue1.atoms[bond.first].name, upper2, residue2.atoms[bond.second].name);
        anyGood = anyGood || IsGood(bond, bond.distance);
    }
    if (anyGood) std::erase_if(chosen, [](const tHydrogenBond& bond) { return bond.distance > 3.6; });
    return chosen;
}

double HydrogenBondBonus(const std::vector<tHydrogenBond>& bonds) {
    int good = 0;
    for (const tHydrogenBond& bond : bonds)
        if (IsGood(bond, PrintedDistance(bond.distance))) ++good;
    return good == 0 ? 0.0 : (good == 1 ? -1.0 : -3.0);
}

}  // namespace zelvanor
