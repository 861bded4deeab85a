/*
 * Exercises averaging of RNA structures by repeated pairwise merging, from the choice of the next
 * pair to the finished average. Small hand-made matrices go straight to the pair selection, the
 * distance update and the statistics. Tests on real structures go through Build, which creates a
 * builder for an algorithm code, runs it with a recording console and packs result, console text
 * and merge figures into a tRun. The golden tests compare such a run with stored JSON and text
 * files, and the thread tests compare a one-thread run with a two-thread run. Loaded sets are
 * shared between tests and handed out as const references, so no test may depend on changing one.
 */
#include "base/parallel_for.hpp"
#include "average/multi_align.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <map>
#include <tuple>
#include <sstream>


#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>
#include <gtest/gtest.h>

#include "average/builder_settings.hpp"
#include "../support/example_sets.hpp"
#include "../support/plain_set.hpp"
#include "report/average_console.hpp"
#include "base/message_error.hpp"

namespace zelvanor {
namespace {

using Matrix = std::vector<std::vector<double>>;

// The expected pairs agree with the neighbour-joining value Q(p,q) = (n-2)*d(p,q) - row(p) -
// row(q), where row is the sum of a matrix row. Both (p,q) and (q,p) are candidates because the
// matrix need not be symmetric.
TEST(SelectPair, TakesTheSmallestQInRowMajorOrderKeepingTheFirstOfTies) {
    struct Case {
        const char* what;
        Matrix d;
        std::pair<int, int> expected;
    };
    // Second case traced: n is 3 and the row sums are 2, 0, 0. Q(0,1) = 1-2 = -1, while Q(1,0) and
    // Q(2,0) are both 0-2 = -2, so the earlier row wins. In the fourth case the row sums are 0, 1,
    // 1 and Q(2,1) = 0-1-1 = -2 is the single minimum, which gives a pair with p above q.
    const Case cases[] = {
        {"all equal: the first pair", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {0, 1}},
        {"(1,0) ties with (2,0) and comes first", {{0, 1, 1}, {0, 0, 0}, {0, 0, 0}}, {1, 0}},
        {"(0,2) ties with (1,0) and comes first", {{0, 2, 0}, {0, 0, 1}, {1, 0, 0}}, {0, 2}},
        {"asymmetric: p may exceed q", {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}}, {2, 1}},
        {"the diagonal counts in the row sums", {{0, 2, 2, 2}, {2, 9, 2, 2}, {2, 2, 0, 2}, {2, 2, 2, 0}}, {0, 1}},
        {"two structures", {{0, 3}, {4, 0}}, {0, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(SelectPair(c.d), c.expected) << c.what;
}

// The fallback (0,1) is a usable off-diagonal pair for two or more structures, so a builder can go
// on merging even when the matrix offers nothing to choose by.
TEST(SelectPair, TheFirstPairWhenNoQValueIsBelowTheNoResultScore) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(SelectPair(Matrix(4, std::vector<double>(4, kNoScore))), std::make_pair(0, 1));
    // Every ordered comparison with NaN is false, so a search for a smaller value never accepts
    // such an entry and the fallback has to stand.
    EXPECT_EQ(SelectPair(Matrix(3, std::vector<double>(3, nan))), std::make_pair(0, 1));
    // One comparison found nothing: its Q is infinite and it is passed over.
    EXPECT_EQ(SelectPair(Matrix{{0, kNoScore, 1}, {1, 0, 1}, {1, 1, 0}}), std::make_pair(0, 2));
    EXPECT_EQ(SelectPair(Matrix{{0, inf}, {inf, 0}}), std::make_pair(0, 1));
}

// The merged pair's distances must come from the matrix as it was before the two removals. The
// entries 10*i+j+1 differ by position and are not symmetric, so a wrong index or a swapped row and
// column shows up: s[1][0] is 11 but s[0][1] is 2.
TEST(NeighbourJoiningUpdate, UsesTheSnapshotIndicesOfTheMergedPairAndOfTheOthers) {
    Matrix s(5, std::vector<double>(5));
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j) s[i][j] = i == j ? 0.25 : 10 * i + j + 1;
    // The copy d is shrunk and extended while s keeps the former indices, which
    // AppendMergedDistances needs to find rows p and q.
    Matrix d = s;
    const int p = 1, q = 3;
    RemoveRowAndColumn(d, p);
    // Removing index 1 moves everything behind it down by one, so the former index 3 is now 2.
    // This works because p is below q; with p above q no shift would apply to q.
    RemoveRowAndColumn(d, q - 1);
    ASSERT_EQ(d, (Matrix{{s[0][0], s[0][2], s[0][4]}, {s[2][0], s[2][2], s[2][4]}, {s[4][0], s[4][2], s[4][4]}}));
    AppendMergedDistances(d, s, p, q);

    ASSERT_EQ(d.size(), 4u);
    // Position r of the shrunk matrix stands for this index in s, as 1 and 3 are gone.
    const int formerIndex[] = {0, 2, 4};
    for (int r = 0; r < 3; ++r) {
        const int k = formerIndex[r];
        // For k = 0 this is |11 + 31 - 14| / 2 = 14, for k = 2 it is 16 and for k = 4 it is 18.
        // The value goes into the new last column and the new last row alike, so the added entries
        // are symmetric even though s is not.
        const double expected = std::fabs(s[1][k] + s[3][k] - s[1][3]) / 2;
        ASSERT_EQ(d[r].size(), 4u);
        EXPECT_EQ(d[r][3], expected) << k;
        EXPECT_EQ(d[3][r], expected) << k;
    }
    // Written without the absolute value, since (15 + 35 - 14) / 2 = 18 is positive anyway.
    EXPECT_EQ(d[3][2], (s[1][4] + s[3][4] - s[1][3]) / 2);
    EXPECT_EQ(d[3][3], 0.0);
    // An entry between two structures that were not merged keeps its value, here 25, and only
    // changes position.
    EXPECT_EQ(d[1][2], s[2][4]);
}

// For 1, 2, 3 the squared deviations are 1, 0, 1 and their sum is divided by the count 3, not by
// 2. Dividing by the count also gives a single value the deviation 0, where a sample deviation
// would divide by zero.
TEST(MAResultStatistics, MeanAndPopulationDeviation) {
    const std::vector<double> values = {1, 2, 3};
    const double mean = MeanOf(values);
    EXPECT_EQ(mean, 2.0);
    EXPECT_DOUBLE_EQ(PopulationDeviation(values, mean), std::sqrt(2.0 / 3.0));
    EXPECT_EQ(PopulationDeviation({4.0}, 4.0), 0.0);
}

// Structures without GSSUs cannot be compared, so no merged structure stands for its parents
// and every merge keeps its first parent: the average is a copy of the first input.
TEST(StandardBuilder, AMergeThatStandsForNoParentKeepsTheFirstParent) {
    const cStructureSet set = testing_support::PlainSet(4);
    cBuildObserver silent;
    const MAResult result = CreateMultiAlign(0, &set, tBuilderSettings{}, silent)->Run();
    // The order follows from taking the first pair each time and putting its result last: 0,1,2,3
    // becomes 2,3,(0-1), then (0-1),(2-3), and then the final merge.
    EXPECT_EQ(result.mergeOrder, "((0-1)-(2-3))");
    EXPECT_EQ(result.average.ntResidues, set.Structure(0).ntResidues);
}

// Codes other than 1 and 2 select the standard variant, checked with 7 and -1. The set is empty,
// so creating a builder must not need any structure; only Run does.
TEST(CreateMultiAlign, PicksTheVariantThatTheConsoleAnnounces) {
    const cStructureSet set;
    struct Case {
        int algorithm;
        const char* message;
        int variant;
    };
    const Case cases[] = {
        {0, "Using the standard NJ algorithm...\n", 0}, {1, "NJ - recalculate\n", 1},
        {2, "NJ, recalculate if necessary\n", 2},      {7, "Using the standard NJ algorithm...\n", 0},
        {-1, "Using the standard NJ algorithm...\n", 0},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        cAverageConsole console(out, err, c.algorithm);
        // The announcement comes from the console and not from the builder. As out is read after
        // the creation, the check also shows that creating a builder adds nothing to this text.
        console.AnnounceBuilder();
        ::testing::internal::CaptureStdout();
        const std::unique_ptr<MultiAlign> builder = CreateMultiAlign(c.algorithm, &set, tBuilderSettings{}, console);
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << c.algorithm;
        EXPECT_EQ(out.str(), c.message) << c.algorithm;
        // A null pointer or an unrelated type ends as -1, which matches no expected variant and
        // fails the check.
        const int variant = dynamic_cast<MultiAlignImpl0*>(builder.get())   ? 0
                            : dynamic_cast<MultiAlignImpl1*>(builder.get()) ? 1
                            : dynamic_cast<MultiAlignImpl2*>(builder.get()) ? 2
                                                                            : -1;
        EXPECT_EQ(variant, c.variant) << c.algorithm;
    }
}

// Line ends are dropped and a final newline yields no extra empty line, but blank lines inside the
// text are kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The rp21 list (a native and four models of 41 nucleotides), loaded once.
class Rp21 : public testing_support::cLoadedListTest<testing_support::kRp21> {
protected:

