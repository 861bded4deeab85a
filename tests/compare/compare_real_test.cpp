// Comparisons of the bundled RNA-Puzzles structures against the golden figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../support/golden_pairs.hpp"
#include "compare/compare_structures.hpp"
#include "compare/comparison_job.hpp"
#include "compare/finish_comparison.hpp"
#include "compare/gssu_match.hpp"

namespace zelvanor {
namespace {

const std::string kExamples = ZELVANOR_EXAMPLES;

// Relies on the annotation lying beside the coordinates under the same stem:
// "1_solution_0_rpr.pdb" gives "1_solution_0_rpr.out".
std::string DnaPath(const std::string& pdbPath) {
    return std::filesystem::path(pdbPath).replace_extension(".out").string();
}

// Loads each (path, chains) once for the whole test program.
const cRNAStructure& Load(const std::string& relativePath, const std::string& chains) {
    // The structures live until the program ends, so the returned references stay valid across
    // tests. The map has no lock; calls must come from one thread at a time.
    static std::map<std::string, std::unique_ptr<cRNAStructure>> cache;
    // The chains are part of the key because the same file read with another chain selection is
    // another structure.
    const std::string key = relativePath + "|" + chains;
    auto& slot = cache[key];
    // If the constructor throws, the slot stays null and the next call for the same key tries the
    // load again.
    if (!slot) {
        const std::string path = kExamples + "/" + relativePath;
        slot = std::make_unique<cRNAStructure>(path, DnaPath(path), chains, "", "");
    }
    return *slot;
}

struct tGoldenPair {
    std::string pdb1, chains1, pdb2, chains2;
    bool extra = false;
    double score = 0.0;
    std::string alignedGssus;  // 1-based "a-b" items joined by ";"
    // Nine numbers, row after row: item i belongs to row i / 3 and column i % 3, so item 5 is row
    // 1, column 2.
    std::vector<double> rotation;
    std::vector<double> translation;
};

// std::stod throws on an item that does not begin with a number, so a damaged field ends the test
// instead of being taken as zero.
std::vector<double> Numbers(const std::string& text) {
    std::vector<double> values;
    for (const std::string& item : testing_support::Split(text, ',')) values.push_back(std::stod(item));
    return values;
}

std::vector<tGoldenPair> GoldenPairs() {
    std::vector<tGoldenPair> pairs;
    for (const testing_support::tGoldenRow& row : testing_support::ReadGoldenPairs()) {
        tGoldenPair p;
        p.pdb1 = row.at("pdb1");
        p.chains1 = row.at("chains1");
        p.pdb2 = row.at("pdb2");
        p.chains2 = row.at("chains2");
        p.extra = row.at("extra_superposition") == "1";
        p.score = std::stod(row.at("score"));
        p.alignedGssus = row.at("aligned_GSSUs");
        p.rotation = Numbers(row.at("rotation"));
        p.translation = Numbers(row.at("translation"));
        pairs.push_back(p);
    }
    return pairs;
}

// The result counts GSSUs from 0 and the golden file from 1, hence the added ones: pairs (0,0) and
// (1,2) become "1-1;2-3". The order of the pairs is part of the text, and no pairs give an empty
// string.
std::string AlignedText(const tSuperpositionResult& result) {
    std::string text;
    for (const auto& [a, b] : result.alignedGssus) {
        if (!text.empty()) text += ";";
        text += std::to_string(a + 1) + "-" + std::to_string(b + 1);
    }
    return text;
}

TEST(CompareRealData, GoldenPairsReproduce) {
    const std::vector<tGoldenPair> golden = GoldenPairs();
    // Guards against a short or empty golden file, with which the loop would pass without
    // comparing much.
    ASSERT_EQ(golden.size(), 170u);
    for (const tGoldenPair& g : golden) {
        SCOPED_TRACE(g.pdb1 + " vs " + g.pdb2 + (g.extra ? " (extra)" : ""));
        const tSuperpositionResult r =
            CompareStructures(Load(g.pdb1, g.chains1), Load(g.pdb2, g.chains2), tDravexParameters{}, g.extra);
        // The tolerance scales with the golden score: a score of 5 may be off by 5e-9, and a score
        // of 0 must be met exactly.
        EXPECT_NEAR(r.score, g.score, 1e-9 * std::abs(g.score));
        EXPECT_EQ(AlignedText(r), g.alignedGssus);
        // Must stop the test on a wrong count, since the next line reads nine items without a
        // check.
        ASSERT_EQ(g.rotation.size(), 9u);
        for (int i = 0; i < 9; ++i) EXPECT_NEAR(r.rotation[i / 3][i % 3], g.rotation[i], 1e-6);
        ASSERT_EQ(g.translation.size(), 3u);
        EXPECT_NEAR(r.translation.x, g.translation[0], 1e-5);
        EXPECT_NEAR(r.translation.y, g.translation[1], 1e-5);
        EXPECT_NEAR(r.translation.z, g.translation[2], 1e-5);
    }
}

// Every number of a result in hexadecimal floating point, so that two runs agree on the text
// exactly when they agree bit for bit.
std::string Hex(double value) {
    // The longest finite text, such as "-0x1.fffffffffffffp+1023", has 24 characters, so 40 leaves
    // room to spare.
    char text[40];
    std::snprintf(text, sizeof text, "%a", value);
    return text;
}

// Writes the figures in a fixed order with bars between the groups, so a value moving from one
// list to the next changes the text. Called without nearest-neighbour sets, the line ends in the
// sizes "0,0" and the untouched start value of the digest.
std::string ExactText(const tSuperpositionResult& r, const tNearestNeighbourSets& nearest = {}) {
    std::string text = Hex(r.score);
    for (const auto& row : r.rotation)
        for (const double value : row) text += " " + Hex(value);
    text += " " + Hex(r.translation.x) + " " + Hex(r.translation.y) + " " + Hex(r.translation.z);
    text += " |";
    for (const auto& [a, b] : r.alignedGssus) text += " " + std::to_string(a) + "-" + std::to_string(b);
    text += " |";
    for (const double value : r.gssuPairScores) text += " " + Hex(value);
    text += " |";
    for (const double value : r.rotationPenalties) text += " " + Hex(value);
    text += " |";
    for (const tTripletPair& pair : r.triplet)
        text += " " + std::to_string(pair.first.residueIndex) + "," + std::to_string(pair.second.residueIndex);
    // The nearest-neighbour distances (two per nucleotide) enter as one digest of their bits.
    std::uint64_t digest = 14695981039346656037ull;
    // Each step mixes the next distance into the digest so far, so the order of the nucleotides
    // counts as well as their distances. The product wraps modulo 2^64, which is well defined for
    // unsigned integers.
    for (const auto& set : nearest)
        for (const tNearestNeighbour& nn : set) {
            std::uint64_t bits;
            // Copying the bytes is the defined way to see a double's bits, and it tells 0.0 from
            // -0.0, which == does not.
            std::memcpy(&bits, &nn.distance, sizeof bits);
            digest = (digest ^ bits) * 1099511628211ull;
        }
    char digestText[20];
    // Sixteen hexadecimal digits and the terminator fit in 20 characters; the leading zeros keep
    // the width constant.
    std::snprintf(digestText, sizeof digestText, "%016llx", static_cast<unsigned long long>(digest));
    return text + " | " + std::to_string(nearest[0].size()) + "," + std::to_string(nearest[1].size()) + " " +
           digestText;
}

// Each golden pair's finished result, then every GSSU pair result its search computed.
std::vector<std::string> ExactFigures() {
    // Each pair gives a heading line, a line for the finished result and one line for each entry
    // of pairResults. The recorded file is compared line by line, so a change in the order or
    // number of these lines is a difference too.
    std::vector<std::string> lines;
    for (const tGoldenPair& g : GoldenPairs()) {
        const cRNAStructure& first = Load(g.pdb1, g.chains1);
        const cRNAStructure& second = Load(g.pdb2, g.chains2);
        lines.push_back(g.pdb1 + " " + g.pdb2 + (g.extra ? " extra" : ""));
        const tSuperpositionResult finished = CompareStructures(first, second, tDravexParameters{}, g.extra);
        lines.push_back(ExactText(finished, NearestNeighbourSets(first, second, finished)));
        tComparisonJob job(&first, &second, "", "", tDravexParameters{}, true);
        for (const auto& [cell, result] : job.pairResults)
            lines.push_back(std::to_string(cell.first) + "," + std::to_string(cell.second) + " " + ExactText(result));
    }
    return lines;
}

// The figures written before the comparison engine was last reworked; any change of a bit in a
// score, rotation, translation or nearest-neighbour distance shows here. On a difference the
// figures of this build are written to exact_figures.actual in the working directory.
TEST(CompareRealData, GoldenPairsAreBitIdenticalToTheRecordedFigures) {
    std::ifstream in(std::string(ZELVANOR_TEST_DATA) + "/expected/exact/pairs.hex");
    // Without this stop, a file that cannot be opened would be read as an empty list of figures.
    ASSERT_TRUE(in.good());
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);) expected.push_back(line);
    const std::vector<std::string> actual = ExactFigures();
    // The file is written before the assertions because a failing ASSERT leaves the test at once.
    if (actual != expected) {
        std::ofstream out("exact_figures.actual");
        for (const std::string& line : actual) out << line << "\n";
    }
    ASSERT_EQ(actual.size(), expected.size());
    // Stops at the first difference, since one extra or lost line would make the following ones
    // differ as well. The number shown counts from 1, as a text editor does.
    for (std::size_t i = 0; i < actual.size(); ++i) ASSERT_EQ(actual[i], expected[i]) << "line " << i + 1;
}

// Every comparison of a native with one of its models, with both structures annotated by the
// built-in annotation instead of their 3DNA files, gives the same figures to the last bit.
TEST(CompareRealData, BuiltInAnnotationGivesIdenticalFigures) {
    // Kept apart from the cache in Load, which holds the same paths and chains annotated from
    // their .out files; sharing it would compare those structures with themselves.
    std::map<std::string, std::unique_ptr<cRNAStructure>> builtIn;
    const auto load = [&](const std::string& path, const std::string& chains) -> const cRNAStructure& {
        auto& slot = builtIn[path + "|" + chains];
        if (!slot) slot = std::make_unique<cRNAStructure>(kExamples + "/" + path, "-", chains, "", "");
        return *slot;
    };
    int compared = 0;
    for (const tGoldenPair& g : GoldenPairs()) {
        const bool solution1 = g.pdb1.find("solution") != std::string::npos;
        const bool solution2 = g.pdb2.find("solution") != std::string::npos;
        // Equal flags mean two natives or two models, and such pairs are passed over. Of the 170
        // golden pairs 80 remain, and the count after the loop shows that the filter still finds
        // them.
        if (solution1 == solution2) continue;
        SCOPED_TRACE(g.pdb1 + " vs " + g.pdb2 + (g.extra ? " (extra)" : ""));
        const tSuperpositionResult expected =
            CompareStructures(Load(g.pdb1, g.chains1), Load(g.pdb2, g.chains2), tDravexParameters{}, g.extra);
        const tSuperpositionResult r =
            CompareStructures(load(g.pdb1, g.chains1), load(g.pdb2, g.chains2), tDravexParameters{}, g.extra);
        // Compares with plain equality instead of a tolerance, because the annotation source must
        // not influence the arithmetic.
        EXPECT_EQ(r.score, expected.score);
        EXPECT_EQ(AlignedText(r), AlignedText(expected));
        EXPECT_EQ(r.rotation, expected.rotation);
        EXPECT_EQ(r.translation, expected.translation);
        ++compared;
    }
    EXPECT_EQ(compared, 80);
}

