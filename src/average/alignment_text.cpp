#include "average/alignment_text.hpp"

#include <cstddef>
#include <stdexcept>
#include <utility>

#include <boost/algorithm/string/trim.hpp>
#include <boost/format.hpp>

#include "base/geometry.hpp"

namespace zelvanor {

namespace {

// A column holds one residue index per input, or -1 for a gap.
using tColumn = std::vector<int>;

[[noreturn]] void InvariantBroken(const char* condition) {
    throw std::logic_error(std::string("Assertion failed in main: ") + condition);
}

const std::string& CellDirective() {
    static const std::string directive = std::string("%|+") + "5" + "| ";
    return directive;
}

bool IsSparse(const tColumn& column) {
    int entries = 0;
    for (int entry : column)
        if (entry != -1) ++entries;
    return entries < 2;
}

// The first input with an entry in the column.
std::size_t Owner(const tColumn& column) {
    std::size_t ix = 0;
    while (ix < column.size() && column[ix] == -1) ++ix;
    if (!(ix < column.size())) InvariantBroken("ix < alIxs.size()");
    return ix;
}

// Step 1: one column per residue of the reference that lies near the average; every other
// input contributes its first unused residue near the same average residue.
std::vector<tColumn> ReferenceColumns(const std::vector<std::vector<int>>& alIxs, std::size_t reference,
                                      std::vector<std::vector<bool>>& placed) {
    const std::size_t inputs = alIxs.size();
    // For every input, its residues grouped by the average residue they lie near, in increasing
    // order, with a cursor to the first unused one.
    std::vector<std::vector<std::vector<int>>> byAverage(inputs);
    for (std::size_t i = 0; i < inputs; ++i) {
        for (std::size_t x = 0; x < alIxs[i].size(); ++x) {
            const int a = alIxs[i][x];
            if (a < 0) continue;
            if (static_cast<std::size_t>(a) >= byAverage[i].size()) byAverage[i].resize(static_cast<std::size_t>(a) + 1);
            byAverage[i][static_cast<std::size_t>(a)].push_back(static_cast<int>(x));
        }
    }
    std::vector<std::vector<std::size_t>> cursor(inputs);
    for (std::size_t i = 0; i < inputs; ++i) cursor[i].assign(byAverage[i].size(), 0);

    std::vector<tColumn> columns;
    for (std::size_t j = 0; j < alIxs[reference].size(); ++j) {
        const int a = alIxs[reference][j];
        if (a < 0) continue;
        tColumn column(inputs, -1);
        column[reference] = static_cast<int>(j);
        placed[reference][j] = true;
        for (std::size_t i = 0; i < inputs; ++i) {
            if (i == reference) continue;
            const auto slot = static_cast<std::size_t>(a);
            if (slot >= byAverage[i].size() || cursor[i][slot] >= byAverage[i][slot].size()) continue;
            const int x = byAverage[i][slot][cursor[i][slot]++];
            column[i] = x;
            placed[i][static_cast<std::size_t>(x)] = true;
        }
        columns.push_back(std::move(column));
    }
    return columns;
}

// Step 2: residues skipped between two placed residues of an input get columns of their own,
// just before the next placed residue. A residue stands at most once in its line: `last` never
// decreases, and residues already placed elsewhere are not inserted again.
void FillSkippedResidues(std::vector<tColumn>& columns, std::vector<std::vector<bool>>& placed) {
    const std::size_t inputs = placed.size();
    for (std::size_t i = 0; i < inputs; ++i) {
        int last = -1;
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const int l = columns[c][i];
            if (l == -1) continue;
            if (l - 1 > last) {
                std::vector<tColumn> inserted;
                for (int x = last + 1; x <= l - 1; ++x) {
                    if (placed[i][static_cast<std::size_t>(x)]) continue;
                    tColumn column(inputs, -1);
                    column[i] = x;
                    placed[i][static_cast<std::size_t>(x)] = true;
                    inserted.push_back(std::move(column));
                }
                columns.insert(columns.begin() + static_cast<std::ptrdiff_t>(c), inserted.begin(), inserted.end());
                c += inserted.size();
            }
            if (l > last) last = l;
        }
    }
}

// Step 3: maximal runs of consecutive sparse columns, (first, last), left to right.
std::vector<std::pair<std::size_t, std::size_t>> SparseRuns(const std::vector<tColumn>& columns) {
    std::vector<std::pair<std::size_t, std::size_t>> runs;
    std::size_t c = 0;
    while (c < columns.size()) {
        if (!IsSparse(columns[c])) {
            ++c;
            continue;
        }
        const std::size_t first = c;
        while (c + 1 < columns.size() && IsSparse(columns[c + 1])) ++c;
        runs.emplace_back(first, c);
        ++c;
    }
    return runs;
}

}  // namespace