    // What one builder run leaves for the checks. The values are copied out, because the console
    // and its streams end with Build.
    struct tRun {
        MAResult result;
        std::string console;
        int mergeCount = 0;
        double mergedDistanceSum = 0.0;
    };

    // The average task's console, also keeping the merge count and the mean merged distance
    // it is told.
    class cRecordingConsole : public cAverageConsole {
    public:
        using cAverageConsole::cAverageConsole;
        // Keeps the latest count reported, not a sum of calls, and then passes the call on so that
        // the console text stays that of the plain console.
        void MergeStepDone(int done) override {
            mergeCount = done;
            cAverageConsole::MergeStepDone(done);
        }
        // The builder reports a mean; Build turns it back into a sum. If this is never called, the
        // mean stays 0 and so does that sum.
        void AverageMerged(const std::string& mergeOrder, double meanMergedDistance) override {
            meanMerged = meanMergedDistance;
            cAverageConsole::AverageMerged(mergeOrder, meanMergedDistance);
        }
        int mergeCount = 0;
        double meanMerged = 0.0;
    };

    // The builder run with the average task's console, which shows what it tells.
    static tRun Build(int algorithm, const cStructureSet& set) {
        // GoogleTest allows one stdout capture at a time, so Build must not be called while a test
        // is capturing stdout itself.
        tRun run;
        std::ostringstream out, err;
        cRecordingConsole console(out, err, algorithm);
        console.AnnounceBuilder();
        ::testing::internal::CaptureStdout();
        std::unique_ptr<MultiAlign> builder = CreateMultiAlign(algorithm, &set, tBuilderSettings{}, console);
        run.result = builder->Run();
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), "") << "the builder itself prints nothing";
        run.console = out.str();
        run.mergeCount = console.mergeCount;
        // Undoes the division by the merge count, because the golden files store the sum. The
        // result can differ from the original sum in the last bits, so it is compared with a
        // tolerance.
        run.mergedDistanceSum = console.meanMerged * console.mergeCount;
        return run;
    }

