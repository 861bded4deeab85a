// Loading a structure from its PDB file and 3DNA output (reading both, selecting the chains,
// filing the base pairs, extracting the GSSUs): a 126-nucleotide native (RNA-Puzzles 4) and the
// 1533-nucleotide 16S rRNA of 4YBB, whose 3DNA output lists 601 base pairs.
#include <benchmark/benchmark.h>

#include <string>

#include "model/rna_structure.hpp"

namespace zelvanor {
namespace {

void LoadStructure(benchmark::State& state, const std::string& stem) {
    for (auto _ : state) {
        const cRNAStructure structure(stem + ".pdb", stem + ".out", "A", "", "");
        benchmark::DoNotOptimize(structure.gssus.data());
    }
}

BENCHMARK_CAPTURE(LoadStructure, rp04_solution_126nt, std::string(ZELVANOR_EXAMPLES) + "/puzzles/rp04/4_solution_0_rpr")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LoadStructure, rRNA_16S_4ybb_1533nt,
                  std::string(ZELVANOR_BENCH_DATA) + "/large/4ybb_16S_rRNA_chainA")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvanor
