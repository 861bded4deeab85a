/*
 * Turns residues into the printed list of base pairs. AnnotateResidues fits a frame to each
 * nucleotide, collects for each base the partners that pass the pair test, matches mutual best
 * partners, has the pairs ordered into helices and prints one line per pair. Three kinds of index
 * run through this: residues, bases (nucleotides only) and pairs in the order found. The matching
 * and the ordering must be finished before printing, because line numbers, strand sides and helix
 * characters all come from the final order.
 */
#include "annotate/base_pair_annotation.hpp"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

#include "annotate/annotation_input.hpp"
#include "annotate/base_frames.hpp"
#include "annotate/helix_order.hpp"
#include "base/message_error.hpp"
#include "base/point_grid.hpp"
#include "annotate/pair_classification.hpp"
#include "annotate/pair_test.hpp"
#include "base/text_fields.hpp"
#include "base/vector_math.hpp"

namespace zelvanor {

namespace {

// The pair tests a base needs: those with every base whose origin is near enough to pair.
class cPairCandidates {
    // The edge exceeds the largest pairing distance, so a base near enough to pair lies in the
    // same cell or in one next to it.
    static constexpr double kCellEdge = cPairTester::kMaxOriginDistance + 1.0;

public:
    // Each pair is tested from both sides, as (i, j) and as (j, i), and each result is stored
    // under its own first base.
    cPairCandidates(const std::vector<tBaseFrame>& bases, const cPairTester& tester) : candidates_(bases.size()) {
        std::vector<t3DCoords> origins;
        origins.reserve(bases.size());
        for (const tBaseFrame& base : bases) origins.push_back(base.origin);
        // Only the bases in the cells around a base's own can be near enough; a plain scan of all
        // of them stays for coordinates a grid cannot hold (a NaN origin is near every base).
        const bool gridded = cPointGrid::Fits(origins);
        const cPointGrid grid(gridded ? origins : std::vector<t3DCoords>(), kCellEdge);
        std::vector<int> near;
        for (std::size_t i = 0; i < bases.size(); ++i) {
            near.clear();
            if (gridded) {
                grid.Near(origins[i], near);
                std::sort(near.begin(), near.end());  // the tests in base order, as the scores tie
            } else {
                for (std::size_t j = 0; j < bases.size(); ++j) near.push_back(static_cast<int>(j));
            }
            for (const int j : near) {
                // The distance is tested with "greater than" so that a NaN distance, which
                // compares false, still goes on to the tester.
                if (j == static_cast<int>(i) || Distance(origins[i], origins[j]) > cPairTester::kMaxOriginDistance)
                    continue;
                const tPairCheck check = tester.Test(static_cast<int>(i), j);
                if (check.isPair) candidates_[i].push_back({j, check});
            }
        }
    }

    struct tCandidate {
        int base;
        tPairCheck check;
    };