    // Returns the merge names in console order: the line "Matching: (0-1)" gives "(0-1)", as the
    // prefix is 10 characters long. Searching with rfind from position 0 accepts the prefix only
    // at the start of a line.
    static std::vector<std::string> Matchings(const std::string& console) {
        std::vector<std::string> names;
        for (const auto& line : Lines(console))
            if (line.rfind("Matching: ", 0) == 0) names.push_back(line.substr(10));
        return names;
    }
};

// Creation stands outside the try block, so the error has to come from Run; one thrown by
// CreateMultiAlign would escape the catch and fail the test.
TEST_F(Rp21, FewerThanTwoStructuresEndEveryBuilder) {
    const cStructureSet one = testing_support::Subset(*set_, {0});
    const cStructureSet none;
    for (int algorithm : {0, 1, 2})
        for (const cStructureSet* set : {&one, &none}) {
            ::testing::internal::CaptureStdout();
            cBuildObserver silent;
            auto builder = CreateMultiAlign(algorithm, set, tBuilderSettings{}, silent);
            try {
                builder->Run();
                ADD_FAILURE() << "no error for algorithm " << algorithm;
            } catch (const cMessageError& error) {
                EXPECT_EQ(std::string(error.what()), kTooFewStructures);
                EXPECT_FALSE(error.IsFixed());
            }
            ::testing::internal::GetCapturedStdout();
        }
}

