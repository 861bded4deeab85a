// The built-in base-pair annotation: a 126-nucleotide native (RNA-Puzzles 4) and the
// 1533-nucleotide 16S rRNA of 4YBB, from reading the PDB text to the printed block.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "annotate/base_pair_annotation.hpp"

namespace zelvanor {
namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The file is read once; the benchmark parses the text from memory.
void Annotate(benchmark::State& state, const std::string& path) {
    const std::string text = ReadText(path);
    for (auto _ : state) {
        std::istringstream in(text);
        benchmark::DoNotOptimize(AnnotateBasePairs(in));
    }
}

BENCHMARK_CAPTURE(Annotate, rp04_solution_126nt, std::string(ZELVANOR_EXAMPLES) + "/puzzles/rp04/4_solution_0_rpr.pdb")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Annotate, rRNA_16S_4ybb_1533nt, std::string(ZELVANOR_BENCH_DATA) + "/large/4ybb_16S_rRNA_chainA.pdb")
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvanor
