// The assessment metrics as users see them: the score and compare tables, the pairwise JSON
// with --metrics, and the global superposition that --superposed writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/files.hpp"
#include "../support/run_zelvanor.hpp"
#include "base/geometry.hpp"
#include "metrics/tm_score.hpp"

namespace zelvanor {
namespace {

namespace fs = std::filesystem;
using namespace testing_support;
using tJson = nlohmann::ordered_json;

// The runs that use relative puzzles/ paths take this folder as their working directory. Runs that
// pass the scratch directory instead need full paths to reach the examples.
const std::string kExamples = ZELVANOR_EXAMPLES;
// Shared by the runs below, so they differ only in output folder, JSON file and --metrics. The
// trailing space lets further options be appended directly.
const std::string kPairArguments =
    "-p --p-input-pdb1 puzzles/rp01/1_solution_0_rpr.pdb --p-input-3dna1 puzzles/rp01/1_solution_0_rpr.out "
    "--p-input-chain1 AB --p-input-pdb2 puzzles/rp01/1_bujnicki_2_rpr.pdb --p-input-3dna2 "
    "puzzles/rp01/1_bujnicki_2_rpr.out --p-input-chain2 AB --p-output-file-prefix rp01 ";

TEST(MetricOutputs, PairwiseJsonGainsTheMetricsKeyOnlyWithTheFlag) {
    cScratchDir dir;
    const tRun plain = RunZelvanor(kPairArguments + "--p-output-path " + Quoted(dir / "a") + " --json " +
                                       Quoted(dir / "plain.json"),
                                   kExamples, dir.Path());
    ASSERT_EQ(plain.status, 0) << plain.err;
    const tRun withMetrics = RunZelvanor(kPairArguments + "--p-output-path " + Quoted(dir / "b") + " --json " +
                                             Quoted(dir / "metrics.json") + " --metrics",
                                         kExamples, dir.Path());
    ASSERT_EQ(withMetrics.status, 0) << withMetrics.err;
    // The raw text is searched rather than a parsed object, so the key must be absent at every
    // depth, not just at the top level.
    const std::string plainText = ReadFile(dir / "plain.json");
    EXPECT_EQ(plainText.find("\"metrics\""), std::string::npos);
    // The same file but the one key, which comes last.
    tJson json = tJson::parse(ReadFile(dir / "metrics.json"));
    ASSERT_TRUE(json.contains("metrics"));
    // tJson is an ordered_json, so begin() is the first key as written in the file, not the first
    // in alphabetical order.
    EXPECT_EQ(json.items().begin().key(), "task");
    const tJson metrics = json["metrics"];
    // The block was copied out above because the erase removes it here. What remains must be the
    // plain run's output.
    json.erase("metrics");
    // This is a byte-for-byte comparison, so key order, two-space indentation, number format and
    // the final newline all count. A sorting JSON type would reorder the keys and break it.
    EXPECT_EQ(json.dump(2) + "\n", plainText);
    // The figures are those of compare on the same pair with the same base pairs.
    const tRun compare = RunZelvanor("compare --3dna-beside puzzles/rp01/1_solution_0_rpr.pdb "
                                     "puzzles/rp01/1_bujnicki_2_rpr.pdb --json " + Quoted(dir / "c.json"),
                                     kExamples, dir.Path());
    ASSERT_EQ(compare.status, 0) << compare.err;
    const tJson compared = tJson::parse(ReadFile(dir / "c.json"));
    // Both objects are const, so each key has to exist in both: the const operator[] does not
    // insert a missing one.
    for (const char* key : {"rmsd", "rmsd_atoms", "tm_score", "tm_score_model", "lddt", "inf_all", "inf_wc", "inf_nwc",
                            "di", "correspondence", "sequence_identity", "global_superposition"})
        EXPECT_EQ(metrics[key], compared[key]) << key;
    EXPECT_EQ(metrics["residues"], compared["residue_metrics"]);
    // Two different figures share the name "rmsd". The pairwise result's top-level one appears in
    // compare as "pair_rmsd", while compare's own "rmsd" equals the one inside the metrics block.
    // The next check shows that they differ for this pair, so a mix-up could not pass unnoticed.
    EXPECT_EQ(compared["pair_rmsd"], json["rmsd"]);
    EXPECT_NE(compared["rmsd"], json["rmsd"]);

    // Here --json is left out, which must end the run with status 2 and a message naming the
    // option to add.
    const tRun alone = RunZelvanor(kPairArguments + "--p-output-path " + Quoted(dir / "c") + " --metrics", kExamples,
                                   dir.Path());
    EXPECT_EQ(alone.status, 2);
    EXPECT_NE(alone.err.find("'--metrics' adds the metrics to the JSON results; give --json FILE as well"),
              std::string::npos)
        << alone.err;
}

// The first four nucleotides of the rp18 solution: no base pair among them.
std::string FourNucleotides() {
    // PDB columns are fixed: the residue number fills the four characters from offset 22. The
    // chain is not looked at, so this suits a file with a single chain.
    std::string text;
    for (const std::string& line : SplitLines(ReadFile(kExamples + "/puzzles/rp18/18_solution_0_rpr.pdb")))
        if (line.rfind("ATOM", 0) == 0 && std::stoi(line.substr(22, 4)) <= 4) text += line + "\n";
    return text + "END\n";
}

TEST(MetricOutputs, AFigureWithoutValueIsJsonNullAndAnEmptyCell) {
    cScratchDir dir;
    WriteFile(dir / "four.pdb", FourNucleotides());
    // The same file serves as reference and model, so RMSD, TM-score and lDDT take their perfect
    // values and can be compared exactly.
    const tRun run = RunZelvanor("score four.pdb four.pdb --json s.json --tsv s.tsv", dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const tJson row = tJson::parse(ReadFile(dir / "s.json"))["models"][0];
    EXPECT_EQ(row["rmsd"], 0.0);
    EXPECT_EQ(row["tm_score"], 1.0);
    EXPECT_EQ(row["lddt"], 1.0);
    // INF has no value when neither structure has a base pair, and DI, which is RMSD divided by
    // INF, then has none either.
    for (const char* key : {"inf_all", "inf_wc", "inf_nwc", "di"}) EXPECT_TRUE(row[key].is_null()) << key;
    const std::vector<std::string> lines = SplitLines(ReadFile(dir / "s.tsv"));
    ASSERT_GE(lines.size(), 2u);
    // The row has a tab for every column but the first (an empty last cell leaves no text).
    const std::vector<std::string> header = Split(lines[0], '\t');
    std::vector<std::string> cells = Split(lines[1], '\t');
    // Tabs are counted in the raw line because splitting can lose an empty last cell: "a", tab,
    // "b", tab has two tabs and so three columns, even if only two cells come back.
    ASSERT_EQ(std::count(lines[1].begin(), lines[1].end(), '\t') + 1, static_cast<long>(header.size()));
    // Pads the lost cell with an empty string; without it the loop below could read past the end
    // of cells.
    cells.resize(header.size());
    std::map<std::string, std::string> cell;
    for (std::size_t c = 0; c < header.size(); ++c) cell[header[c]] = cells[c];
    EXPECT_EQ(cell.at("inf_all"), "");
    EXPECT_EQ(cell.at("di"), "");
    // A measured zero is written as "0", which keeps it distinct from the empty cell of a figure
    // without value.
    EXPECT_EQ(cell.at("rmsd"), "0");
    EXPECT_EQ(cell.at("correspondence"), "numbering");
}

// C3' atoms of a PDB text by chain and residue number.
std::map<std::string, t3DCoords> C3PrimeAtoms(const std::string& text) {
    // The key is the six characters from offset 21: chain, number right-aligned to four, insertion
    // code, as in "A   7 ". If a key occurs twice, emplace keeps the first atom.
    std::map<std::string, t3DCoords> atoms;
    for (const std::string& line : SplitLines(text))
        if (line.rfind("ATOM", 0) == 0 && line.substr(12, 4) == " C3'")
            atoms.emplace(line.substr(21, 6), t3DCoords{std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)),
                                                        std::stod(line.substr(46, 8))});
    return atoms;
}

TEST(MetricOutputs, SuperposedWritesTheGlobalSuperposition) {
    cScratchDir dir;
    const std::string reference = kExamples + "/puzzles/rp18/18_solution_0_rpr.pdb";
    const std::string model = kExamples + "/puzzles/rp18/18_3dRNA_1_rpr.pdb";
    const tRun run = RunZelvanor("score " + Quoted(reference) + " " + Quoted(model) + " --superposed out --json s.json",
                                 dir.Path());
    ASSERT_EQ(run.status, 0) << run.err;
    const tJson row = tJson::parse(ReadFile(dir / "s.json"))["models"][0];
    // The TM-score of the written model as it lies against the reference: the file's
    // placement is the one of the best TM-score (coordinates rounded to 0.001 A).
    const auto placed = C3PrimeAtoms(ReadFile(dir / "out/18_3dRNA_1_rpr_superposed.pdb"));
    const auto native = C3PrimeAtoms(ReadFile(reference));
    // The length is that of the whole reference, and the sum below is divided by the same count,
    // as the score normalised by the reference requires.
    const double d0 = TmScoreD0(static_cast<int>(native.size()));
    double sum = 0.0;
    // A reference residue the model lacks adds nothing to the sum but still counts in the divisor,
    // so gaps lower the score.
    for (const auto& [key, at] : native) {
        const auto found = placed.find(key);
        if (found == placed.end()) continue;
        const double d = Distance(at, found->second);
        sum += 1.0 / (1.0 + d * d / (d0 * d0));
    }
    EXPECT_NEAR(sum / native.size(), row["tm_score"].get<double>(), 1e-4);
    // The per-residue deviations are distances in that placement.
    const tJson& first = row["residues"][0];
    // Rebuilds the C3PrimeAtoms key from the JSON number: "7" gets three blanks before it and one
    // after for the insertion code. The number must have at most four characters, or the blank
    // count would wrap around.
    const std::string key = "A" + std::string(4 - first["reference"]["number"].get<std::string>().size(), ' ') +
                            first["reference"]["number"].get<std::string>() + " ";
    ASSERT_TRUE(native.count(key) && placed.count(key)) << key;
    EXPECT_NEAR(first["deviation"].get<double>(), Distance(native.at(key), placed.at(key)), 2e-3);
    // Without the metrics the distance's own placement is written, which scores lower here.
    const tRun plain = RunZelvanor("score --no-metrics " + Quoted(reference) + " " + Quoted(model) +
                                       " --superposed plain --tsv p.tsv",
                                   dir.Path());
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(SplitLines(ReadFile(dir / "p.tsv"))[0], "model\trank\tchains\tnucleotides\tdistance\tp_value\tpsi\tpid\terror");
    const auto own = C3PrimeAtoms(ReadFile(dir / "plain/18_3dRNA_1_rpr_superposed.pdb"));
    double ownSum = 0.0;
    for (const auto& [k, at] : native) {
        // at() throws if a residue is absent, so this loop relies on the model having a C3' atom
        // for every reference residue.
        const double d = Distance(at, own.at(k));
        ownSum += 1.0 / (1.0 + d * d / (d0 * d0));
    }
    // The margin of 1e-3 is ten times the rounding tolerance used above, so rounded coordinates
    // alone cannot account for the difference.
    EXPECT_LT(ownSum / native.size(), row["tm_score"].get<double>() - 1e-3);
}

}  // namespace
}  // namespace zelvanor
