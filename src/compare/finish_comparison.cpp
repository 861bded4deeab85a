/*
 * Works on a placement that a comparison has already found: it either refines it or lists which
 * atoms end up close to each other. Both entry points build a tPlacement, which gathers the
 * representative atoms and moves those of the second structure by the result's rotation and
 * translation. The refit overwrites that rotation and translation, so neighbour lists meant to
 * describe the refined placement have to be requested after it.
 */
#include "compare/finish_comparison.hpp"

#include <string>
#include <utility>
#include <vector>

#include "compare/superpose.hpp"

namespace zelvanor {

namespace {

// The chain as the structure's file names it.
std::string AtomName(const tPdbAtom& atom, const cChainNames& names) {
    // Chain A and residue 12 give "A-12".
    return names.RealName(atom.chainId) + "-" + atom.residueNumber;
}

// Keeps the order of atoms, so placed[m] belongs to atoms[m]; the neighbour searches rely on this
// to get from a point back to its atom.
std::vector<t3DCoords> Place(const std::vector<tPdbAtom>& atoms, const tMatrix3& rotation, const t3DCoords& translation) {
    std::vector<t3DCoords> placed;
    placed.reserve(atoms.size());
    for (const tPdbAtom& atom : atoms) placed.push_back(Transform(rotation, translation, atom.coords));
    return placed;
}

// The representative atoms of one structure where they are placed, and its chain names.
struct tPlacedAtoms {
    // References only: the tPlacement and the structure behind them must outlive this view.
    const std::vector<tPdbAtom>& atoms;
    const std::vector<t3DCoords>& points;
    const cChainNames& names;
};

// For every own point, its nearest other point (the first one on ties).
std::vector<tNearestNeighbour> NearestNeighbours(const tPlacedAtoms& own, const tPlacedAtoms& other) {
    std::vector<tNearestNeighbour> set;
    set.reserve(own.atoms.size());
    for (std::size_t k = 0; k < own.points.size(); ++k) {
        double best = kNoScore;
        int index = -1;
        for (std::size_t m = 0; m < other.points.size(); ++m) {
            const double d = Distance(own.points[k], other.points[m]);
            if (d < best) {
                best = d;
                index = static_cast<int>(m);
            }
        }
        // index stays -1 when the other structure has no points; such a point gets no entry, so no
        // atom is looked up with -1.
        if (index >= 0)
            set.push_back({{AtomName(own.atoms[k], own.names), AtomName(other.atoms[index], other.names)}, best});
    }
    return set;
}

// The representative atoms of both structures, the first where it stands and the second
// where the placement puts it.
struct tPlacement {
    std::vector<tPdbAtom> atomsA;
    std::vector<tPdbAtom> atomsB;
    std::vector<t3DCoords> pointsA;
    // The untouched coordinates are kept beside the placed ones: distances are measured on placed,
    // while the refit starts from these.
    std::vector<t3DCoords> pointsB;
    std::vector<t3DCoords> placed;

    tPlacement(const cRNAStructure& first, const cRNAStructure& second, const tSuperpositionResult& result)
        : atomsA(first.GetAllNtResidues()), atomsB(second.GetAllNtResidues()) {
        pointsA.reserve(atomsA.size());
        for (const tPdbAtom& atom : atomsA) pointsA.push_back(atom.coords);
        pointsB.reserve(atomsB.size());
        for (const tPdbAtom& atom : atomsB) pointsB.push_back(atom.coords);
        placed = Place(atomsB, result.rotation, result.translation);
    }
};

}  // namespace

void RefitOverMutualNeighbours(const cRNAStructure& first, const cRNAStructure& second, tSuperpositionResult& result) {
    const tPlacement placement(first, second, result);
    const std::vector<t3DCoords>& pointsA = placement.pointsA;
    const std::vector<t3DCoords>& placed = placement.placed;
    const std::size_t nA = pointsA.size();
    const std::size_t nB = placed.size();
    // One row per first atom: with nB = 4, the distance from atom 2 to atom 1 is at 2 * 4 + 1 = 9.
    // Storing the distances lets the column check below reuse them.
    std::vector<double> table(nA * nB);
    for (std::size_t k = 0; k < nA; ++k)
        for (std::size_t m = 0; m < nB; ++m) table[k * nB + m] = Distance(pointsA[k], placed[m]);

    std::vector<std::pair<int, int>> mutual;
    for (std::size_t k = 0; k < nA; ++k) {
        double nearest = kNoScore;
        // nB is no valid column and means that no neighbour was found.
        std::size_t m = nB;
        for (std::size_t c = 0; c < nB; ++c)
            if (table[k * nB + c] < nearest) {
                nearest = table[k * nB + c];
                m = c;
            }
        if (m == nB) continue;
        bool isMutual = true;
        // Atom k and its nearest m are mutual when no first atom is closer to m. With rows (1, 4)
        // and (2, 3), both atoms choose column 0, but only the first is kept, since 1 < 2. Atoms
        // at an equal distance from m can both be kept.
        for (std::size_t l = 0; l < nA && isMutual; ++l)
            if (!(table[l * nB + m] >= nearest)) isMutual = false;
        if (isMutual) mutual.emplace_back(static_cast<int>(k), static_cast<int>(m));
    }

    if (mutual.size() > 3) {
        // The fit uses the original second coordinates, so its rotation replaces the old one
        // instead of being applied on top of it.
        const tSuperposition fit = Superpose({static_cast<int>(nA), pointsA.data()},
                                             {static_cast<int>(placement.pointsB.size()), placement.pointsB.data()},
                                             {static_cast<int>(mutual.size()), mutual.data()});
        result.rotation = fit.rotation;
        // Puts the rotated second centroid on the first. With no rotation and centroids (5, 0, 0)
        // and (2, 0, 0), the translation is (3, 0, 0).
        result.translation = fit.centroidFirst - MatVec(fit.rotation, fit.centroidSecond);
    }
}

tNearestNeighbourSets NearestNeighbourSets(const cRNAStructure& first, const cRNAStructure& second,
                                           const tSuperpositionResult& result) {
    tNearestNeighbourSets sets;
    if (result.score == kNoScore) return sets;
    const tPlacement placement(first, second, result);
    const tPlacedAtoms firstPlaced{placement.atomsA, placement.pointsA, first.chainNames};
    const tPlacedAtoms secondPlaced{placement.atomsB, placement.placed, second.chainNames};
    sets[0] = NearestNeighbours(firstPlaced, secondPlaced);
    // Searched separately because nearness is not symmetric: several atoms of one structure can
    // share a nearest atom in the other.
    sets[1] = NearestNeighbours(secondPlaced, firstPlaced);
    return sets;
}

}  // namespace zelvanor