// Both orders of a pair and the diagonal are read, since Job(i, j) and Job(j, i) may differ. Exact
// equality holds because the scores are taken over without arithmetic.
TEST_F(Rp21, NJMatrixReadsTheJobScores) {
    const cStructureSet two = testing_support::Subset(*set_, {0, 4});
    cDistanceMatrix matrix(two, tBuilderSettings{});
    const cNJMatrix nj(matrix);
    ASSERT_EQ(nj.Values().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(nj.Values()[i].size(), 2u);
        for (int j = 0; j < 2; ++j) EXPECT_EQ(nj.Values()[i][j], matrix.Job(i, j).best.score);
    }
}

TEST_F(Rp21, TwoInputsMergeOnceAndScoreThatPair) {
    const cStructureSet two = testing_support::Subset(*set_, {0, 4});
    tComparisonJob job(&two.Structure(0), &two.Structure(1), "0", "1", tDravexParameters{}, true);
    std::ostringstream expected;
    // Formatted with the stream's default precision, as the comparison is on text. The search
    // below needs this to be a whole console line, not part of one.
    expected << "score: " << job.best.score;
    for (int algorithm : {1, 2}) {
        const tRun run = Build(algorithm, two);
        EXPECT_EQ(run.mergeCount, 1);
        EXPECT_EQ(Matchings(run.console).size(), 1u) << run.console;
        const auto lines = Lines(run.console);
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected.str()), lines.end()) << run.console;
        // There is one distance per input structure, not one per merge.
        EXPECT_EQ(run.result.distances.size(), 2u);
    }
    const tRun standard = Build(0, two);
    EXPECT_EQ(standard.mergeCount, 1);
    EXPECT_NE(standard.console.find("NJ mergiging ( 2 structures) to merge: ("), std::string::npos);
}

TEST_F(Rp21, RecalculatingBuilderWithThreeInputsPairsTheMergedStructureWithTheRest) {
    // The subset renumbers its structures, so inputs 1, 2, 3 of the list appear as 0, 1, 2 in the
    // names.
    const tRun run = Build(1, testing_support::Subset(*set_, {1, 2, 3}));
    const auto names = Matchings(run.console);
    ASSERT_EQ(names.size(), 2u) << run.console;
    EXPECT_EQ(run.mergeCount, 2);
    // The second merge joins the first merge's structure with the input left over.
    std::string rest;
    // Finds the index missing from the first merge: with "(0-2)" the rest is "1" and the second
    // name must be "((0-2)-1)" or "(1-(0-2))". A plain text search is enough because the indices
    // are single digits.
    for (const char* index : {"0", "1", "2"})
        if (names[0].find(index) == std::string::npos) rest = index;
    EXPECT_TRUE(names[1] == "(" + names[0] + "-" + rest + ")" || names[1] == "(" + rest + "-" + names[0] + ")")
        << names[1];
    EXPECT_NE(run.console.find("the sequence: " + names[1] + "\n"), std::string::npos);
    EXPECT_NE(run.console.find("mean     : "), std::string::npos);
}

// With first merges "(0-3)" and "(1-2)" the third must join exactly these two, in either order. A
// builder that added the inputs one at a time would give a third name nested three deep.
TEST_F(Rp21, PassBuilderWithFourInputsMergesTwoPairsThenTheirResults) {
    const tRun run = Build(2, testing_support::Subset(*set_, {0, 1, 2, 3}));
    const auto names = Matchings(run.console);
    ASSERT_EQ(names.size(), 3u) << run.console;
    EXPECT_TRUE(names[2] == "(" + names[0] + "-" + names[1] + ")" || names[2] == "(" + names[1] + "-" + names[0] + ")")
        << names[2];
    EXPECT_EQ(run.mergeCount, 3);
    EXPECT_EQ(run.console.find("mean"), std::string::npos) << "the pass builder prints no mean";
}

