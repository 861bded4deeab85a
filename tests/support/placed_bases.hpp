#pragma once

// Bases placed by hand: the standard base coordinates put into a chosen frame and written
// as PDB atom lines, so that a test can build exactly the geometry a rule is about.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry.hpp"
#include "annotate/standard_bases.hpp"
#include "pdb_text.hpp"

namespace zelvanor::testing_support {

struct tPlacedBase {
    char letter = 'G';  // A, C, G or U; also the residue name
    char chain = 'A';
    int number = 1;
    t3DCoords origin;
    std::array<t3DCoords, 3> axes{t3DCoords{1, 0, 0}, t3DCoords{0, 1, 0}, t3DCoords{0, 0, 1}};
    char altLoc = ' ';
    std::vector<std::string_view> skipped;  // atom names left out
};

inline std::vector<std::string_view> StandardAtomNames(char letter) {
    if (letter == 'G')
        return {" C1'", " N9 ", " C8 ", " N7 ", " C5 ", " C6 ", " O6 ", " N1 ", " C2 ", " N2 ", " N3 ", " C4 "};
    if (letter == 'A') return {" C1'", " N9 ", " C8 ", " N7 ", " C5 ", " C6 ", " N6 ", " N1 ", " C2 ", " N3 ", " C4 "};
    if (letter == 'C') return {" C1'", " N1 ", " C2 ", " O2 ", " N3 ", " C4 ", " N4 ", " C5 ", " C6 "};
    return {" C1'", " N1 ", " C2 ", " O2 ", " N3 ", " C4 ", " O4 ", " C5 ", " C6 "};
}

inline std::string BaseLines(const tPlacedBase& base) {
    std::string text;
    for (std::string_view name : StandardAtomNames(base.letter)) {
        if (std::find(base.skipped.begin(), base.skipped.end(), name) != base.skipped.end()) continue;
        const t3DCoords s = *StandardAtom(base.letter, name);
        const t3DCoords& x = base.axes[0];
        const t3DCoords& y = base.axes[1];
        const t3DCoords& z = base.axes[2];
        tAtomLine line;
        line.atomName = std::string(name);
        line.residueName = std::string(1, base.letter);
        line.chain = base.chain;
        line.number = std::to_string(base.number);
        line.x = base.origin.x + x.x * s.x + y.x * s.y + z.x * s.z;
        line.y = base.origin.y + x.y * s.x + y.y * s.y + z.y * s.z;
        line.z = base.origin.z + x.z * s.x + y.z * s.y + z.z * s.z;
        line.altLoc = base.altLoc;
        line.element = std::string(1, name[1]);
        text += AtomLine(line) + "\n";
    }
    return text;
}

// The partner of a base in ideal Watson-Crick geometry: same origin, y and z reversed.
inline tPlacedBase WatsonCrickPartner(const tPlacedBase& base, char letter, char chain, int number) {
    tPlacedBase partner = base;
    partner.letter = letter;
    partner.chain = chain;
    partner.number = number;
    partner.axes = {base.axes[0], t3DCoords{-base.axes[1].x, -base.axes[1].y, -base.axes[1].z},
                    t3DCoords{-base.axes[2].x, -base.axes[2].y, -base.axes[2].z}};
    return partner;
}

}  // namespace zelvanor::testing_support
