/*
 * Checks the XML record that describes one superposition of two structures. Most tests fill a
 * result and two structures, let BuildResultXml produce the text through Build, and read single
 * elements back with cRecord. The shared fixture stores the second structure away from its final
 * place, so the expected distances come out only if the writer applies rotation and translation.
 * Further tests cover dates, empty input and writing to a file.
 */
#include "report/result_xml.hpp"

#include <array>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "../support/structure_builder.hpp"
#include "rapidxml.hpp"

namespace zelvanor {
namespace {

using testing_support::MakeStructure;

PairResiude Residue(const std::string& chain, const std::string& number, int residueIndex, int chainIndex = 0) {
    PairResiude r;
    r.chain = chain;
    r.number = number;
    r.residueIndex = residueIndex;
    // A negative residue index stands for an absent end, so the chain index is made -1 as well.
    r.chainIndex = residueIndex < 0 ? -1 : chainIndex;
    return r;
}

tPair Pair(const PairResiude& first, const PairResiude& second) {
    tPair p;
    p.first = first;
    p.second = second;
    return p;
}

// Where a stored point must be so that rotation * stored + translation lands on target
// (rotation is orthogonal, so its transpose inverts it).
t3DCoords Unplace(const tMatrix3& r, const t3DCoords& t, const t3DCoords& target) {
    // Takes the translation off first and then applies the transposed rotation, the reverse order
    // of placing. With the fixture's transform the target (1,0,0) gives v = (0,-2,-3) and the
    // stored point (-2,0,-3).
    const t3DCoords v = target - t;
    return {r[0][0] * v.x + r[1][0] * v.y + r[2][0] * v.z, r[0][1] * v.x + r[1][1] * v.y + r[2][1] * v.z,
            r[0][2] * v.x + r[1][2] * v.y + r[2][2] * v.z};
}

// Uses a stream's default of six significant digits, so 2.0 / 3.0 becomes "0.666667". Expected
// figures have to be rounded in the same way as the text in the record.
std::string Fmt(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The parsed record; keeps its own copy of the text because RapidXML parses in place.
class cRecord {
public:
    explicit cRecord(const std::string& text) : buffer_(text.begin(), text.end()) {
        // RapidXML needs text that ends in a zero byte and that it may write into. The nodes then
        // point into buffer_, which must live as long as doc_ and stay unchanged.
        buffer_.push_back('\0');
        doc_.parse<0>(buffer_.data());
    }
    const rapidxml::xml_node<>& Root() const { return *doc_.first_node("dravex"); }
    const rapidxml::xml_node<>& Meta() const { return *Root().first_node("meta"); }
    const rapidxml::xml_node<>& Time() const { return *Meta().first_node("time"); }
    std::string Result(const char* name) const {
        const auto* node = Root().first_node("result")->first_node(name);
        // The marker sets an element that is not there apart from one that is there but empty.
        return node == nullptr ? "<missing>" : std::string(node->value(), node->value_size());
    }
    std::string TimeAttribute(const char* name) const { return Time().first_attribute(name)->value(); }
    // list is 1 or 2 for the structure and index counts its GSSUs from 1. The element must exist,
    // as the lookups are chained without a check.
    std::string Gssu(int list, int index, const char* part) const {
        const auto* gssus = Meta().first_node("GSSUs")->first_node(("GSSUs" + std::to_string(list)).c_str());
        return gssus->first_node(("GSSU" + std::to_string(index)).c_str())->first_node(part)->value();
    }

private:
    std::vector<char> buffer_;
    rapidxml::xml_document<> doc_;
};

std::vector<std::string> ChildNames(const rapidxml::xml_node<>& node) {
    std::vector<std::string> names;
    for (const auto* child = node.first_node(); child; child = child->next_sibling()) names.push_back(child->name());
    return names;
}

std::string Build(const tSuperpositionResult& result, const cRNAStructure& a, const cRNAStructure& b,
                  const std::string& override1 = "", const std::string& override2 = "") {
    std::vector<std::vector<int>> collector;
    // The empty file name makes the function return the text, and the threshold of 0 keeps the
    // collector unused.
    return BuildResultXml("", result, a, b, "id-one", "id-two", override1, override2, collector, 0.0);
}

// Three atoms of the first structure on the x axis; the second structure is stored rotated and
// shifted so that the result's transform places its atoms at 1, 3, 6 and 80 from them.
class ResultXmlPair : public ::testing::Test {
protected:
    void SetUp() override {
        // A quarter turn about the z axis, taking (x, y, z) to (-y, x, z). It is not symmetric, so
        // using the rotation the wrong way round would change the distances.
        result.rotation = {{{0, -1, 0}, {1, 0, 0}, {0, 0, 1}}};
        result.translation = {1, 2, 3};
        result.score = 0.5;
        first = MakeStructure({{'A', "1", "G", {0, 0, 0}}, {'A', "2", "C", {10, 0, 0}}, {'A', "3", "A", {20, 0, 0}}});
        const auto at = [&](double x, double y, double z) { return Unplace(result.rotation, result.translation, {x, y, z}); };
        // The trailing 'K' is an insertion code and is set on one residue alone, so that the
        // output shows both forms, with and without a code.
        second = MakeStructure({{'B', "11", "G", at(1, 0, 0), 'K'},
                                {'B', "12", "U", at(10, 3, 0)},
                                {'B', "13", "A", at(26, 0, 0)},
                                {'B', "14", "C", at(100, 0, 0)}});
    }
    tSuperpositionResult result;
    cRNAStructure first;
    cRNAStructure second;
};

TEST_F(ResultXmlPair, ElementsAndAttributesComeInTheDocumentedOrder) {
    const std::string text = Build(result, first, second);
    const cRecord record(text);
    EXPECT_EQ(ChildNames(record.Root()), (std::vector<std::string>{"meta", "result"}));
    EXPECT_EQ(ChildNames(record.Meta()), (std::vector<std::string>{"time", "size", "GSSUs"}));
    EXPECT_EQ(ChildNames(*record.Root().first_node("result")),
              (std::vector<std::string>{"score", "p-value", "rotation", "translation", "NNSet1", "NNSet2",
                                        "mutualNNSet", "RMSD", "cnt_aligned_nucleotides", "cnt_exact_based_matches",
                                        "PSI", "PID", "superposed_representative_coordinates1",
                                        "superposed_representative_coordinates2", "aligned_GSSUs",
                                        "superposition_triplet"}));
    std::vector<std::string> attributes;
    for (const auto* a = record.Time().first_attribute(); a; a = a->next_attribute()) attributes.push_back(a->name());
    // The order of attributes is compared as well as their names, so adding or moving one changes
    // the expected list.
    EXPECT_EQ(attributes, (std::vector<std::string>{"start_date", "end_date", "start_time", "end_time", "run_time_ms",
                                                    "id1", "id2"}));
    EXPECT_EQ(record.TimeAttribute("id1"), "id-one");
    EXPECT_EQ(record.TimeAttribute("id2"), "id-two");
    // RapidXML's default printing: one element per line, tab indentation, double quotes.
    EXPECT_EQ(text.rfind("<dravex>\n\t<meta>\n\t\t<time start_date=\"not-a-date-time\"", 0), 0u) << text;
    EXPECT_NE(text.find("\t\t<score>0.5</score>\n"), std::string::npos);
}

TEST_F(ResultXmlPair, MutualNeighboursGiveTheAgreementFigures) {
    const cRecord record(Build(result, first, second));
    const auto& size = *record.Meta().first_node("size");
    EXPECT_STREQ(size.first_attribute("nt_cnt1")->value(), "3");
    EXPECT_STREQ(size.first_attribute("nt_cnt2")->value(), "4");
    EXPECT_STREQ(size.first_attribute("gssu_cnt1")->value(), "0");
    // The fourth atom's nearest is atom 3, but atom 3's nearest is the third atom: not mutual.
    EXPECT_EQ(record.Result("mutualNNSet"), "A-1_ ;B-11_K;A-2_ ;B-12_ ;A-3_ ;B-13_ ");
    // The mean of the distances (not of their squares) under the root.
    EXPECT_EQ(record.Result("RMSD"), Fmt(std::sqrt((1.0 + 3.0 + 6.0) / 3.0)));
    // Of the three mutual pairs, those at 1 and 3 count as aligned and the one at 6 does not.
    // Among the aligned ones G-G has equal bases and C-U does not, which leaves one exact match;
    // A-A has equal bases but is too far apart.
    EXPECT_EQ(record.Result("cnt_aligned_nucleotides"), "2");
    EXPECT_EQ(record.Result("cnt_exact_based_matches"), "1");
    // Both shares divide by 3 and not by the 4 nucleotides of the second structure: 2/3 aligned
    // and 1/3 exact.
    EXPECT_EQ(record.Result("PSI"), Fmt(2.0 / 3.0));
    EXPECT_EQ(record.Result("PID"), Fmt(1.0 / 3.0));
    EXPECT_EQ(record.Result("p-value"), Fmt(ScorePValue(0.5, 3)));
    EXPECT_EQ(record.Result("rotation"), "[[0,-1,0],[1,0,0],[0,0,1]]");
    EXPECT_EQ(record.Result("translation"), "[1,2,3]");
    EXPECT_EQ(record.Result("superposed_representative_coordinates1"), "A-1-G[0;0;0]A-2-C[10;0;0]A-3-A[20;0;0]");
    EXPECT_EQ(record.Result("superposed_representative_coordinates2"),
              "B-11-G[1;0;0]B-12-U[10;3;0]B-13-A[26;0;0]B-14-C[100;0;0]");
}

TEST_F(ResultXmlPair, ResultListsAreJoinedBySemicolons) {
    // GSSU indices are held from 0 and written from 1, so {2, 1} becomes "3-2".
    result.alignedGssus = {{0, 0}, {2, 1}};
    const cRecord record(Build(result, first, second));
    // Placed, the second structure's atoms lie 1, 3, 6 and 80 from their nearest first atom.
    EXPECT_EQ(record.Result("NNSet1"), "A-1;B-11;1;A-2;B-12;3;A-3;B-13;6");
    // Each list goes through its own structure and names the partner second. B-14 is listed with
    // its distance of 80 although it is in no mutual pair.
    EXPECT_EQ(record.Result("NNSet2"), "B-11;A-1;1;B-12;A-2;3;B-13;A-3;6;B-14;A-3;80");
    EXPECT_EQ(record.Result("aligned_GSSUs"), "1-1;3-2");
}

TEST_F(ResultXmlPair, TripletEntriesThatFailAreWrittenAsNone) {
    // Both residues of an entry lie in chain 0 of their structure, so the two numbers are residue
    // indices.
    const auto triplet = [](int i1, int i2) { return tTripletPair{{0, i1}, {0, i2}}; };
    struct tCase {
        std::array<tTripletPair, 3> triplet;
        const char* expected;
    };
    const tTripletPair missing;  // chain index -1: the lookup throws
    // The second and third entries bring their own leading semicolon. When a lookup fails, "none"
    // replaces the entry together with that semicolon, hence "A-1:B-11none;A-3:B-14".
    const tCase cases[] = {
        {{triplet(0, 0), triplet(1, 1), triplet(2, 2)}, "A-1:B-11;A-2:B-12;A-3:B-13"},
        {{triplet(0, 0), missing, triplet(2, 3)}, "A-1:B-11none;A-3:B-14"},
        {{triplet(0, 0), triplet(1, 1), missing}, "A-1:B-11;A-2:B-12none"},
        {{missing, triplet(1, 1), triplet(2, 2)}, "none;A-2:B-12;A-3:B-13"},
        {{missing, missing, missing}, "nonenonenone"},
    };
    for (const tCase& c : cases) {
        result.triplet = c.triplet;
        EXPECT_EQ(cRecord(Build(result, first, second)).Result("superposition_triplet"), c.expected);
    }
}

TEST_F(ResultXmlPair, ChainOverridesRelabelEveryResidueOfThatStructure) {
    // The entries are deliberately out of sequence, so the expected text also shows that they are
    // written in triplet order and not sorted.
    result.triplet[0] = {{0, 0}, {0, 1}};
    result.triplet[1] = {{0, 2}, {0, 2}};
    result.triplet[2] = {{0, 1}, {0, 0}};
    cHairpin gssu;
    // The entries carry chain "Q", which neither structure has. This shows that without an
    // override the label comes from the entry itself, and that an override replaces it.
    gssu.stem.pairs = {Pair(Residue("Q", "1", 0), Residue("Q", "3", 2))};
    gssu.head.pairs = {Pair(Residue("Q", "2", 1), PairResiude{})};
    first.gssus = {gssu};
    second.gssus = {gssu};
    const cRecord record(Build(result, first, second, "Z", ""));
    EXPECT_EQ(record.Gssu(1, 1, "stem1"), "Z-1");
    EXPECT_EQ(record.Gssu(1, 1, "head"), "Z-2");
    EXPECT_EQ(record.Gssu(1, 1, "stem2"), "Z-3");
    // The second override is empty, so the same GSSU keeps its own label in the second structure.
    EXPECT_EQ(record.Gssu(2, 1, "stem1"), "Q-1");
    EXPECT_EQ(record.Result("mutualNNSet"), "Z-1_ ;B-11_K;Z-2_ ;B-12_ ;Z-3_ ;B-13_ ");
    EXPECT_EQ(record.Result("superposed_representative_coordinates1"), "Z-1-G[0;0;0]Z-2-C[10;0;0]Z-3-A[20;0;0]");
    EXPECT_EQ(record.Result("superposition_triplet"), "Z-1:B-12;Z-3:B-13;Z-2:B-11");

    const cRecord both(Build(result, first, second, "", "Y"));
    EXPECT_EQ(both.Result("superposition_triplet"), "A-1:Y-12;A-3:Y-13;A-2:Y-11");
    EXPECT_EQ(both.Gssu(2, 1, "head"), "Y-2");
}

TEST_F(ResultXmlPair, CollectorReceivesOneListPerCallWhenTheThresholdIsPositive) {
    // The collector starts with an unrelated list to show that calls append to it and leave
    // earlier content alone.
    std::vector<std::vector<int>> collector{{7}};
    BuildResultXml("", result, first, second, "", "", "", "", collector, 5.0);
    // Second-structure atoms at 1, 3, 6 and 80 from their nearest first-structure atom.
    EXPECT_EQ(collector, (std::vector<std::vector<int>>{{7}, {0, 1, -1, -1}}));
    BuildResultXml("", result, first, second, "", "", "", "", collector, 6.5);
    EXPECT_EQ(collector.back(), (std::vector<int>{0, 1, 2, -1}));
    BuildResultXml("", result, first, second, "", "", "", "", collector, 0.0);
    // A threshold of 0 turns collecting off, so the size stays at 3.
    EXPECT_EQ(collector.size(), 3u);
}

TEST(ResultXmlGssus, StemListsSkipAbsentEndsAndRunInOppositeDirections) {
    cHairpin gssu;
    // The first side is read from the last pair to the first and the second side from first to
    // last. The third pair has the text "x" on its first side but index -1, so it is skipped there
    // while its partner 22 is still listed.
    gssu.stem.pairs = {Pair(Residue("A", "5", 4), Residue("A", "20", 19)),
                       Pair(Residue("A", "4", 3), PairResiude{}),
                       Pair(Residue("A", "x", -1), Residue("A", "22", 21)),
                       Pair(Residue("B", "2", 1, 1), Residue("A", "23", 22))};
    gssu.head.pairs = {Pair(Residue("A", "6", 5), PairResiude{}), Pair(Residue("A", "7", 6), PairResiude{})};
    cRNAStructure s = MakeStructure({{'A', "1", "G", {0, 0, 0}}});
    // An empty GSSU in front keeps its place in the numbering, so the filled one is read as number
    // 2.
    s.gssus = {cHairpin{}, gssu};
    const cRecord record(Build(tSuperpositionResult{}, s, s));
    EXPECT_EQ(record.Gssu(1, 2, "stem1"), "B-2;A-4;A-5");
    EXPECT_EQ(record.Gssu(1, 2, "head"), "A-6;A-7");
    EXPECT_EQ(record.Gssu(1, 2, "stem2"), "A-20;A-22;A-23");
    EXPECT_EQ(record.Gssu(2, 2, "stem1"), "B-2;A-4;A-5");
    // An empty GSSU gives empty elements.
    EXPECT_EQ(record.Gssu(1, 1, "stem1"), "");
    EXPECT_EQ(ChildNames(*record.Meta().first_node("GSSUs")), (std::vector<std::string>{"GSSUs1", "GSSUs2"}));
}

TEST(ResultXmlTimes, DatesTimesAndRunTimeUseTheDateTimeForms) {
    using namespace std::chrono;
    struct tCase {
        tTimestamp start, end;
        const char *startDate, *endDate, *startTime, *endTime, *runTime;
    };
    // 2024-03-05 07:08:09 in the local time the log writes.
    std::tm local{};
    local.tm_year = 2024 - 1900;
    local.tm_mon = 2;
    local.tm_mday = 5;
    local.tm_hour = 7;
    local.tm_min = 8;
    local.tm_sec = 9;
    // A value of -1 lets mktime work out whether daylight saving time applies, so that the local
    // clock reads 07:08:09.
    local.tm_isdst = -1;
    const system_clock::time_point t0 = system_clock::from_time_t(std::mktime(&local));
    // A fraction of six digits appears when it is not zero, so 1500 microseconds read ".001500".
    // Adding 17 hours to 07:08:09 passes midnight and moves the date to the 6th. An end before the
    // start gives a run time with a minus sign, and unset times give "not-a-date-time" in every
    // field, the run time included.
    const tCase cases[] = {
        {tTimestamp(), tTimestamp(), "not-a-date-time", "not-a-date-time", "not-a-date-time", "not-a-date-time",
         "not-a-date-time"},
        {t0, t0 + microseconds(1500), "2024-03-05", "2024-03-05", "07:08:09", "07:08:09.001500", "00:00:00.001500"},
        {t0 + hours(17), t0 + hours(17) + minutes(3), "2024-03-06", "2024-03-06", "00:08:09", "00:11:09", "00:03:00"},
        {t0 + seconds(1), t0, "2024-03-05", "2024-03-05", "07:08:10", "07:08:09", "-00:00:01"},
    };
    const cRNAStructure empty;
    for (const tCase& c : cases) {
        tSuperpositionResult result;
        result.startTime = c.start;
        result.endTime = c.end;
        const cRecord record(Build(result, empty, empty));
        EXPECT_EQ(record.TimeAttribute("start_date"), c.startDate);
        EXPECT_EQ(record.TimeAttribute("end_date"), c.endDate);
        EXPECT_EQ(record.TimeAttribute("start_time"), c.startTime);
        EXPECT_EQ(record.TimeAttribute("end_time"), c.endTime);
        EXPECT_EQ(record.TimeAttribute("run_time_ms"), c.runTime);
    }
}

TEST(ResultXmlEmpty, NeverRanResultOnEmptyStructuresWritesNonFiniteFiguresAsWords) {
    const cRNAStructure empty;
    const cRNAStructure one = MakeStructure({{'A', "1", "G", {0, 0, 0}}});
    // The second round has a nucleotide in the second structure only, and the shares must still be
    // nan: the divisor stays 0 as long as the first structure is empty.
    for (const auto* pair : {&empty, &one}) {
        const std::string text = Build(tSuperpositionResult{}, empty, *pair);
        const cRecord record(text);
        // A result that never ran keeps the largest double as its score, shown here with six
        // digits.
        EXPECT_EQ(record.Result("score"), "1.79769e+308");
        EXPECT_EQ(record.Result("rotation"), "[[0,0,0],[0,0,0],[0,0,0]]");
        EXPECT_EQ(record.Result("translation"), "[0,0,0]");
        EXPECT_EQ(record.Result("RMSD"), "nan");
        EXPECT_EQ(record.Result("PSI"), "nan");
        EXPECT_EQ(record.Result("PID"), "nan");
        EXPECT_EQ(record.Result("cnt_aligned_nucleotides"), "0");
        EXPECT_EQ(record.Result("superposition_triplet"), "nonenonenone");
        // Lists without entries become self-closing elements, and the elements themselves are not
        // left out.
        EXPECT_NE(text.find("<mutualNNSet/>"), std::string::npos) << text;
        EXPECT_NE(text.find("<aligned_GSSUs/>"), std::string::npos);
        EXPECT_NE(text.find("<GSSUs1/>"), std::string::npos);
    }
    // One atom against one atom: a mutual pair exists, nothing is non-finite but the p-value's n is 1.
    tSuperpositionResult identity;
    identity.rotation = IdentityMatrix();
    identity.score = 0.0;
    const cRecord record(Build(identity, one, one));
    EXPECT_EQ(record.Result("RMSD"), "0");
    EXPECT_EQ(record.Result("PSI"), "1");
    EXPECT_EQ(record.Result("p-value"), "0");
}

TEST(ResultXmlFile, FileModeWritesTheDocumentAndBlankNamesReturnIt) {
    const cRNAStructure one = MakeStructure({{'A', "1", "G", {0, 0, 0}}, {'A', "2", "C", {3, 0, 0}}});
    tSuperpositionResult result;
    result.rotation = IdentityMatrix();
    std::vector<std::vector<int>> collector;
    // A file name of nothing but blanks and tabs counts as no name, so the text is returned and no
    // file is written.
    const std::string text = BuildResultXml(" \t ", result, one, one, "a", "b", "", "", collector, 0.0);
    ASSERT_EQ(text.rfind("<dravex>", 0), 0u);

    // The process id in the name keeps test runs going on at the same time from using one file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("zelvanor_result_xml_" + std::to_string(::getpid()) + ".xml");
    {
        // The inner scope closes this stream before the record is written. The older content must
        // be gone afterwards, not merely extended.
        std::ofstream old(path);
        old << "an older file that is replaced\n";
    }
    // In file mode the return value is empty and the text goes to the file, which must be fully
    // written by the time the call returns because it is read back at once.
    EXPECT_EQ(BuildResultXml(path.string(), result, one, one, "a", "b", "", "", collector, 0.0), "");
    std::ifstream in(path);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, text);
    std::filesystem::remove(path);

    const std::string bad = "/nonexistent-zelvanor-dir/log.xml";
    testing::internal::CaptureStderr();
    // A file that cannot be opened gives the same empty return value as a successful write and no
    // exception; the message on the error stream is what tells them apart.
    EXPECT_EQ(BuildResultXml(bad, result, one, one, "a", "b", "", "", collector, 0.0), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Problem with opening the log file " + bad + ".\n");
    EXPECT_FALSE(std::filesystem::exists(bad));
}

}  // namespace
}  // namespace zelvanor