// Looks exactly one directory below "puzzles". Paths are made relative to kExamples because Load
// puts that prefix in front again, and they are sorted because directory iteration has no
// specified order.
std::vector<std::string> BundledStructures() {
    std::vector<std::string> paths;
    for (const auto& target : std::filesystem::directory_iterator(kExamples + "/puzzles")) {
        if (!target.is_directory()) continue;
        for (const auto& file : std::filesystem::directory_iterator(target.path()))
            if (file.path().extension() == ".pdb")
                paths.push_back(std::filesystem::relative(file.path(), kExamples).string());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST(CompareRealData, EveryStructureMatchesItself) {
    const std::vector<std::string> paths = BundledStructures();
    ASSERT_EQ(paths.size(), 50u);
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        const cRNAStructure& s = Load(path, "");
        const tSuperpositionResult r = CompareStructures(s, s, tDravexParameters{}, false);
        EXPECT_LT(r.score, 1e-9);
        // Placing a structure on itself must give the identity rotation and no shift, up to
        // rounding.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) EXPECT_NEAR(r.rotation[i][j], i == j ? 1.0 : 0.0, 1e-9);
        EXPECT_NEAR(r.translation.x, 0.0, 1e-7);
        EXPECT_NEAR(r.translation.y, 0.0, 1e-7);
        EXPECT_NEAR(r.translation.z, 0.0, 1e-7);
        // The placement maps every nucleotide onto itself.
        const tNearestNeighbourSets nearest = NearestNeighbourSets(s, s, r);
        // The first set must have one entry for each nucleotide; otherwise the loop below could
        // pass over some of them unnoticed.
        ASSERT_EQ(nearest[0].size(), static_cast<std::size_t>(s.GetNtCount()));
        for (const tNearestNeighbour& nn : nearest[0]) {
            EXPECT_EQ(nn.names.first, nn.names.second);
            // The limit is wider than that of the rotation because errors grow with the
            // coordinates: 1e-9 in a rotation element moves an atom at 100 angstroms by about
            // 1e-7.
            EXPECT_LT(nn.distance, 1e-6);
        }
    }
}

}  // namespace
}  // namespace zelvanor
