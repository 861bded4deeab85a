// Micro-benchmarks of the comparison engine on the bundled RNA-Puzzles structures: one
// superposition, one GSSU pair search, and whole structure comparisons.
#include <benchmark/benchmark.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "compare/compare_structures.hpp"
#include "compare/gssu_match.hpp"
#include "compare/superpose.hpp"

namespace zelvanor {
namespace {

// One target pair by path stems below the puzzles folder, without extension, since Load adds
// ".pdb" and ".out". One chains text serves both structures of the pair.
struct tPairSpec {
    const char* first;
    const char* second;
    const char* chains;
};

// The first model of every target against its solution.
const tPairSpec kPairs[] = {
    {"rp01/1_solution_0_rpr", "rp01/1_bujnicki_1_rpr", "AB"},
    {"rp03/3_solution_0_rpr", "rp03/3_bujnicki_1_rpr", "A"},
    {"rp04/4_solution_0_rpr", "rp04/4_adamiak_1_rpr", "A"},
    {"rp08/8_solution_0_rpr", "rp08/8_Adamiak_1_rpr", "A"},
    {"rp13/13_solution_0_rpr", "rp13/13_Adamiak_1_rpr", "A"},
    {"rp14_free/14_solution_free_0_rpr", "rp14_free/14_BujnickiPostExp_1_rpr", "A"},
    {"rp15/15_solution_0_rpr", "rp15/15_3dRNAAS2_1_rpr", "AB"},
    {"rp17/17_solution_0_rpr", "rp17/17_Adamiak_1_rpr", "A"},
    {"rp18/18_solution_0_rpr", "rp18/18_3dRNA_1_rpr", "A"},
    {"rp21/21_solution_2_rpr", "rp21/21_3dRNA_1_rpr", "A"},
};

// Loads a structure on first use and keeps it until the process ends, so later benchmarks and
// repeated runs of the same one find it in memory. The references handed out stay valid while more
// entries are added, because the map owns each structure through a pointer and nothing is removed.
const cRNAStructure& Load(const std::string& stem, const std::string& chains) {
    static std::map<std::string, std::unique_ptr<cRNAStructure>> cache;
    // The chains are part of the key, so one file asked for with other chains is a separate entry.
    // If the constructor below throws, the slot stays null and the next call tries again.
    auto& slot = cache[stem + "|" + chains];
    if (!slot) {
        const std::string base = std::string(ZELVANOR_EXAMPLES) + "/puzzles/" + stem;
        slot = std::make_unique<cRNAStructure>(base + ".pdb", base + ".out", chains, "", "");
    }
    return *slot;
}

// The index is not checked: it must lie within kPairs, whose ten entries match the DenseRange(0,
// 9) of both benchmarks below. Change the table and the ranges together.
std::pair<const cRNAStructure*, const cRNAStructure*> PairOf(int index) {
    const tPairSpec& pair = kPairs[index];
    return {&Load(pair.first, pair.chains), &Load(pair.second, pair.chains)};
}

void BM_Superpose(benchmark::State& state) {
    const cRNAStructure& s = Load(kPairs[0].first, kPairs[0].chains);
    const auto& chain = s.ntResidues[0][0];
    std::vector<t3DCoords> points;
    for (const tPdbAtom& atom : chain) points.push_back(atom.coords);
    // Both point sets are the same points, but each correspondence joins two different indices (5
    // with 7, say), so the fit has a real movement to find. The highest index is 12, so the chain
    // must give at least 13 points.
    const std::pair<int, int> correspondence[3] = {{0, 1}, {5, 7}, {11, 12}};
    const tPointSet first{static_cast<int>(points.size()), points.data()};
    const tPointSet second{static_cast<int>(points.size()), points.data()};
    for (auto _ : state) {
        // Passing the input pointer through here on each round keeps the compiler from computing
        // the fit once and reusing it for the whole loop.
        benchmark::DoNotOptimize(first.points);
        const tSuperposition fit = Superpose(first, second, {3, correspondence});
        benchmark::DoNotOptimize(fit);
    }
}
BENCHMARK(BM_Superpose);

// The GSSU pair of the first target with the largest search (largest head product).
void BM_CompareGssuPair(benchmark::State& state) {
    const auto [first, second] = PairOf(static_cast<int>(state.range(0)));
    std::size_t bestI = 0, bestJ = 0, bestWork = 0;
    for (std::size_t i = 0; i < first->gssus.size(); ++i)
        for (std::size_t j = 0; j < second->gssus.size(); ++j) {
            const std::size_t work = first->gssus[i].head.pairs.size() * second->gssus[j].head.pairs.size();
            // Ties keep the earlier pair. If every product is 0 the indices stay at 0 and 0, so
            // each structure needs at least one GSSU.
            if (work > bestWork) {
                bestWork = work;
                bestI = i;
                bestJ = j;
            }
        }
    const tDravexParameters parameters;
    for (auto _ : state) {
        const tSuperpositionResult r =
            CompareGssuPair(*first, first->gssus[bestI], *second, second->gssus[bestJ], parameters, kNoScore);
        benchmark::DoNotOptimize(r.score);
    }
    state.SetLabel(std::string(kPairs[state.range(0)].second));
}
BENCHMARK(BM_CompareGssuPair)->DenseRange(0, 9)->Unit(benchmark::kMicrosecond);

void BM_CompareStructures(benchmark::State& state) {
    const auto [first, second] = PairOf(static_cast<int>(state.range(0)));
    const tDravexParameters parameters;
    // PairOf has already loaded both structures, so only the comparison is timed, here without the
    // extra superposition.
    for (auto _ : state) {
        const tSuperpositionResult r = CompareStructures(*first, *second, parameters, false);
        benchmark::DoNotOptimize(r.score);
    }
    state.SetLabel(std::string(kPairs[state.range(0)].second) + " " + std::to_string(first->GetNtCount()) + "/" +
                   std::to_string(second->GetNtCount()) + " nt");
}
BENCHMARK(BM_CompareStructures)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvanor
