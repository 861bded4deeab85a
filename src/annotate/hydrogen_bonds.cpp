#include "annotate/hydrogen_bonds.hpp"

#include <array>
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

bool IsOxygenOrNitrogen(const tAnnotationAtom& atom) { return atom.IsElement("O") || atom.IsElement("N"); }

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

}  // namespace

bool BothBackboneOrN7(std::string_view name1, std::string_view name2) {
    return IsBackboneOrN7(name1) && IsBackboneOrN7(name2);
}

std::vector<tHydrogenBond> FindHydrogenBonds(const tAnnotationResidue& residue1, char letter1,
                                             const tAnnotationResidue& residue2, char letter2) {
    std::vector<tHydrogenBond> candidates;
    for (std::size_t m = 0; m < residue1.atoms.size(); ++m) {
        const tAnnotationAtom& a = residue1.atoms[m];
        if (!IsOxygenOrNitrogen(a)) continue;
        for (std::size_t n = 0; n < residue2.atoms.size(); ++n) {
            const tAnnotationAtom& b = residue2.atoms[n];
            if (!IsOxygenOrNitrogen(b) || BothBackboneOrN7(a.name, b.name)) continue;
            const double d = Distance(a.position, b.position);
            if (d <= kBondLimit) candidates.push_back({static_cast<int>(m), static_cast<int>(n), d, false});
        }
    }

    // Mutual shortest distance: a candidate is chosen when it is the shortest among the
    // unmatched ones at both of its atoms; the scan restarts after every choice.
    std::vector<bool> matched(candidates.size(), false);
    std::vector<tHydrogenBond> chosen;
    for (bool found = true; found;) {
        found = false;
        for (std::size_t c = 0; c < candidates.size() && !found; ++c) {
            if (matched[c]) continue;
            // The earliest of equally short candidates wins at each atom.
            std::size_t bestFirst = c, bestSecond = c;
            double shortestFirst = kBondLimit + 1.0, shortestSecond = kBondLimit + 1.0;
            for (std::size_t k = 0; k < candidates.size(); ++k) {
                if (matched[k]) continue;
                if (candidates[k].first == candidates[c].first && candidates[k].distance < shortestFirst) {
                    shortestFirst = candidates[k].distance;
                    bestFirst = k;
                }
                if (candidates[k].second == candidates[c].second && candidates[k].distance < shortestSecond) {
                    shortestSecond = candidates[k].distance;
                    bestSecond = k;
                }
            }
            if (bestFirst != bestSecond) continue;
            const tHydrogenBond& bond = candidates[bestFirst];
            chosen.push_back(bond);
            for (std::size_t k = 0; k < candidates.size(); ++k)
                if (candidates[k].first == bond.first || candidates[k].second == bond.second) matched[k] = true;
            found = true;
        }
    }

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
