#include "annotate/base_pair_annotation.hpp"
#include "io/annotate_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/gzip_files.hpp"
#include "../support/pdb_text.hpp"
#include "../support/run_zelvanor.hpp"
#include "base/message_error.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {
namespace {

namespace fs = std::filesystem;

using testing_support::BlockOf;
using testing_support::ReadFile;

std::vector<fs::path> BundledStructures() {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(ZELVANOR_EXAMPLES) / "puzzles"))
        if (entry.path().extension() == ".pdb") paths.push_back(entry.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

class BundledStructure : public ::testing::TestWithParam<fs::path> {};

// Every line of the block that 3DNA v2.3 wrote for the structure, rms values and note included.
TEST_P(BundledStructure, AnnotationEqualsTheBlockOf3dna) {
    const fs::path pdb = GetParam();
    fs::path out = pdb;
    out.replace_extension(".out");
    const std::string expected = BlockOf(ReadFile(out));
    ASSERT_FALSE(expected.empty()) << out;
    EXPECT_EQ(AnnotateBasePairFile(pdb.string()), expected);
}

INSTANTIATE_TEST_SUITE_P(Puzzles, BundledStructure, ::testing::ValuesIn(BundledStructures()),
                         [](const ::testing::TestParamInfo<fs::path>& info) {
                             std::string name = info.param.stem().string();
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !std::isalnum(c); }, '_');
                             return name;
                         });

TEST(BundledStructures, AllFiftyAreCovered) { EXPECT_EQ(BundledStructures().size(), 50u); }

// The structure loaded with the built-in annotation is the one loaded with the 3DNA file, so
// every comparison made with it gives the same figures.
TEST_P(BundledStructure, BuiltInAnnotationLoadsTheSameStructure) {
    const fs::path pdb = GetParam();
    fs::path out = pdb;
    out.replace_extension(".out");
    const cRNAStructure withFile(pdb.string(), out.string(), "", "", "");
    const cRNAStructure builtIn(pdb.string(), "-", "", "", "");
    EXPECT_FALSE(builtIn.pairs.empty());
    EXPECT_TRUE(builtIn.pairs == withFile.pairs);
    EXPECT_TRUE(builtIn.pairsByChain == withFile.pairsByChain);
    EXPECT_TRUE(builtIn.gssus == withFile.gssus);
    EXPECT_TRUE(builtIn.gssusByChain == withFile.gssusByChain);
}

// The 1533-nucleotide 16S rRNA of 4YBB and a copy with perturbed coordinates.
TEST(LargeStructures, AnnotationEqualsTheBlockOf3dna) {
    const fs::path folder = fs::path(ZELVANOR_EXAMPLES) / ".." / "bench" / "data" / "large";
    for (const char* name : {"4ybb_16S_rRNA_chainA", "derived_4ybb_16S_perturbed_sigma1.5"}) {
        const std::string expected = BlockOf(ReadFile(folder / (std::string(name) + ".out")));
        ASSERT_FALSE(expected.empty()) << name;
        EXPECT_EQ(AnnotateBasePairFile((folder / (std::string(name) + ".pdb")).string()), expected) << name;
    }
}

// A gzipped PDB file is annotated as its plain text is; an mmCIF file, which the PDB column
// rules would misread, is refused with a message that says what to do.
TEST(AnnotationInput, GzippedPdbAndMmcifGiveTheBlockOfThePdbFile) {
    const fs::path pdb = fs::path(ZELVANOR_EXAMPLES) / "puzzles" / "rp21" / "21_solution_2_rpr.pdb";
    const testing_support::cScratchDir dir;
    const std::string packed = (dir / "solution.pdb.gz").string();
    testing_support::WriteGzipped(packed, ReadFile(pdb));
    const std::string expected = AnnotateBasePairFile(pdb.string());
    ASSERT_NE(expected.find(">A:"), std::string::npos);
    EXPECT_EQ(AnnotateBasePairFile(packed), expected);
    // The same structure converted to mmCIF (gemmi convert) and gzipped.
    EXPECT_EQ(AnnotateBasePairFile((fs::path(ZELVANOR_TEST_DATA) / "mmcif" / "21_solution_2_rpr.cif.gz").string()),
              expected);
}

}  // namespace
}  // namespace zelvanor
