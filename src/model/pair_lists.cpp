#include <algorithm>
#include <climits>
#include <list>
#include <map>
#include <utility>
#include <vector>

#include "model/rna_structure.hpp"

namespace zelvanor {

// Fills the empty pair lists. They keep the order that filing the pairs one at a time gives: each pair, then its
// swapped copy, goes in front of the first entry of its list at or after its residue index
// (pairs: the first such entry of its own chain index; none there puts it at the end). Doing
// that with vector inserts costs O(n^2) on large files; the same order is built here in
// O(n log n).
void cRNAStructure::AddPairs(const std::vector<tPair>& readPairs) {
    std::vector<tPair> filed;
    filed.reserve(2 * readPairs.size());
    for (const tPair& pair : readPairs) {
        filed.push_back(pair);
        tPair swapped = pair;
        std::swap(swapped.first, swapped.second);
        filed.push_back(std::move(swapped));
    }

    // Per chain text the list stays sorted by residue index, and a later pair goes in front
    // of the equal ones already there: the reversed filing order, sorted stably.
    std::map<std::string, std::vector<tPair>> byChain;
    for (auto it = filed.rbegin(); it != filed.rend(); ++it) byChain[it->first.chain].push_back(*it);
    for (auto& [chain, list] : byChain) {
        std::stable_sort(list.begin(), list.end(),
                         [](const tPair& a, const tPair& b) { return a.first.residueIndex < b.first.residueIndex; });
        pairsByChain[chain] = std::move(list);
    }

    // In pairs only entries of the same chain index are compared, so the chains interleave as
    // the filing went; a linked list replays it. The entries of one chain index are sorted
    // in the list (by residue index, the later filed first among equals), so the entry to go
    // in front of is the one with the smallest (residue index, -filing position) at or after
    // (index, -infinity).
    std::list<const tPair*> order;
    std::map<int, std::map<std::pair<int, int>, std::list<const tPair*>::iterator>> sortedByChain;
    int position = 0;
    for (const tPair& entry : filed) {
        auto& sorted = sortedByChain[entry.first.chainIndex];
        const auto next = sorted.lower_bound({entry.first.residueIndex, INT_MIN});
        const auto at = order.insert(next == sorted.end() ? order.end() : next->second, &entry);
        sorted.emplace(std::pair{entry.first.residueIndex, -++position}, at);
    }
    std::vector<tPair> merged;
    merged.reserve(order.size());
    for (const tPair* entry : order) merged.push_back(*entry);
    pairs = std::move(merged);
}

}  // namespace zelvanor