    // The unmatched partner with the lowest score; on equal scores the first in base order.
    const tCandidate* Best(int i, const std::vector<bool>& matched) const {
        // The result is null when no unmatched partner is left. Otherwise it points into
        // candidates_ and is valid as long as this object.
        const tCandidate* best = nullptr;
        for (const tCandidate& candidate : candidates_[i])
            if (!matched[candidate.base] && (best == nullptr || candidate.check.score < best->check.score))
                best = &candidate;
        return best;
    }

private:
    std::vector<std::vector<tCandidate>> candidates_;
};

// The ordering works on these rounded axes, while the bases keep their full precision for
// printing.
std::array<t3DCoords, 3> RoundedAxes(const std::array<t3DCoords, 3>& axes) {
    std::array<t3DCoords, 3> rounded;
    for (int k = 0; k < 3; ++k)
        rounded[k] = {RoundedToTenThousandths(axes[k].x), RoundedToTenThousandths(axes[k].y),
                      RoundedToTenThousandths(axes[k].z)};
    return rounded;
}

// Mutual best partners, pass after pass until a pass finds nothing new.
std::vector<tFoundPair> MatchPartners(const std::vector<tBaseFrame>& bases, const cPairCandidates& candidates) {
    std::vector<tFoundPair> pairs;
    std::vector<bool> matched(bases.size(), false);
    // A new pair removes two bases from the choice of the others, so a base refused in one pass
    // can succeed in the next. The loop ends because each repeat needs at least one new pair.
    for (bool found = true; found;) {
        found = false;
        for (std::size_t i = 0; i < bases.size(); ++i) {
            if (matched[i]) continue;
            const auto* best = candidates.Best(static_cast<int>(i), matched);
            if (best == nullptr) continue;
            const auto* back = candidates.Best(best->base, matched);
            if (back == nullptr || back->base != static_cast<int>(i)) continue;
            // The match counts at once, within the same pass, so base1 is not always the lower
            // index. If base 2 prefers 3 but 3 and 4 choose each other, base 5 may then pair with
            // 2, giving base1 = 5 and base2 = 2.
            matched[i] = matched[best->base] = true;
            found = true;
            const tBaseFrame& a = bases[i];
            const tBaseFrame& b = bases[best->base];
            const t3DCoords middle = Scaled(a.origin + b.origin, 0.5);
            pairs.push_back({static_cast<int>(i),
                             best->base,
                             best->check.watsonCrick,
                             {RoundedToTenThousandths(middle.x), RoundedToTenThousandths(middle.y),
                              RoundedToTenThousandths(middle.z)},
                             RoundedAxes(a.axes),
                             RoundedAxes(b.axes)});
        }
    }
    return pairs;
}

std::string Dotted(std::string field) {
    for (char& c : field)
        if (c == ' ') c = '.';
    return field;
}

// Each zero becomes a dot, not just the leading ones: 0 gives "....", 1 gives "...1" and 10 gives
// "..1.".
std::string ModelField(int model) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%04d", model);
    std::string field(buffer);
    for (char& c : field)
        if (c == '0') c = '.';
    return field;
}

// Pads to four columns with dots, so 7 gives "...7" and -3 gives "..-3". A longer number widens
// the field.
std::string NumberField(int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%4d", number);
    return Dotted(buffer);
}

// The model field with the chain on its side of the pair: ">A:" after the model (first
// residue) or ":A<" before it (second). A chain name of more characters takes the place of
// the model field's leading dots, so that the columns stay put.
std::string ChainAndModel(const tAnnotationResidue& residue, const cChainNames& names, bool first) {
    std::string chain = names.RealName(residue.chain);
    if (chain.size() == 1 && chain[0] == ' ') chain = "-";
    std::string model = ModelField(residue.model);
    // Only leading dots may go, never digits. Chain "AB" with model 1 drops one dot and gives
    // "..1>AB:". For a field of nothing but dots the search finds no position, and the limit in
    // the erase below keeps the count within the field.
    const std::size_t dots = std::min(chain.size() - 1, model.find_first_not_of('.'));
    model.erase(0, std::min(dots, model.size()));
    return first ? model + ">" + chain + ":" : ":" + chain + "<" + model;
}
char InsertionField(char insertion) { return insertion == ' ' ? '_' : insertion; }

// Helix column characters from the marks: '+' isolated pair, 'x' last pair before a helix
// change, '|' otherwise; the last line never shows 'x'.
std::string HelixCharacters(const std::vector<int>& marks) {
    // Marks 0, 0, 9, 1 give "||x+", and marks 0, 9, 0, 0 give "|x||".
    std::string characters(marks.size(), '|');
    std::size_t start = 0;
    const auto close = [&](std::size_t end) {  // segment [start, end)
        if (end == start) return;
        if (end - start == 1)
            characters[start] = '+';
        else
            characters[end - 1] = 'x';
        start = end;
    };
    for (std::size_t k = 0; k < marks.size(); ++k) {
        if (marks[k] == 1) {
            // The first call ends a run that was still open before the isolated pair; the second
            // closes the pair itself as a segment of one.
            close(k);
            close(k + 1);
        } else if (marks[k] == 9) {
            close(k + 1);
        }
    }
    close(marks.size());
    if (!characters.empty() && characters.back() != '+') characters.back() = '|';
    return characters;
}

// The class is worked out again from the refitted frames, and the closing note counts this one
// rather than the class stored with the found pair.
struct tPrintedPair {
    std::string line;
    int watsonCrick = 0;
};

tPrintedPair PrintPair(int number, const tAnnotationResidue& r1, const tBaseFrame& b1, const tAnnotationResidue& r2,
                       const tBaseFrame& b2, char helix, const cChainNames& names) {
    // Copies, because the second frame is turned below and the caller's bases must stay as they
    // are.
    tBaseFrame one = b1, two = b2;
    FitFrame(r1, one);
    FitFrame(r2, two);
    char zdir = '+';
    int watsonCrick = 0;
    if (Dot(one.axes[2], two.axes[2]) < 0.0) {
        zdir = '-';
        // Turning y and z together is a half turn about x, so the frame stays right-handed.
        // Afterwards the frames of an antiparallel pair can be compared axis by axis, and x and y
        // must agree before the pair can get a class above 0.
        two.axes[1] = Negated(two.axes[1]);
        two.axes[2] = Negated(two.axes[2]);
        if (Dot(one.axes[0], two.axes[0]) > 0.0 && Dot(one.axes[1], two.axes[1]) > 0.0) {
            const tPairShape shape = PairShape({two.origin, two.axes}, {one.origin, one.axes});
            watsonCrick = WatsonCrickClass(shape, text::Upper(one.letter), text::Upper(two.letter), 0);
        }
    }
    // Class 2 with opposed normals prints "-----", class 1 prints "-*---", and class 0 with
    // normals on the same side prints "-**+-".
    const std::string type{'-', watsonCrick == 2 ? '-' : '*', watsonCrick >= 1 ? '-' : '*', zdir, '-'};
    char buffer[256];
    std::snprintf(buffer, sizeof buffer, "%4d   (%5.3f) %s%s%c:[%s]%c%s%c[%s]:%s%c%s (%5.3f)     %c", number, one.rms,
                  ChainAndModel(r1, names, true).c_str(), NumberField(r1.number).c_str(), InsertionField(r1.insertion),
                  Dotted(r1.name).c_str(), one.letter, type.c_str(), two.letter, Dotted(r2.name).c_str(),
                  NumberField(r2.number).c_str(), InsertionField(r2.insertion), ChainAndModel(r2, names, false).c_str(),
                  two.rms, helix);
    return {buffer, watsonCrick};
}


}  // namespace

