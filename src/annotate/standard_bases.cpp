// Standard base geometries (Olson et al. 2001, J. Mol. Biol. 313:229) in the standard base
// reference frame, as the analysis program ships them; I and P are its inosine and
// C-glycosidic pseudouridine.

#include "annotate/standard_bases.hpp"

#include <array>

namespace zelvanor {

namespace {

// One row of the table below: a base letter, an atom name padded to four characters and the atom's
// position. The name is a view, which stays valid because the rows are built from string literals.
struct tStandardAtom {
    char base;
    std::string_view name;
    t3DCoords position;
};

// The array's size and element type are deduced from the rows, so a row can be added without
// updating a count, but each one has to spell out tStandardAtom. Rows are grouped by base, and the
// z values stay within 0.001 of zero, so each base is practically flat. In the P rows C5 sits
// where U has N1, at (-1.284, 4.500), about 1.50 from C1', while its N1 lies about 3.75 away; code
// that picks the atom joined to the sugar must therefore take C5 for P.
constexpr std::array kStandardAtoms{
    tStandardAtom{'A', " C1'", {-2.479, 5.346, 0.000}},  tStandardAtom{'A', " N9 ", {-1.291, 4.498, 0.000}},
    tStandardAtom{'A', " C8 ", {0.024, 4.897, 0.000}},   tStandardAtom{'A', " N7 ", {0.877, 3.902, 0.000}},
    tStandardAtom{'A', " C5 ", {0.071, 2.771, 0.000}},   tStandardAtom{'A', " C6 ", {0.369, 1.398, 0.000}},
    tStandardAtom{'A', " N6 ", {1.611, 0.909, 0.000}},   tStandardAtom{'A', " N1 ", {-0.668, 0.532, 0.000}},
    tStandardAtom{'A', " C2 ", {-1.912, 1.023, 0.000}},  tStandardAtom{'A', " N3 ", {-2.320, 2.290, 0.000}},
    tStandardAtom{'A', " C4 ", {-1.267, 3.124, 0.000}},  tStandardAtom{'G', " C1'", {-2.477, 5.399, 0.000}},
    tStandardAtom{'G', " N9 ", {-1.289, 4.551, 0.000}},  tStandardAtom{'G', " C8 ", {0.023, 4.962, 0.000}},
    tStandardAtom{'G', " N7 ", {0.870, 3.969, 0.000}},   tStandardAtom{'G', " C5 ", {0.071, 2.833, 0.000}},
    tStandardAtom{'G', " C6 ", {0.424, 1.460, 0.000}},   tStandardAtom{'G', " O6 ", {1.554, 0.955, 0.000}},
    tStandardAtom{'G', " N1 ", {-0.700, 0.641, 0.000}},  tStandardAtom{'G', " C2 ", {-1.999, 1.087, 0.000}},
    tStandardAtom{'G', " N2 ", {-2.949, 0.139, -0.001}}, tStandardAtom{'G', " N3 ", {-2.342, 2.364, 0.001}},
    tStandardAtom{'G', " C4 ", {-1.265, 3.177, 0.000}},  tStandardAtom{'C', " C1'", {-2.477, 5.402, 0.000}},
    tStandardAtom{'C', " N1 ", {-1.285, 4.542, 0.000}},  tStandardAtom{'C', " C2 ", {-1.472, 3.158, 0.000}},
    tStandardAtom{'C', " O2 ", {-2.628, 2.709, 0.001}},  tStandardAtom{'C', " N3 ", {-0.391, 2.344, 0.000}},
    tStandardAtom{'C', " C4 ", {0.837, 2.868, 0.000}},   tStandardAtom{'C', " N4 ", {1.875, 2.027, 0.001}},
    tStandardAtom{'C', " C5 ", {1.056, 4.275, 0.000}},   tStandardAtom{'C', " C6 ", {-0.023, 5.068, 0.000}},
    tStandardAtom{'U', " C1'", {-2.481, 5.354, 0.000}},  tStandardAtom{'U', " N1 ", {-1.284, 4.500, 0.000}},
    tStandardAtom{'U', " C2 ", {-1.462, 3.131, 0.000}},  tStandardAtom{'U', " O2 ", {-2.563, 2.608, 0.000}},
    tStandardAtom{'U', " N3 ", {-0.302, 2.397, 0.000}},  tStandardAtom{'U', " C4 ", {0.989, 2.884, 0.000}},
    tStandardAtom{'U', " O4 ", {1.935, 2.094, -0.001}},  tStandardAtom{'U', " C5 ", {1.089, 4.311, 0.000}},
    tStandardAtom{'U', " C6 ", {-0.024, 5.053, 0.000}},  tStandardAtom{'T', " C1'", {-2.481, 5.354, 0.000}},
    tStandardAtom{'T', " N1 ", {-1.284, 4.500, 0.000}},  tStandardAtom{'T', " C2 ", {-1.462, 3.135, 0.000}},
    tStandardAtom{'T', " O2 ", {-2.562, 2.608, 0.000}},  tStandardAtom{'T', " N3 ", {-0.298, 2.407, 0.000}},
    tStandardAtom{'T', " C4 ", {0.994, 2.897, 0.000}},   tStandardAtom{'T', " O4 ", {1.944, 2.119, 0.000}},
    tStandardAtom{'T', " C5 ", {1.106, 4.338, 0.000}},   tStandardAtom{'T', " C5M", {2.466, 4.961, 0.001}},
    tStandardAtom{'T', " C6 ", {-0.024, 5.057, 0.000}},  tStandardAtom{'I', " C1'", {-2.477, 5.399, 0.000}},
    tStandardAtom{'I', " N9 ", {-1.289, 4.551, 0.000}},  tStandardAtom{'I', " C8 ", {0.023, 4.962, 0.000}},
    tStandardAtom{'I', " N7 ", {0.870, 3.969, 0.000}},   tStandardAtom{'I', " C5 ", {0.071, 2.833, 0.000}},
    tStandardAtom{'I', " C6 ", {0.424, 1.460, 0.000}},   tStandardAtom{'I', " O6 ", {1.554, 0.955, 0.000}},
    tStandardAtom{'I', " N1 ", {-0.700, 0.641, 0.000}},  tStandardAtom{'I', " C2 ", {-1.999, 1.087, 0.000}},
    tStandardAtom{'I', " N3 ", {-2.342, 2.364, 0.001}},  tStandardAtom{'I', " C4 ", {-1.265, 3.177, 0.000}},
    tStandardAtom{'P', " C1'", {-2.506, 5.371, 0.000}},  tStandardAtom{'P', " N1 ", {1.087, 4.295, 0.000}},
    tStandardAtom{'P', " C2 ", {1.037, 2.915, 0.000}},   tStandardAtom{'P', " O2 ", {2.036, 2.217, 0.000}},
    tStandardAtom{'P', " N3 ", {-0.229, 2.383, 0.000}},  tStandardAtom{'P', " C4 ", {-1.422, 3.076, 0.000}},
    tStandardAtom{'P', " O4 ", {-2.485, 2.453, 0.000}},  tStandardAtom{'P', " C5 ", {-1.284, 4.500, 0.000}},
    tStandardAtom{'P', " C6 ", {-0.064, 5.048, 0.000}},
};

}  // namespace

// Scans the table from the top and returns a copy of the first matching position, so a second row
// with the same letter and name would never be reached. Both comparisons are exact: a lower-case
// letter or an unpadded "N9" finds nothing.
std::optional<t3DCoords> StandardAtom(char letter, std::string_view atomName) {
    for (const tStandardAtom& atom : kStandardAtoms)
        if (atom.base == letter && atom.name == atomName) return atom.position;
    // An empty result is an ordinary answer that callers have to check, because the bases differ
    // in their atoms. For example 'T' with " C5M" gives (2.466, 4.961, 0.001), while 'U' with the
    // same name ends here, as does 'I' with " N2 ", which only G has.
    return std::nullopt;
}

}  // namespace zelvanor