// Golden figures of every bundled list for each builder.
class GoldenAverage : public Rp21, public ::testing::WithParamInterface<std::tuple<const char*, const char*>> {
protected:
    // Loads a list on first use and keeps it for the rest of the process, so that the algorithms
    // and both test classes share one copy. The unique_ptr keeps the returned reference valid
    // while the map grows. If loading throws, the slot stays empty and the next call tries again.
    static const cStructureSet& LoadList(const std::string& list) {
        if (list == "rp21") return *set_;
        static std::map<std::string, std::unique_ptr<cStructureSet>> loaded;
        auto& slot = loaded[list];
        if (!slot) {
            slot = std::make_unique<cStructureSet>(testing_support::LoadedSet(
                list == kRrna16S ? Rrna16SEntries() : testing_support::ExampleEntries(list)));
        }
        return *slot;
    }

    // The 16S rRNA of 4YBB and a perturbed copy of it, nucleotides 1-400 of each. Their merge
    // has 20 GSSUs and 16 GSSU pairs, so its loops over GSSUs (grain 10) and over GSSU pairs
    // (grain 4) split into several ranges; the largest merge of the bundled puzzle lists has 8
    // GSSUs and 5 pairs and runs each loop as one range.
    static constexpr const char* kRrna16S = "rrna16s_1_400";
    // Each stem names a .pdb and a .out file in the same directory. The range cuts both structures
    // to the same 400 nucleotides.
    static std::vector<tStructureLinks> Rrna16SEntries() {
        const std::string large = ZELVANOR_LARGE_STRUCTURES;
        std::vector<tStructureLinks> entries;
        for (const char* stem : {"4ybb_16S_rRNA_chainA", "derived_4ybb_16S_perturbed_sigma1.5"}) {
            tStructureLinks entry;
            entry.id = stem;
            entry.pdbFile = large + "/" + stem + ".pdb";
            entry.dnaFile = large + "/" + stem + ".out";
            entry.chains = "A";
            entry.ranges = "A-1:A-400";
            entries.push_back(entry);
        }
        return entries;
    }
};

// Replaces measured times by 0, so "Runtime: 12.5" becomes "Runtime: 0", and leaves other lines
// alone. The golden text is compared without passing through here, so it has to hold the 0
// already. Each line gets a newline, even a last one that had none.
std::string Normalised(const std::string& console) {
    std::string out;
    for (const auto& line : Lines(console)) {
        std::string l = line;
        for (const char* prefix : {"Distance matrix computation runtime: ", "Runtime: ", "compute time "})
            if (l.rfind(prefix, 0) == 0) l = std::string(prefix) + "0";
        out += l + "\n";
    }
    return out;
}

// Residue numbers of a GSSU text "A-1;A-2;B-3". The chain letters are left out: a residue of
// a second chain keeps its own chain text in the average (as its atoms keep their chain
// identifier), where the reference figures write the first chain's letter.
std::string GssuNumbers(const std::vector<const PairResiude*>& residues) {
    std::string text;
    for (const PairResiude* r : residues) {
        // An absent residue adds neither a number nor a separator, so gaps do not show in the
        // compared text.
        if (!r->IsPresent()) continue;
        if (!text.empty()) text += ";";
        text += r->number;
    }
    return text;
}

std::string GssuNumbers(const std::string& text) {
    std::string numbers;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ';');) {
        if (!numbers.empty()) numbers += ";";
        // Cuts after the first dash only: "A-12" gives "12" and "A--3" gives "-3". Without a dash,
        // find returns npos, npos + 1 wraps to 0 and the whole item is kept.
        numbers += item.substr(item.find('-') + 1);
    }
    return numbers;
}