std::string AnnotateResidues(std::vector<tAnnotationResidue> residues, const cChainNames& names) {
    const std::vector<tBaseFrame> bases = FitBaseFrames(residues);
    const cPairTester tester(residues, bases);
    const cPairCandidates candidates(bases, tester);
    const std::vector<tFoundPair> pairs = MatchPartners(bases, candidates);

    // Indexed like bases, since the pairs refer to bases and not to residues. An absent atom
    // leaves its entry unset, and the ordering then sees no link there.
    std::vector<tBaseLinkAtoms> links(bases.size());
    for (std::size_t b = 0; b < bases.size(); ++b) {
        const tAnnotationResidue& residue = residues[bases[b].residue];
        if (bases[b].o3Atom >= 0) links[b].o3 = residue.atoms[bases[b].o3Atom].position;
        if (bases[b].pAtom >= 0) links[b].p = residue.atoms[bases[b].pAtom].position;
    }
    const tPairOrder order = OrderPairs(pairs, links);
    const std::string helix = HelixCharacters(order.marks);

    std::string block =
        "RMSD of the bases (----- for WC bp, + for isolated bp, x for helix change)\n\n"
        "            Strand I                    Strand II          Helix\n";
    int nonCanonical = 0, other = 0;
    for (std::size_t k = 0; k < order.order.size(); ++k) {
        // The order and the helix characters go by printed position, but the swapped flags go by
        // pair index, hence the double lookup.
        const tFoundPair& pair = pairs[order.order[k]];
        const bool swapped = order.swapped[order.order[k]];
        const tBaseFrame& b1 = bases[swapped ? pair.base2 : pair.base1];
        const tBaseFrame& b2 = bases[swapped ? pair.base1 : pair.base2];
        const tPrintedPair printed =
            PrintPair(static_cast<int>(k) + 1, residues[b1.residue], b1, residues[b2.residue], b2, helix[k], names);
        block += printed.line + "\n";
        // Class 1 counts in the first number only, so three pairs of class 2, 1 and 0 are reported
        // as "2[1]".
        nonCanonical += printed.watsonCrick != 2;
        other += printed.watsonCrick == 0;
    }
    block += "\n";
    if (nonCanonical > 0)
        block += "Note: This structure contains " + std::to_string(nonCanonical) + "[" + std::to_string(other) +
                 "] non-Watson-Crick base-pair" + (nonCanonical == 1 ? "" : "s") + ".\n";
    block += std::string(76, '*') + "\n";
    return block;
}


std::string AnnotateBasePairs(std::istream& pdb, std::string_view chains) {
    return AnnotateResidues(ReadAnnotationResidues(pdb, chains), cChainNames());
}

}  // namespace zelvanor
