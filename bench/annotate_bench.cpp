// The built-in base-pair annotation: a 126-nucleotide native (RNA-Puzzles 4) and the
// 1533-nucleotide 16S rRNA of 4YBB, from reading the PDB text to the printed block; and the
// hydrogen-bond matching of residues far larger than any nucleotide, whose work must stay
// bounded.
#include <benchmark/benchmark.h>

#include <cstdio>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "annotate/base_pair_annotation.hpp"
#include "annotate/hydrogen_bonds.hpp"
#include "annotate/standard_bases.hpp"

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

// Two residues of `count` oxygen atoms each, all within 4 A of each other (points of a 0.3 A
// grid in a cube of 1.5 A edge): count squared contacts, the most a residue taken as a
// nucleotide (500 atoms) can give.
void HydrogenBondsOfCrowdedResidues(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    tAnnotationResidue one, two;
    for (int a = 0; a < count; ++a) {
        tAnnotationAtom atom;
        atom.name = " O2 ";
        atom.element = "O";
        atom.position = {0.3 * (a % 6), 0.3 * (a / 6 % 6), 0.3 * (a / 36 % 6)};
        one.atoms.push_back(atom);
        atom.position.x += 0.1;
        two.atoms.push_back(atom);
    }
    for (auto _ : state) benchmark::DoNotOptimize(FindHydrogenBonds(one, 'G', two, 'C'));
    state.SetComplexityN(static_cast<long long>(count) * count);
}
BENCHMARK(HydrogenBondsOfCrowdedResidues)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond)->Complexity();

// A guanine-cytosine pair in Watson-Crick geometry whose guanine has 100,000 more oxygen atoms
// around the cytosine's N3 (an 8 MB file): the residue is too large to be taken as a nucleotide,
// and the annotation ends in about the time of reading it.
void AnnotateResidueOfManyAtoms(benchmark::State& state) {
    std::string text;
    char line[96];
    const auto add = [&](const char* name, const char* residue, int number, const t3DCoords& p) {
        std::snprintf(line, sizeof line, "ATOM      1 %-4s %3s A%4d    %8.3f%8.3f%8.3f  1.00  0.00\n", name, residue,
                      number, p.x, p.y, p.z);
        text += line;
    };
    for (const char* name : {" C1'", " N9 ", " C8 ", " N7 ", " C5 ", " C6 ", " O6 ", " N1 ", " C2 ", " N2 ", " N3 ", " C4 "})
        add(name, "  G", 1, *StandardAtom('G', name));
    const t3DCoords n3 = *StandardAtom('C', " N3 ");
    for (int a = 0; a < 100000; ++a)
        add(" O1 ", "  G", 1, {n3.x + 0.001 * (a % 1000), -n3.y + 1.5, -n3.z});
    // The partner: the same origin, y and z reversed.
    for (const char* name : {" C1'", " N1 ", " C2 ", " O2 ", " N3 ", " C4 ", " N4 ", " C5 ", " C6 "}) {
        const t3DCoords p = *StandardAtom('C', name);
        add(name, "  C", 2, {p.x, -p.y, -p.z});
    }
    for (auto _ : state) {
        std::istringstream in(text);
        benchmark::DoNotOptimize(AnnotateBasePairs(in));
    }
}
BENCHMARK(AnnotateResidueOfManyAtoms)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zelvanor
