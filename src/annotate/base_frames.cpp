/*
 * Picks the nucleotides out of a list of residues and gives each a letter, a reference frame and
 * the indices of its linking atoms. FitBaseFrames goes residue by residue: a ring fit decides
 * between purine, pyrimidine and neither, that choice steers the letter, and both together tell
 * FitFrame which standard base and how many ring atoms to use. The glycosidic atom comes last
 * because its name depends on letter and ring kind. Atom indices kept in a frame point into the
 * residue's atom list, so that list must keep its order while the frames are in use.
 */
#include "annotate/base_frames.hpp"

#include <optional>
#include <string>

#include "base/message_error.hpp"
#include "model/residue_letters.hpp"
#include "base/rigid_fit.hpp"
#include "annotate/standard_bases.hpp"
#include "base/text_fields.hpp"

namespace zelvanor {

namespace {

// A residue whose ring atoms fit the ideal ring this closely is a nucleotide.
constexpr double kNucleotideRmsCutoff = 0.2618;

// No nucleotide has this many atoms, hydrogens and modifications included (the largest
// modified ones have about a hundred). A residue with more is not taken as one: the pair
// tests' work grows with the product of two residues' atoms.
constexpr std::size_t kMaxNucleotideAtoms = 500;

enum class tRingKind { None, Pyrimidine, Purine };

// Rms of the fit of the residue's ring atoms among the first `ringSize` names onto the ideal
// (guanine) ring; nothing with fewer than three atoms.
std::optional<double> IdealRingRms(const tAnnotationResidue& residue, std::size_t ringSize) {
    std::vector<t3DCoords> ideal, found;
    for (std::size_t k = 0; k < ringSize; ++k) {
        const int atom = residue.FindAtom(kRingAtomNames[k]);
        // A missing atom is left out of both lists, so that equal positions in them keep meaning
        // the same atom.
        if (atom < 0) continue;
        ideal.push_back(*StandardAtom('G', kRingAtomNames[k]));
        found.push_back(residue.atoms[atom].position);
    }
    // Fewer than three points do not fix a rotation.
    if (found.size() < 3) return std::nullopt;
    return FitRigid(ideal, found).rms;
}

// Tries all nine ring names first and falls back to the six-membered ring alone. None means that
// the residue is not treated as a nucleotide.
tRingKind RingKind(const tAnnotationResidue& residue) {
    int fiveRing = 0;
    bool anyNitrogen = false;
    for (std::size_t k = 0; k < kRingAtomNames.size(); ++k) {
        if (residue.FindAtom(kRingAtomNames[k]) < 0) continue;
        if (k >= 6) ++fiveRing;
        // These positions are N3, N1, N7 and N9. A residue with none of them must at least have a
        // C1' to be considered, which keeps out plain carbon rings.
        if (k == 1 || k == 3 || k == 6 || k == 8) anyNitrogen = true;
    }
    if (!anyNitrogen && residue.FindAtom(" C1'") < 0) return tRingKind::None;
    const auto rms = IdealRingRms(residue, kRingAtomNames.size());
    if (rms && *rms <= kNucleotideRmsCutoff) return fiveRing > 0 ? tRingKind::Purine : tRingKind::Pyrimidine;
    // Atoms that merely share a name with the five-membered part can spoil the nine-name fit of a
    // pyrimidine. Without such atoms the second fit would use the same points again, so it is
    // skipped.
    if (fiveRing > 0) {
        const auto sixRing = IdealRingRms(residue, 6);
        if (sixRing && *sixRing <= kNucleotideRmsCutoff) return tRingKind::Pyrimidine;
    }
    return tRingKind::None;
}

double AtomDistance(const tAnnotationResidue& residue, int a, int b) {
    return Distance(residue.atoms[a].position, residue.atoms[b].position);
}

// Renames only a C7 within 2.0 of C5, and only while no C5M exists, so the name stays unique in
// the residue.
void NameThymineMethyl(tAnnotationResidue& residue) {
    const int c5 = residue.FindAtom(" C5 "), c7 = residue.FindAtom(" C7 ");
    if (c5 >= 0 && c7 >= 0 && residue.FindAtom(" C5M") < 0 && AtomDistance(residue, c5, c7) < 2.0)
        residue.atoms[c7].name = " C5M";
}

// Letter of a residue the residue table does not list, from the atoms its base carries.
char InferredLetter(const tAnnotationResidue& residue, bool purine) {
    const auto has = [&](std::string_view name) { return residue.FindAtom(name) >= 0; };
    // The condition groups as O6, or N2 without N6. A base with both N2 and N6 but no O6 therefore
    // becomes 'a'.
    if (purine) return has(" O6 ") || (has(" N2 ") && !has(" N6 ")) ? 'g' : 'a';
    char letter = has(" N4 ") ? 'c' : (has(" C5M") ? 't' : 'u');
    const int c1 = residue.FindAtom(" C1'"), n1 = residue.FindAtom(" N1 "), c5 = residue.FindAtom(" C5 ");
    // The sugar sits on C5 instead of N1, which marks a pseudouridine whatever the test above
    // chose.
    if (c1 >= 0 && n1 >= 0 && c5 >= 0 && AtomDistance(residue, c1, n1) > 2.0 && AtomDistance(residue, c1, c5) <= 2.0)
        letter = 'p';
    return letter;
}

// Looks for the expected name, then for the base atom nearest to C1' within 2.5, and last for a
// sole atom with the expected digit in its name. Gives -1 when all three fail.
int GlycosidicAtom(const tAnnotationResidue& residue, const tBaseFrame& base) {
    const char upper = text::Upper(base.letter);
    const std::string_view wanted = upper == 'P' ? " C5 " : (base.purine ? " N9 " : " N1 ");
    const int direct = residue.FindAtom(wanted);
    if (direct >= 0) return direct;
    const int c1 = residue.FindAtom(" C1'");
    if (c1 >= 0) {
        int closest = -1;
        double best = 2.5;
        for (std::size_t a = 0; a < residue.atoms.size(); ++a) {
            if (!IsBaseAtomName(residue.atoms[a].name)) continue;
            const double d = AtomDistance(residue, c1, static_cast<int>(a));
            if (d <= best) {
                best = d;
                closest = static_cast<int>(a);
            }
        }
        if (closest >= 0) return closest;
    }
    const char digit = base.purine ? '9' : '1';
    int only = -1, count = 0;
    for (std::size_t a = 0; a < residue.atoms.size(); ++a) {
        if (residue.atoms[a].name.find(digit) == std::string::npos) continue;
        only = static_cast<int>(a);
        ++count;
    }
    return count == 1 ? only : -1;
}

std::string ResidueLabel(const tAnnotationResidue& residue) {
    return text::Trim(residue.name) + " " + std::to_string(residue.number) + " of chain " + residue.chain;
}

}  // namespace

// Needs letter and purine to be set. On false the frame is left untouched.
bool FitFrame(const tAnnotationResidue& residue, tBaseFrame& base) {
    const char standard = text::Upper(base.letter);
    const std::size_t ringSize = base.purine ? 9 : 6;
    std::vector<t3DCoords> model, target;
    for (std::size_t k = 0; k < ringSize; ++k) {
        const int atom = residue.FindAtom(kRingAtomNames[k]);
        const auto position = StandardAtom(standard, kRingAtomNames[k]);
        if (atom < 0 || !position) continue;
        model.push_back(*position);
        target.push_back(residue.atoms[atom].position);
    }
    if (model.size() < 3) return false;
    const tRigidFit fit = FitRigid(model, target);
    base.origin = fit.translation;
    // The fit maps the standard base onto the residue, so each column of the rotation is the image
    // of one standard axis, and the translation is where the standard origin lands.
    for (int axis = 0; axis < 3; ++axis)
        base.axes[axis] = {fit.rotation[0][axis], fit.rotation[1][axis], fit.rotation[2][axis]};
    base.rms = fit.rms;
    return true;
}

std::vector<tBaseFrame> FitBaseFrames(std::vector<tAnnotationResidue>& residues) {
    std::vector<tBaseFrame> bases;
    for (std::size_t r = 0; r < residues.size(); ++r) {
        tAnnotationResidue& residue = residues[r];
        if (residue.atoms.size() > kMaxNucleotideAtoms) continue;
        const tRingKind kind = RingKind(residue);
        if (kind == tRingKind::None) continue;
        tBaseFrame base;
        base.residue = static_cast<int>(r);
        base.purine = kind == tRingKind::Purine;
        // This has to precede the letter, since InferredLetter tells 't' from 'u' by C5M.
        if (!base.purine) NameThymineMethyl(residue);
        base.letter = LetterOfResidueName(residue.name);
        if (base.letter == '\0') base.letter = InferredLetter(residue, base.purine);
        // A residue without a usable fit is dropped silently, whereas a fitted base without a
        // glycosidic atom stops the whole run.
        if (!FitFrame(residue, base)) continue;
        base.glycosidicAtom = GlycosidicAtom(residue, base);
        if (base.glycosidicAtom < 0)
            ThrowComposed("the base of residue " + ResidueLabel(residue) + " has no glycosidic atom");
        base.o3Atom = residue.FindAtom(" O3'");
        base.pAtom = residue.FindAtom(" P  ");
        bases.push_back(base);
    }
    return bases;
}

}  // namespace zelvanor