std::string AlignmentCell(const std::string& residueName) {
    return (boost::format(CellDirective()) % boost::algorithm::trim_copy(residueName)).str();
}

std::string BuildAlignmentText(const cStructureSet& inputs, const std::vector<std::vector<int>>& alIxs,
                               int referenceIndex, double threshold, const MAResult& average) {
    // Without a positive threshold the collector fills no lists, so there is nothing to align.
    if (!(threshold > 0.0)) return std::string();
    const std::size_t count = alIxs.size();
    if (count == 0) return std::string();
    if (inputs.structures.size() < count) InvariantBroken("ix < alIxs.size()");
    if (referenceIndex < 0 || static_cast<std::size_t>(referenceIndex) >= count) InvariantBroken("ix < alIxs.size()");

    // The representative atoms of every input, moved onto the average so that residues of
    // different inputs are compared in one frame.
    std::vector<std::vector<tPdbAtom>> atoms(count);
    for (std::size_t i = 0; i < count; ++i) {
        atoms[i] = inputs.structures[i]->GetAllNtResidues();
        if (atoms[i].size() < alIxs[i].size())
            InvariantBroken("input[ixNonNullPosition]->GetAllNtResidues().size() > alIxs[ixNonNullPosition][ix]");
        if (i < average.superpositions.size()) {
            const tSuperpositionResult& placement = average.superpositions[i];
            for (tPdbAtom& atom : atoms[i]) atom.coords = Transform(placement.rotation, placement.translation, atom.coords);
        }
    }

    std::vector<std::vector<bool>> placed(count);
    for (std::size_t i = 0; i < count; ++i) placed[i].assign(alIxs[i].size(), false);

    std::vector<tColumn> columns = ReferenceColumns(alIxs, static_cast<std::size_t>(referenceIndex), placed);
    FillSkippedResidues(columns, placed);

    // Step 4: within each sparse run, columns of different inputs whose residues lie close
    // together collapse into one column.
    const auto runs = SparseRuns(columns);
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        const std::size_t first = run->first;
        const std::size_t length = run->second - run->first + 1;
        std::vector<std::size_t> owners(length);
        std::vector<t3DCoords> coords(length);
        for (std::size_t k = 0; k < length; ++k) {
            const tColumn& column = columns[first + k];
            owners[k] = Owner(column);
            const int residue = column[owners[k]];
            if (residue < 0 || atoms[owners[k]].size() <= static_cast<std::size_t>(residue))
                InvariantBroken("input[ixNonNullPosition]->GetAllNtResidues().size() > alIxs[ixNonNullPosition][ix]");
            coords[k] = atoms[owners[k]][static_cast<std::size_t>(residue)].coords;
        }

        std::vector<bool> assigned(length, false);
        std::size_t remaining = length;
        std::vector<std::vector<std::size_t>> clusters;
        while (remaining > 0) {
            std::vector<std::size_t> cluster;
            for (std::size_t k = length; k-- > 0;) {
                if (assigned[k]) continue;
                bool fits = true;
                for (std::size_t member : cluster) {
                    if (owners[member] == owners[k] || Distance(coords[member], coords[k]) > threshold) {
                        fits = false;
                        break;
                    }
                }
                if (!fits) continue;
                cluster.push_back(k);
                assigned[k] = true;
                --remaining;
            }
            clusters.push_back(std::move(cluster));
        }

        std::vector<tColumn> merged;
        merged.reserve(clusters.size());
        for (auto cluster = clusters.rbegin(); cluster != clusters.rend(); ++cluster) {
            tColumn column(count, -1);
            for (std::size_t member : *cluster) {
                const std::size_t owner = owners[member];
                if (column[owner] != -1) InvariantBroken("newColumn[ix] == -1 || alIxs[ix][ixCol] == -1");
                column[owner] = columns[first + member][owner];
            }
            merged.push_back(std::move(column));
        }
        const auto begin = columns.begin() + static_cast<std::ptrdiff_t>(first);
        columns.erase(begin, begin + static_cast<std::ptrdiff_t>(length));
        columns.insert(columns.begin() + static_cast<std::ptrdiff_t>(first), merged.begin(), merged.end());
    }

    // Step 5: the text, one line per input.
    std::string text;
    const std::string gap(6, ' ');
    for (std::size_t i = 0; i < count; ++i) {
        for (const tColumn& column : columns) {
            const int residue = column[i];
            text += residue == -1 ? gap : AlignmentCell(atoms[i][static_cast<std::size_t>(residue)].residueName.str());
        }
        text += "\n";
    }
    return text;
}

}  // namespace zelvanor
