#include "io/average_archive.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "base/message_error.hpp"

namespace zelvanor {
namespace {

std::filesystem::path TempPath(const std::string& name) {
    return std::filesystem::temp_directory_path() / ("zelvanor_archive_" + name);
}

tPdbAtom Atom(char chain, const std::string& number, double x, double y, double z, bool isAtom) {
    tPdbAtom atom;
    atom.coords = {x, y, z};
    atom.atomName = " C4'";
    atom.residueName = number.size() % 2 ? "G" : "C";
    atom.chainId = chain;
    atom.element = " C";
    atom.altLoc = 'B';
    atom.residueNumber = number;
    atom.insertionCode = number == "3" ? 'A' : ' ';
    atom.occupancy = 1.0 / 3.0;
    atom.isAtom = isAtom;
    return atom;
}

PairResiude Residue(const std::string& chain, const std::string& number, int chainIndex, int residueIndex) {
    PairResiude residue;
    residue.chain = chain;
    residue.number = number;
    residue.base = "G";
    residue.name = "..G";
    residue.chainIndex = chainIndex;
    residue.residueIndex = residueIndex;
    return residue;
}

tPair Pair(const PairResiude& first, const PairResiude& second, int gssuIndex) {
    tPair pair;
    pair.first = first;
    pair.second = second;
    pair.pairType = "-----";
    pair.helixMark = '|';
    pair.gssuIndex = gssuIndex;
    return pair;
}

// Two models of two chains, base pairs in both orientations, and a GSSU whose stem holds an
// unpaired entry on each side; coordinates chosen so that any loss of digits shows, all of them
// coordinates a structure may have (base/coordinate_limits.hpp).
tStoredAverage SampleResult() {
    tStoredAverage result;
    cRNAStructure& s = result.average;
    s.name = "1EHZ";
    s.chainResidueNames = {{"G", "C"}, {"A"}};
    for (int model = 0; model < 2; ++model) {
        const double shift = model * 0.1;
        s.models.push_back({{Atom('A', "1", 0.1 + shift, 1.0 / 7.0, -2.5e-12, true),
                             Atom('A', "2", std::nextafter(1.0, 2.0), -0.0, 98765.4321, false)},
                            {Atom('B', "3", 5e-324, 1e-300, std::sqrt(2.0) + shift, true)}});
    }
    s.ntResidues = s.models;
    s.ntResidues[1][1][0].occupancy = 0.7;
    s.reservedText1.clear();
    s.reservedText2.clear();

    const PairResiude a1 = Residue("A", "1", 0, 0), a2 = Residue("A", "2", 0, 1), b3 = Residue("B", "3", 1, 0);
    const tPair ab = Pair(a1, b3, 4), ba = Pair(b3, a1, 4);
    s.pairs = {ab, ba};
    s.pairsByChain["A"] = {ab};
    s.pairsByChain["B"] = {ba};
    cHairpin gssu;
    gssu.stem.pairs = {ab, Pair(a2, PairResiude{}, 1), Pair(PairResiude{}, Residue("B", "3", 1, 0), 2)};
    gssu.head.pairs = {Pair(a2, PairResiude{}, 3)};
    s.gssus = {gssu, cHairpin{}};
    s.gssusByChain["A"] = {gssu};
    s.gssusByChain["B"] = {gssu, cHairpin{}};

    result.names = {"1ehz-AB", "solu-A"};
    result.distances = {0.1 + 0.2, std::numeric_limits<double>::max()};
    result.mean = 2.0 / 3.0;
    result.deviation = std::numeric_limits<double>::denorm_min() * 3;
    return result;
}

// The sample with two coordinates no structure has, 123456.789 and 1e300, in both models of
// the atoms and of the representative atoms: the writer formats them as it formats any number,
// and the reader refuses them.
tStoredAverage ExtremeSampleResult() {
    tStoredAverage result = SampleResult();
    for (tModels* models : {&result.average.models, &result.average.ntResidues})
        for (auto& model : *models) {
            model[0][1].coords.z = 123456.789;
            model[1][0].coords.y = 1e300;
        }
    return result;
}

std::vector<tPair> WithoutGssuIndex(std::vector<tPair> pairs) {
    for (tPair& pair : pairs) pair.gssuIndex = 0;
    return pairs;
}

cHairpin WithoutGssuIndex(cHairpin gssu) {
    gssu.stem.pairs = WithoutGssuIndex(gssu.stem.pairs);
    gssu.head.pairs = WithoutGssuIndex(gssu.head.pairs);
    return gssu;
}

std::vector<cHairpin> WithoutGssuIndex(std::vector<cHairpin> gssus) {
    for (cHairpin& gssu : gssus) gssu = WithoutGssuIndex(gssu);
    return gssus;
}

void ExpectSameBits(const tModels& expected, const tModels& actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (std::size_t m = 0; m < expected.size(); ++m) {
        ASSERT_EQ(expected[m].size(), actual[m].size());
        for (std::size_t c = 0; c < expected[m].size(); ++c) {
            ASSERT_EQ(expected[m][c].size(), actual[m][c].size());
            for (std::size_t a = 0; a < expected[m][c].size(); ++a) {
                const tPdbAtom& e = expected[m][c][a];
                const tPdbAtom& r = actual[m][c][a];
                EXPECT_EQ(std::bit_cast<std::uint64_t>(e.coords.x), std::bit_cast<std::uint64_t>(r.coords.x));
                EXPECT_EQ(std::bit_cast<std::uint64_t>(e.coords.y), std::bit_cast<std::uint64_t>(r.coords.y));
                EXPECT_EQ(std::bit_cast<std::uint64_t>(e.coords.z), std::bit_cast<std::uint64_t>(r.coords.z));
                EXPECT_EQ(std::bit_cast<std::uint64_t>(e.occupancy), std::bit_cast<std::uint64_t>(r.occupancy));
                EXPECT_EQ(e, r);
            }
        }
    }
}

// What the stored sample must look like after loading: everything the comparison and the
// writers read, bit for bit, with the members the file does not carry left empty.
void ExpectLoadedSample(const tStoredAverage& loaded) {
    const tStoredAverage stored = SampleResult();
    const cRNAStructure& s = stored.average;
    const cRNAStructure& r = loaded.average;

    ExpectSameBits(s.models, r.models);
    ExpectSameBits(s.ntResidues, r.ntResidues);
    EXPECT_EQ(WithoutGssuIndex(s.pairs), r.pairs);
    ASSERT_EQ(r.pairsByChain.size(), 2u);
    EXPECT_EQ(WithoutGssuIndex(s.pairsByChain.at("A")), r.pairsByChain.at("A"));
    EXPECT_EQ(WithoutGssuIndex(s.pairsByChain.at("B")), r.pairsByChain.at("B"));
    EXPECT_EQ(WithoutGssuIndex(s.gssus), r.gssus);
    ASSERT_EQ(r.gssusByChain.size(), 2u);
    EXPECT_EQ(WithoutGssuIndex(s.gssusByChain.at("A")), r.gssusByChain.at("A"));
    EXPECT_EQ(WithoutGssuIndex(s.gssusByChain.at("B")), r.gssusByChain.at("B"));

    // The unpaired entries keep their absent side.
    ASSERT_EQ(r.gssus[0].stem.pairs.size(), 3u);
    EXPECT_EQ(r.gssus[0].stem.pairs[1].second.residueIndex, -1);
    EXPECT_EQ(r.gssus[0].stem.pairs[1].second.chainIndex, -1);
    EXPECT_EQ(r.gssus[0].stem.pairs[2].first.residueIndex, -1);
    EXPECT_EQ(r.gssus[0].stem.pairs[2].second.residueIndex, 0);

    // The accessors answer as for the stored structure.
    EXPECT_EQ(r.GetNtCount(), s.GetNtCount());
    EXPECT_EQ(r.GetAllNtResidues(), s.GetAllNtResidues());
    EXPECT_EQ(r.GetNtResidue(r.pairs[1].first), s.GetNtResidue(s.pairs[1].first));

    EXPECT_EQ(r.name, "");
    EXPECT_TRUE(r.chainResidueNames.empty());
    EXPECT_EQ(r.reservedText1, "");
    EXPECT_EQ(r.reservedText2, "");

    EXPECT_EQ(loaded.names, stored.names);
    ASSERT_EQ(loaded.distances.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(loaded.distances[k]), std::bit_cast<std::uint64_t>(stored.distances[k]));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(loaded.mean), std::bit_cast<std::uint64_t>(stored.mean));
    EXPECT_EQ(std::bit_cast<std::uint64_t>(loaded.deviation), std::bit_cast<std::uint64_t>(stored.deviation));
}

TEST(AverageArchive, RoundTripRestoresEveryStoredMemberBitForBit) {
    const auto path = TempPath("round_trip.aver");
    ASSERT_NO_THROW(StoreAverage(SampleResult(), path.string()));
    ExpectLoadedSample(LoadAverage(path.string()));
    std::filesystem::remove(path);
}

// Written by StoreAverage from SampleResult(); a change of the stored records or their order
// makes this file unreadable or different.
TEST(AverageArchive, ReadsAFileWrittenByAnEarlierBuild) {
    ExpectLoadedSample(LoadAverage(std::string(ZELVANOR_TEST_DATA) + "/average/sample.aver"));
}

TEST(AverageArchive, StoredStructuresCarryTrackingAndAnObjectId) {
    const auto path = TempPath("tracking.aver");
    tStoredAverage result;
    result.average.reservedText1 = "";
    ASSERT_NO_THROW(StoreAverage(result, path.string()));
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // After the header: the stored record's class information (untracked, version 0), then the
    // structure's class information (tracked, version 0) and its object id 0.
    const std::string content = text.str();
    const std::size_t signature = content.find("serialization::archive ");
    ASSERT_NE(signature, std::string::npos);
    std::istringstream fields(content.substr(signature + std::string("serialization::archive ").size()));
    int libraryVersion = 0, resultTracking = -1, resultVersion = -1, structureTracking = -1, structureVersion = -1,
        objectId = -1;
    fields >> libraryVersion >> resultTracking >> resultVersion >> structureTracking >> structureVersion >> objectId;
    EXPECT_GE(libraryVersion, 14);
    EXPECT_EQ(resultTracking, 0);
    EXPECT_EQ(resultVersion, 0);
    EXPECT_EQ(structureTracking, 1);
    EXPECT_EQ(structureVersion, 0);
    EXPECT_EQ(objectId, 0);
    std::filesystem::remove(path);
}

TEST(AverageArchive, UnwritablePathThrowsAndStoresNothing) {
    const std::string path = (TempPath("no_such_dir") / "x.aver").string();
    try {
        StoreAverage(SampleResult(), path);
        ADD_FAILURE() << "no exception";
    } catch (const cMessageError& e) {
        EXPECT_FALSE(e.IsFixed());
        EXPECT_EQ(std::string(e.what()), "There was a problem storing the average structure into " + path +
                                             ". Does the output directory exist?");
    }
    EXPECT_FALSE(std::filesystem::exists(path));
}

struct BadArchiveCase {
    const char* name;
    const char* content;  // nullptr: the file does not exist
};

void PrintTo(const BadArchiveCase& c, std::ostream* os) { *os << c.name; }

class BadArchive : public ::testing::TestWithParam<BadArchiveCase> {};

TEST_P(BadArchive, ThrowsTheComposedReadingMessage) {
    const auto path = TempPath(std::string("bad_") + GetParam().name + ".aver");
    std::filesystem::remove(path);
    if (GetParam().content) {
        std::ofstream out(path);
        out << GetParam().content;
    }
    const std::string prefix = "There was a problem reading the average structure from " + path.string() + ": ";
    try {
        LoadAverage(path.string());
        ADD_FAILURE() << "no exception";
    } catch (const cMessageError& e) {
        EXPECT_FALSE(e.IsFixed());
        const std::string text = e.what();
        EXPECT_EQ(text.substr(0, prefix.size()), prefix);
        EXPECT_GT(text.size(), prefix.size());  // the reason follows
    }
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Cases, BadArchive,
                         ::testing::Values(BadArchiveCase{"Missing", nullptr}, BadArchiveCase{"Empty", ""},
                                           BadArchiveCase{"NotAnArchive", "HEADER 1EHZ\nATOM 1\n"},
                                           BadArchiveCase{"Truncated",
                                                          "22 serialization::archive 17 0 0 0 0 1 0 0 2"}));

TEST(AverageArchive, TruncatedCopyOfARealFileThrowsTheMessage) {
    const auto full = TempPath("full.aver");
    ASSERT_NO_THROW(StoreAverage(SampleResult(), full.string()));
    std::ifstream in(full);
    std::stringstream text;
    text << in.rdbuf();
    const std::string content = text.str();
    const auto cut = TempPath("cut.aver");
    {
        std::ofstream out(cut);
        out << content.substr(0, content.size() / 2);
    }
    EXPECT_THROW(LoadAverage(cut.string()), cMessageError);
    std::filesystem::remove(full);
    std::filesystem::remove(cut);
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The reason LoadAverage gives for a file, or "" when it loads.
std::string LoadProblem(const std::string& content, const std::string& name) {
    const auto path = TempPath(name + ".aver");
    std::ofstream(path, std::ios::binary) << content;
    std::string reason;
    try {
        LoadAverage(path.string());
    } catch (const cMessageError& e) {
        const std::string prefix = "There was a problem reading the average structure from " + path.string() + ": ";
        reason = e.what();
        EXPECT_EQ(reason.substr(0, prefix.size()), prefix);
        reason = reason.substr(std::min(prefix.size(), reason.size()));
    }
    std::filesystem::remove(path);
    return reason;
}

// The numbers are formatted by the program itself, not by the stream: extreme, negative zero
// and subnormal values must still come out as the earlier build wrote them (extreme_values.aver
// was written by a build before the reader refused such coordinates).
TEST(AverageArchive, WritesTheEarlierBuildsFileByteForByte) {
    const auto path = TempPath("same_bytes.aver");
    ASSERT_NO_THROW(StoreAverage(ExtremeSampleResult(), path.string()));
    EXPECT_EQ(ReadText(path), ReadText(std::string(ZELVANOR_TEST_DATA) + "/average/extreme_values.aver"));
    ASSERT_NO_THROW(StoreAverage(SampleResult(), path.string()));
    EXPECT_EQ(ReadText(path), ReadText(std::string(ZELVANOR_TEST_DATA) + "/average/sample.aver"));
    std::filesystem::remove(path);
}

// A stored coordinate that is not finite or beyond 100000 Å is refused, naming the atom: the
// comparisons with such an average gave distances of 0.
TEST(AverageArchive, CoordinatesNoStructureHasAreRefused) {
    const std::string damaged = ", which no structure has: the file is damaged. Build the average again with the "
                                "average task (-a).";
    EXPECT_EQ(LoadProblem(ReadText(std::string(ZELVANOR_TEST_DATA) + "/average/extreme_values.aver"), "extreme"),
              "atom 2 of chain 1 of model 1 (atom \" C4'\" of residue A-2) of the stored structure: the z coordinate "
              "(\"123456.789\") is beyond 100000 Å" + damaged);
    struct Case {
        const char* name;
        std::function<void(cRNAStructure&)> spoil;
        const char* problem;
    };
    const Case cases[] = {
        // An infinity cannot be stored: the text archive writes "-inf", which it cannot read back.
        {"second_model", [](cRNAStructure& s) { s.models[1][1][0].coords.x = -1.5e5; },
         "atom 1 of chain 2 of model 2 (atom \" C4'\" of residue B-3) of the stored structure: the x coordinate "
         "(\"-150000\") is beyond 100000 Å"},
        {"just_beyond", [](cRNAStructure& s) { s.models[0][0][0].coords.y = std::nextafter(1e5, 2e5); },
         "atom 1 of chain 1 of model 1 (atom \" C4'\" of residue A-1) of the stored structure: the y coordinate "
         "(\"100000.00000000001\") is beyond 100000 Å"},
        {"representative", [](cRNAStructure& s) { s.ntResidues[0][1][0].coords.z = 1e300; },
         "representative atom 1 of chain 2 of model 1 (atom \" C4'\" of residue B-3) of the stored structure: the z "
         "coordinate (\"1e+300\") is beyond 100000 Å"},
    };
    for (const Case& c : cases) {
        tStoredAverage result = SampleResult();
        c.spoil(result.average);
        const auto path = TempPath(std::string(c.name) + ".aver");
        ASSERT_NO_THROW(StoreAverage(result, path.string()));
        EXPECT_EQ(LoadProblem(ReadText(path), c.name), c.problem + damaged) << c.name;
        std::filesystem::remove(path);
    }
    // The largest magnitude allowed loads.
    tStoredAverage edge = SampleResult();
    edge.average.models[0][0][0].coords = {1e5, -1e5, 0.0};
    const auto path = TempPath("edge.aver");
    ASSERT_NO_THROW(StoreAverage(edge, path.string()));
    EXPECT_NO_THROW(LoadAverage(path.string()));
    std::filesystem::remove(path);
}

// Lengths and counts that the rest of the file cannot hold fail at once, without taking the
// memory they ask for (the counts below would take gigabytes). An atom's texts hold 15
// characters; a longer one is refused, not cut.
TEST(AverageArchive, LengthsAndCountsBeyondTheFileFailWithoutAllocating) {
    const std::string sample = ReadText(std::string(ZELVANOR_TEST_DATA) + "/average/sample.aver");
    // The models of the sample: three nested collections of two, each "count item-version"
    // after the class information "0 0".
    const std::string models = "\n0 0 0 2 0 0 0 2 0 0 0 2 0 ";
    ASSERT_NE(sample.find(models), std::string::npos);
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = sample;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        const char* name;
        std::string content;
        const char* reason;
    };
    const Case cases[] = {
        {"signature_length", "9999999999", "invalid signature"},
        {"signature_other_number", "4 abcd", "invalid signature"},
        {"atom_count", replaced(models, "\n0 0 0 2 0 0 0 2 0 0 0 50000000 0 "), "input stream error"},
        {"model_count", replaced(models, "\n0 0 0 4000000000 0 0 0 2 0 0 0 2 0 "), "input stream error"},
        {"name_length", replaced("4  C4'", "999999999  C4'"), "input stream error"},
        {"negative_length", replaced("4  C4'", "-4  C4'"), "input stream error"},
        {"long_atom_name", replaced("4  C4'", "16  C4'ABCDEFGHIJKL"),
         "the text \" C4'ABCDEFGHIJKL\" is longer than the 15 characters an atom's name, number or element may have"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadProblem(c.content, c.name), c.reason) << c.name;
}

// A file that reads but whose pairs or GSSUs name residues the average does not have would
// make the comparison read outside the structure: it is refused before any comparison.
TEST(AverageArchive, IndicesOutsideTheStructureAreRefused) {
    struct Case {
        const char* name;
        std::function<void(cRNAStructure&)> spoil;
        const char* problem;
    };
    const std::string inconsistent = "the stored structure is inconsistent (its ";
    const std::string todo = "); build the average again with the average task (-a)";
    const Case cases[] = {
        {"pair_residue", [](cRNAStructure& s) { s.pairs[1].second.residueIndex = 2; },
         "base pair entry 2 names residue index 2 of a chain of 2 nucleotides"},
        {"pair_chain", [](cRNAStructure& s) { s.pairs[0].second.chainIndex = 2; },
         "base pair entry 1 names chain index 2 of 2 chains"},
        {"chain_list", [](cRNAStructure& s) { s.pairsByChain["B"][0].first.residueIndex = 1; },
         "base pair of chain B entry 1 names residue index 1 of a chain of 1 nucleotides"},
        {"gssu_head", [](cRNAStructure& s) { s.gssus[0].head.pairs[0].first.residueIndex = 7; },
         "GSSU 1 head entry 1 names residue index 7 of a chain of 2 nucleotides"},
        {"gssu_of_chain", [](cRNAStructure& s) { s.gssusByChain["B"][0].stem.pairs[2].second.chainIndex = -1; },
         "GSSU of chain B 1 stem entry 3 names chain index -1 of 2 chains"},
        {"negative_residue", [](cRNAStructure& s) { s.pairs[0].first.residueIndex = -2; },
         "base pair entry 1 names a negative residue index"},
        {"no_nucleotides", [](cRNAStructure& s) { s.ntResidues.clear(); }, "GSSUs but no nucleotides"},
        {"gssu_head_absent", [](cRNAStructure& s) { s.gssus[0].head.pairs[0].first = PairResiude{}; },
         "GSSU 1 head entry 1 names no residue"},
        {"gssu_stem_first", [](cRNAStructure& s) { s.gssus[0].stem.pairs[1].first.residueIndex = 2; },
         "GSSU 1 stem entry 2 names residue index 2 of a chain of 2 nucleotides"},
    };
    for (const Case& c : cases) {
        tStoredAverage result = SampleResult();
        c.spoil(result.average);
        const auto path = TempPath(std::string(c.name) + ".aver");
        ASSERT_NO_THROW(StoreAverage(result, path.string()));
        EXPECT_EQ(LoadProblem(ReadText(path), c.name), inconsistent + c.problem + todo) << c.name;
        std::filesystem::remove(path);

        // The average task makes the same check before it stores an average it has built.
        try {
            RequireConsistentAverage(result, path.string());
            ADD_FAILURE() << c.name << ": no program error";
        } catch (const cMessageError& e) {
            EXPECT_EQ(std::string(e.what()), "Program error: the average structure just built is inconsistent (its " +
                                                 std::string(c.problem) + "), so it is not stored in " +
                                                 path.string() +
                                                 ". This is a fault of zelvanor, not of the input structures; "
                                                 "please report it with the list file and the run configuration.")
                << c.name;
        }
        EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
    }
    // Absent residues (index -1) are what unpaired GSSU entries hold: the sample loads.
    EXPECT_EQ(LoadProblem(ReadText(std::string(ZELVANOR_TEST_DATA) + "/average/sample.aver"), "sample"), "");
}

// A head entry's second end is read by nothing: GSSU extraction puts whole crossing pairs into
// heads, and the merge re-points only a head entry's first end, so in a built average the second
// may keep an index of the structure it came from. Such a file loads, with the field as stored.
TEST(AverageArchive, AHeadEntrysSecondEndIsNotChecked) {
    tStoredAverage result = SampleResult();
    PairResiude& stale = result.average.gssus[0].head.pairs[0].second;
    stale = PairResiude{"A", "93", "G", "..G", 92, 0};
    result.average.gssusByChain["B"][0].head.pairs[0].second = PairResiude{"C", "7", "C", "..C", 6, 4};
    EXPECT_NO_THROW(RequireConsistentAverage(result, "unused.aver"));
    const auto path = TempPath("stale_head.aver");
    StoreAverage(result, path.string());
    const tStoredAverage loaded = LoadAverage(path.string());
    EXPECT_EQ(loaded.average.gssus[0].head.pairs[0].second, stale);
    EXPECT_EQ(loaded.average.gssusByChain.at("B")[0].head.pairs[0].second.chainIndex, 4);
    std::filesystem::remove(path);
}

}  // namespace
}  // namespace zelvanor