// Compares a run with the files named after list and algorithm, for example rp21.STANDARD.json for
// the figures and rp21.STANDARD.txt for the console.
TEST_P(GoldenAverage, MatchesTheIndependentReading) {
    const std::string list = std::get<0>(GetParam());
    const std::string algorithm = std::get<1>(GetParam());
    const cStructureSet& set = LoadList(list);
    const std::string base = std::string(ZELVANOR_TEST_DATA) + "/expected/average/" + list + "." + algorithm;
    boost::property_tree::ptree golden;
    boost::property_tree::read_json(base + ".json", golden);
    std::ifstream textFile(base + ".txt");
    std::string expectedConsole;
    // Only the text before the "<alignment>" line belongs to the builder's console output. An
    // unreadable file leaves the expected text empty, so the comparison fails instead of being
    // skipped.
    for (std::string line; std::getline(textFile, line) && line != "<alignment>";) expectedConsole += line + "\n";

    const int code = algorithm == "STANDARD" ? 0 : algorithm == "RECALC" ? 1 : 2;
    const tRun run = Build(code, set);
    EXPECT_EQ(Normalised(run.console), expectedConsole);

    const MAResult& result = run.result;
    std::vector<double> distances;
    for (const auto& d : golden.get_child("distances")) distances.push_back(d.second.get_value<double>());
    ASSERT_EQ(result.distances.size(), distances.size());
    for (std::size_t i = 0; i < distances.size(); ++i) {
        // The tolerance is absolute up to 1 and relative above it: 1e-9 for a distance of 0.3, but
        // 2.5e-7 for one of 250.
        EXPECT_NEAR(result.distances[i], distances[i], 1e-9 * std::max(1.0, distances[i])) << i;
        // Exact on purpose: the listed distance and the score of its superposition must be the
        // same number.
        EXPECT_EQ(result.superpositions[i].score, result.distances[i]);
    }
    EXPECT_NEAR(result.mean, golden.get<double>("mean"), 1e-9);
    EXPECT_NEAR(result.deviation, golden.get<double>("deviation"), 1e-9);
    EXPECT_EQ(run.mergeCount, golden.get<int>("mergeCount"));
    EXPECT_NEAR(run.mergedDistanceSum, golden.get<double>("mergedDistanceSum"), 1e-9);
    EXPECT_EQ(result.names, set.names);

    // The average structure: representative atoms and GSSUs.
    const auto& atoms = golden.get_child("average.atoms");
    const auto reps = result.average.GetAllNtResidues();
    // Stops the test on a different count, as the loop below indexes reps by the golden atoms.
    ASSERT_EQ(reps.size(), atoms.size());
    std::size_t i = 0;
    for (const auto& atom : atoms) {
        std::vector<std::string> fields;
        // A JSON array is read as children with empty keys, so the values are taken by position:
        // chain, residue number, residue name, x, y, z.
        for (const auto& f : atom.second) fields.push_back(f.second.get_value<std::string>());
        ASSERT_EQ(fields.size(), 6u);
        EXPECT_EQ(std::string(1, reps[i].chainId), fields[0]) << i;
        EXPECT_EQ(reps[i].residueNumber, fields[1]) << i;
        EXPECT_EQ(reps[i].residueName, fields[2]) << i;
        EXPECT_NEAR(reps[i].coords.x, std::stod(fields[3]), 1e-3) << i;
        EXPECT_NEAR(reps[i].coords.y, std::stod(fields[4]), 1e-3) << i;
        EXPECT_NEAR(reps[i].coords.z, std::stod(fields[5]), 1e-3) << i;
        ++i;
    }
    const auto& gssus = golden.get_child("average.gssus");
    ASSERT_EQ(result.average.gssus.size(), gssus.size());
    std::size_t g = 0;
    for (const auto& expected : gssus) {
        // The index moves on here, so the messages below count the GSSUs from 1.
        const cHairpin& gssu = result.average.gssus[g++];
        std::vector<const PairResiude*> stem1, head, stem2;
        // Stem pairs are stored from the head outwards, so the first strand is read backwards to
        // get ascending residues. For a stem of pairs (2,4), (1,5) and head 3 the three texts are
        // "1;2", "3" and "4;5".
        for (auto it = gssu.stem.pairs.rbegin(); it != gssu.stem.pairs.rend(); ++it) stem1.push_back(&it->first);
        for (const auto& e : gssu.head.pairs) head.push_back(&e.first);
        for (const auto& e : gssu.stem.pairs) stem2.push_back(&e.second);
        EXPECT_EQ(GssuNumbers(stem1), GssuNumbers(expected.second.get<std::string>("stem1"))) << g;
        EXPECT_EQ(GssuNumbers(head), GssuNumbers(expected.second.get<std::string>("head"))) << g;
        EXPECT_EQ(GssuNumbers(stem2), GssuNumbers(expected.second.get<std::string>("stem2"))) << g;
    }
}

