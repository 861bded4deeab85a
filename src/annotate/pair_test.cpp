/*
 * Decides whether two bases form a pair and scores the accepted ones, a lower score meaning
 * closer, flatter and better bonded. The constructor prepares an outline and a list of polar base
 * atoms for each base, stored at the base's own index, so the i and j given to Test address the
 * bases and not the residues. Test rejects on frame geometry first, then on overlap and missing
 * contact, and only a pair that passes is classified and searched for hydrogen bonds.
 */
#include "annotate/pair_test.hpp"

#include <algorithm>
#include <cmath>

#include "annotate/hydrogen_bonds.hpp"
#include "annotate/pair_classification.hpp"
#include "annotate/polygon_overlap.hpp"
#include "base/text_fields.hpp"
#include "base/vector_math.hpp"

namespace zelvanor {

namespace {

constexpr double kMaxVerticalSeparation = 2.5;
constexpr double kMaxPlaneAngle = 65.0;
constexpr double kMinGlycosidicDistance = 4.5;
constexpr double kContactLimit = 4.0;
constexpr double kMaxOverlapArea = 0.01;
constexpr double kBondFactor = 1.15;
constexpr std::size_t kMaxBondedNeighbours = 6;

bool IsRingAtomName(std::string_view name) {
    return std::find(kRingAtomNames.begin(), kRingAtomNames.end(), name) != kRingAtomNames.end();
}

// The outline of a base: for every ring atom, in ring order, its first bonded atom that is
// neither hydrogen nor in the ring (the exocyclic atom), else the ring atom itself.
std::vector<t3DCoords> BaseOutline(const tAnnotationResidue& residue, const tBaseFrame& base) {
    const std::size_t ringSize = base.purine ? 9 : 6;
    std::vector<t3DCoords> outline;
    for (std::size_t k = 0; k < ringSize; ++k) {
        const int ring = residue.FindAtom(kRingAtomNames[k]);
        // One missing ring atom empties the whole outline, which OverlapArea then reports as zero
        // overlap, so the base is not rejected on that ground.
        if (ring < 0) return {};
        const tAnnotationAtom& centre = residue.atoms[ring];
        t3DCoords vertex = centre.position;
        std::size_t neighbours = 0;
        // Hydrogens and ring atoms use up the neighbour limit too, and atom order decides which
        // exocyclic atom is taken.
        for (std::size_t a = 0; a < residue.atoms.size() && neighbours < kMaxBondedNeighbours; ++a) {
            if (static_cast<int>(a) == ring) continue;
            const tAnnotationAtom& other = residue.atoms[a];
            // Radii of 0.77 and 0.70, for example, count as bonded up to 1.15 * 1.47, about 1.69.
            if (Distance(centre.position, other.position) >
                kBondFactor * (centre.covalentRadius + other.covalentRadius))
                continue;
            ++neighbours;
            if (!other.IsElement("H") && !IsRingAtomName(other.name)) {
                vertex = other.position;
                break;
            }
        }
        outline.push_back(vertex);
    }
    return outline;
}

std::vector<tPoint2> Projected(const std::vector<t3DCoords>& points, const t3DCoords& centre, const t3DCoords& u,
                               const t3DCoords& v) {
    std::vector<tPoint2> projected;
    projected.reserve(points.size());
    for (const t3DCoords& p : points) projected.push_back({Dot(p - centre, u), Dot(p - centre, v)});
    return projected;
}

}  // namespace

cPairTester::cPairTester(const std::vector<tAnnotationResidue>& residues, const std::vector<tBaseFrame>& bases)
    : residues_(residues), bases_(bases) {
    outlines_.reserve(bases.size());
    contactAtoms_.reserve(bases.size());
    for (const tBaseFrame& base : bases) {
        const tAnnotationResidue& residue = residues[base.residue];
        outlines_.push_back(BaseOutline(residue, base));
        std::vector<int> contacts;
        for (std::size_t a = 0; a < residue.atoms.size(); ++a)
            if (IsBaseAtomName(residue.atoms[a].name) && residue.atoms[a].IsOxygenOrNitrogen())
                contacts.push_back(static_cast<int>(a));
        // Pushed even when empty, to keep the list in step with the base indices.
        contactAtoms_.push_back(std::move(contacts));
    }
}

double cPairTester::OverlapArea(int i, int j, const t3DCoords& meanNormal) const {
    if (outlines_[i].empty() || outlines_[j].empty()) return 0.0;
    const t3DCoords centre = Scaled(bases_[i].origin + bases_[j].origin, 0.5);
    // Any unit vector across the normal spans the projection plane with normal x u.
    const t3DCoords helper = std::fabs(meanNormal.x) < 0.9 ? t3DCoords{1.0, 0.0, 0.0} : t3DCoords{0.0, 1.0, 0.0};
    const t3DCoords u = Normalized(Cross(meanNormal, helper));
    const t3DCoords v = Cross(meanNormal, u);
    return IntersectionArea(Projected(outlines_[i], centre, u, v), Projected(outlines_[j], centre, u, v));
}

// One contact is enough, so the search stops at the first; two N7 atoms never count, however
// close.
bool cPairTester::HasBaseContact(int i, int j) const {
    const tAnnotationResidue& ri = residues_[bases_[i].residue];
    const tAnnotationResidue& rj = residues_[bases_[j].residue];
    for (int m : contactAtoms_[i])
        for (int n : contactAtoms_[j])
            if (!BothBackboneOrN7(ri.atoms[m].name, rj.atoms[n].name) &&
                Distance(ri.atoms[m].position, rj.atoms[n].position) <= kContactLimit)
                return true;
    return false;
}

tPairCheck cPairTester::Test(int i, int j) const {
    const tBaseFrame& a = bases_[i];
    const tBaseFrame& b = bases_[j];
    const tAnnotationResidue& ra = residues_[a.residue];
    const tAnnotationResidue& rb = residues_[b.residue];

    const t3DCoords shift = b.origin - a.origin;
    const double originDistance = Length(shift);
    if (originDistance > kMaxOriginDistance) return {};
    const double normalsDot = Dot(a.axes[2], b.axes[2]);
    // Opposed normals are subtracted, because their sum would nearly cancel and leave no stable
    // direction.
    const t3DCoords meanNormal = Normalized(normalsDot > 0.0 ? a.axes[2] + b.axes[2] : a.axes[2] - b.axes[2]);
    const double vertical = std::fabs(Dot(shift, meanNormal));
    // Folds the angle into 0 to 90, so that flipped bases count as flat: 170 degrees and 10
    // degrees both give 10.
    const double planeAngle = 90.0 - std::fabs(AngleDegrees(a.axes[2], b.axes[2]) - 90.0);
    const double glycosidic = Distance(ra.atoms[a.glycosidicAtom].position, rb.atoms[b.glycosidicAtom].position);
    if (vertical > kMaxVerticalSeparation || planeAngle > kMaxPlaneAngle || glycosidic < kMinGlycosidicDistance)
        return {};
    // Outlines that cover each other in projection mean bases lying one above the other instead of
    // side by side.
    if (OverlapArea(i, j, meanNormal) >= kMaxOverlapArea) return {};
    if (!HasBaseContact(i, j)) return {};

    tPairCheck check;
    check.isPair = true;
    if (Dot(a.axes[0], b.axes[0]) > 0.0 && Dot(a.axes[1], b.axes[1]) < 0.0 && normalsDot < 0.0) {
        // Negating y and z is a half turn about x, which keeps the frame right-handed and brings
        // its normal round to the side of the other base's. Without it the two normals would be
        // nearly opposite when PairShape halves the angle between them.
        const tFrame flipped{b.origin, {b.axes[0], Negated(b.axes[1]), Negated(b.axes[2])}};
        const tFrame own{a.origin, a.axes};
        check.watsonCrick = WatsonCrickClass(PairShape(flipped, own), text::Upper(a.letter), text::Upper(b.letter), -1);
    }
    // Origin distance 6.0, vertical 0.5 and plane angle 10 give 6.0 + 1.0 + 0.5 = 7.5; a canonical
    // pair drops to 5.5, and two good bonds bring it to 2.5.
    check.score = originDistance + 2.0 * vertical + planeAngle / 20.0;
    if (check.watsonCrick == 2) check.score -= 2.0;
    check.score += HydrogenBondBonus(FindHydrogenBonds(ra, a.letter, rb, b.letter));
    return check;
}

}  // namespace zelvanor
