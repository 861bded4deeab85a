/*
 * Pairs the atoms of two structures that are each other's nearest neighbour and counts how many
 * pairs lie close and share a residue name. MeasurePlacedAgreement fetches the atoms, moves the
 * second set and hands both to MeasureAgreement, which expects b already placed. That function
 * fills one distance table, searches it by rows and then by columns, and keeps the cells both
 * searches chose. Time and memory grow with the product of the two atom counts.
 */
#include "report/superposition_agreement.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/geometry.hpp"
#include "base/text_fields.hpp"

namespace zelvanor {

tAgreement MeasureAgreement(const std::vector<tPdbAtom>& a, const std::vector<tPdbAtom>& b,
                            std::vector<std::vector<int>>& collector, double threshold) {
    const std::size_t nA = a.size();
    const std::size_t nB = b.size();
    std::vector<double> distance(nA * nB);
    // One count comes from the row search and one from the column search, so a cell reaches 2 when
    // i and j choose each other. If atom 0 of a chooses 3 but atom 3 of b chooses 1, cell (0, 3)
    // stays at 1 and gives no pair.
    std::vector<unsigned char> hits(nA * nB, 0);
    std::vector<std::pair<int, double>> nearestOfFirst(nA);
    for (std::size_t i = 0; i < nA; ++i) {
        double best = 1000000.0;
        std::size_t nearest = nB;
        for (std::size_t j = 0; j < nB; ++j) {
            const double d = Distance(a[i].coords, b[j].coords);
            distance[i * nB + j] = d;
            if (d < best) {
                best = d;
                nearest = j;
            }
        }
        if (nearest < nB) ++hits[i * nB + nearest];
        nearestOfFirst[i] = {nearest < nB ? static_cast<int>(nearest) : -1, best};
    }

    const bool collecting = threshold > 0;
    // The row is added before the loop, so an empty b still leaves an empty row.
    if (collecting) collector.emplace_back();
    for (std::size_t j = 0; j < nB; ++j) {
        double best = 100000.0;
        std::size_t nearest = nA;
        for (std::size_t i = 0; i < nA; ++i) {
            const double d = distance[i * nB + j];
            if (d < best) {
                best = d;
                nearest = i;
            }
        }
        if (nearest < nA) ++hits[nearest * nB + j];
        if (collecting) collector.back().push_back(nearest < nA && threshold > best ? static_cast<int>(nearest) : -1);
    }

    tAgreement agreement;
    agreement.nearestOfFirst = std::move(nearestOfFirst);
    double sum = 0.0;
    for (std::size_t i = 0; i < nA; ++i)
        for (std::size_t j = 0; j < nB; ++j) {
            if (hits[i * nB + j] != 2) continue;
            agreement.mutualPairs.emplace_back(static_cast<int>(i), static_cast<int>(j));
            sum += Distance(a[i].coords, b[j].coords);
            if (distance[i * nB + j] <= 4.0) {
                ++agreement.aligned;
                if (text::TrimView(a[i].residueName) == text::TrimView(b[j].residueName))
                    ++agreement.exact;
            }
        }
    agreement.rmsd = std::sqrt(sum / static_cast<double>(agreement.mutualPairs.size()));
    return agreement;
}

tPlacedAgreement MeasurePlacedAgreement(const cRNAStructure& first, const cRNAStructure& second,
                                        const tMatrix3& rotation, const t3DCoords& translation) {
    tPlacedAgreement placed;
    placed.atoms1 = first.GetAllNtResidues();
    placed.atoms2 = second.GetAllNtResidues();
    for (tPdbAtom& atom : placed.atoms2) atom.Transform(rotation, translation);
    // A threshold of 0 turns collecting off, so this list stays empty.
    std::vector<std::vector<int>> noCollector;
    placed.agreement = MeasureAgreement(placed.atoms1, placed.atoms2, noCollector, 0.0);
    placed.smaller = static_cast<int>(std::min(placed.atoms1.size(), placed.atoms2.size()));
    return placed;
}

}  // namespace zelvanor