// GoogleTest accepts only letters, digits and underscores here and needs unique names, so a list
// name with a dash or a dot would not work. An example is rp21_STANDARD.
std::string GoldenName(const ::testing::TestParamInfo<GoldenAverage::ParamType>& info) {
    return std::string(std::get<0>(info.param)) + "_" + std::get<1>(info.param);
}

// This list comes from the fixture's own loaded set, while the lists below go through the cache in
// LoadList.
INSTANTIATE_TEST_SUITE_P(Rp21, GoldenAverage,
                         ::testing::Combine(::testing::Values("rp21"), ::testing::Values("STANDARD", "RECALC", "ALL")),
                         GoldenName);
// Five lists with three algorithms give 15 tests, each needing its own pair of golden files.
INSTANTIATE_TEST_SUITE_P(LargerLists, GoldenAverage,
                         ::testing::Combine(::testing::Values("rp01", "rp03", "rp04", "rp13", "solutions"),
                                            ::testing::Values("STANDARD", "RECALC", "ALL")),
                         GoldenName);

// Runs work with exactly the given number of threads, whatever the machine's cores.
template <class Work>
void AtThreads(int threads, Work&& work) {
    LimitParallelism(threads);
    // ASSERT_EQ returns from this function, so work does not run under a limit that did not take
    // effect.
    ASSERT_EQ(ParallelismLimit(), threads);
    work();
    // Put back to 0 so that the forced thread count does not carry over into later tests.
    LimitParallelism(0);
}

// The distance matrix cells, the merges (their score and GSSU loops, as far as a merge has
// enough GSSUs to split) and the final comparisons run in parallel; the result must be the
// one of a single thread, bit for bit.
class BuilderThreads : public GoldenAverage {};

TEST_P(BuilderThreads, OneAndTwoThreadsBuildTheSameAverage) {
    // Loaded before the thread limit is set, so both runs read the very same structures.
    const cStructureSet& set = LoadList(std::get<0>(GetParam()));
    const std::string algorithm = std::get<1>(GetParam());
    const int code = algorithm == "STANDARD" ? 0 : algorithm == "RECALC" ? 1 : 2;
    tRun runs[2];
    // The run with one thread lands in runs[0] and the one with two threads in runs[1].
    for (int threads : {1, 2}) AtThreads(threads, [&] { runs[threads - 1] = Build(code, set); });
    const MAResult& one = runs[0].result;
    const MAResult& two = runs[1].result;
    // Times differ from run to run and are blanked; the rest, including the order of the lines,
    // must not depend on the threads.
    EXPECT_EQ(Normalised(runs[0].console), Normalised(runs[1].console));
    ASSERT_EQ(one.distances.size(), two.distances.size());
    // Comparing bit patterns is stricter than == in that 0.0 and -0.0 differ, and it lets
    // identical NaNs match. A sum added up in a different order under two threads could already
    // change the last bit.
    for (std::size_t i = 0; i < one.distances.size(); ++i)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(one.distances[i]), std::bit_cast<std::uint64_t>(two.distances[i])) << i;
    EXPECT_EQ(std::bit_cast<std::uint64_t>(one.mean), std::bit_cast<std::uint64_t>(two.mean));
    EXPECT_EQ(one.average.GetAllNtResidues(), two.average.GetAllNtResidues());
    EXPECT_EQ(one.average.gssus, two.average.gssus);
    EXPECT_EQ(one.average.pairs, two.average.pairs);
    EXPECT_EQ(runs[0].mergeCount, runs[1].mergeCount);
}

// The runs are compared with each other and not with stored figures, so a list used here needs no
// golden files for this test.
INSTANTIATE_TEST_SUITE_P(Rp03, BuilderThreads,
                         ::testing::Combine(::testing::Values("rp03"), ::testing::Values("STANDARD", "RECALC", "ALL")),
                         GoldenName);
// Two structures make one merge, the same for every builder.
INSTANTIATE_TEST_SUITE_P(Rrna16S, BuilderThreads,
                         ::testing::Combine(::testing::Values("rrna16s_1_400"), ::testing::Values("STANDARD")),
                         GoldenName);

}  // namespace
}  // namespace zelvanor
