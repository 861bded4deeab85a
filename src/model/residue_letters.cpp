// Residue name -> base letter of the analysis program's residue table (baselist.dat of 3DNA v2.x).
// Upper case: standard base; lower case: a modified base of that parent; P/p: pseudouridine-like.
// Names are right-justified in three columns and sorted, so a lookup is a binary search.
// Generated from the table's tab-separated copy; one entry per residue name.

#include "model/residue_letters.hpp"

#include <algorithm>
#include <array>
#include <string_view>

namespace zelvanor {

namespace {

// An aggregate of a view and a character, which lets the whole table be a compile-time constant:
// the views point into string literals, which live as long as the program, so nothing is allocated
// or filled in at start-up and there is nothing to free. The entries are written with the name
// first and the letter second, so the order of the two fields must stay as it is.
struct tResidueLetter {
    // Three characters, leading blanks included. The blanks count in comparisons, so "  A" and "A"
    // are different names. They also decide the order: in ASCII a blank sorts before '+', that
    // before the digits, and the digits before the capital letters, which is why "  Z" comes
    // before " +A", " YG" before "10C", and "9DG" before "A1P".
    std::string_view name;
    // The case carries meaning: "  G" and "GUA" give 'G', while "1MG" gives 'g'. A caller that
    // wants the parent base whatever the modification has to fold the case, and even then "PSU"
    // ('P') and "P2U" ('p') fold to one another and not to 'U'. No entry uses '\0', which leaves
    // that value free to mean that a name was not found.
    char letter;
};

// The array's length is deduced from the entries, so adding one needs no count to be changed, but
// each entry has to spell out its type because the deduction cannot work from bare braces. A new
// name goes at its place in the order, not at the end: "5MX", for example, would belong between
// "5MU" and "5NC". The letter has to be looked up and not guessed from the name's spelling: "A5M"
// is a 'c', "T6A" an 'a', "CMP" an 'a' and "GMU" a 't'.
constexpr std::array kResidueLetters{
    tResidueLetter{"  A", 'A'}, tResidueLetter{"  C", 'C'}, tResidueLetter{"  E", 'a'}, tResidueLetter{"  G", 'G'},
    tResidueLetter{"  I", 'I'}, tResidueLetter{"  N", 'u'}, tResidueLetter{"  P", 'g'}, tResidueLetter{"  R", 'a'},
    tResidueLetter{"  S", 't'}, tResidueLetter{"  T", 'T'}, tResidueLetter{"  U", 'U'}, tResidueLetter{"  X", 'g'},
    tResidueLetter{"  Y", 'a'}, tResidueLetter{"  Z", 'u'}, tResidueLetter{" +A", 'a'}, tResidueLetter{" +C", 'c'},
    tResidueLetter{" +G", 'g'}, tResidueLetter{" +I", 'i'}, tResidueLetter{" +T", 't'}, tResidueLetter{" +U", 'u'},
    tResidueLetter{" AS", 'a'}, tResidueLetter{" CH", 'c'}, tResidueLetter{" DA", 'A'}, tResidueLetter{" DC", 'C'},
    tResidueLetter{" DG", 'G'}, tResidueLetter{" DI", 'I'}, tResidueLetter{" DT", 'T'}, tResidueLetter{" DU", 'U'},
    tResidueLetter{" GS", 'g'}, tResidueLetter{" IC", 'c'}, tResidueLetter{" IG", 'g'}, tResidueLetter{" IU", 'u'},
    tResidueLetter{" LC", 'c'}, tResidueLetter{" LG", 'g'}, tResidueLetter{" PU", 'a'}, tResidueLetter{" RT", 't'},
    tResidueLetter{" SC", 'c'}, tResidueLetter{" TS", 't'}, tResidueLetter{" YG", 'g'}, tResidueLetter{"10C", 'c'},
    tResidueLetter{"125", 'u'}, tResidueLetter{"126", 'u'}, tResidueLetter{"127", 'u'}, tResidueLetter{"12A", 'a'},
    tResidueLetter{"1AP", 'g'}, tResidueLetter{"1MA", 'a'}, tResidueLetter{"1MG", 'g'}, tResidueLetter{"1SC", 'c'},
    tResidueLetter{"23T", 't'}, tResidueLetter{"2AD", 'a'}, tResidueLetter{"2AR", 'a'}, tResidueLetter{"2AT", 't'},
    tResidueLetter{"2AU", 'u'}, tResidueLetter{"2BD", 'a'}, tResidueLetter{"2BT", 't'}, tResidueLetter{"2BU", 'a'},
    tResidueLetter{"2DA", 'a'}, tResidueLetter{"2DT", 't'}, tResidueLetter{"2EG", 'g'}, tResidueLetter{"2GT", 't'},
    tResidueLetter{"2MA", 'a'}, tResidueLetter{"2MG", 'g'}, tResidueLetter{"2MU", 'u'}, tResidueLetter{"2NT", 't'},
    tResidueLetter{"2OA", 'a'}, tResidueLetter{"2OT", 't'}, tResidueLetter{"2PR", 'g'}, tResidueLetter{"2ST", 't'},
    tResidueLetter{"3AD", 'a'}, tResidueLetter{"3AY", 'u'}, tResidueLetter{"3DA", 'a'}, tResidueLetter{"3ME", 't'},
    tResidueLetter{"4OC", 'c'}, tResidueLetter{"4PC", 'u'}, tResidueLetter{"4SC", 'c'}, tResidueLetter{"4SU", 'u'},
    tResidueLetter{"55C", 'c'}, tResidueLetter{"5AA", 'a'}, tResidueLetter{"5AT", 't'}, tResidueLetter{"5BU", 'u'},
    tResidueLetter{"5CG", 'g'}, tResidueLetter{"5CM", 'c'}, tResidueLetter{"5FC", 'c'}, tResidueLetter{"5FU", 'u'},
    tResidueLetter{"5HT", 't'}, tResidueLetter{"5HU", 't'}, tResidueLetter{"5IC", 'c'}, tResidueLetter{"5IT", 'u'},
    tResidueLetter{"5IU", 'u'}, tResidueLetter{"5MC", 'c'}, tResidueLetter{"5MU", 'u'}, tResidueLetter{"5NC", 'c'},
    tResidueLetter{"5PC", 'c'}, tResidueLetter{"5PY", 't'}, tResidueLetter{"64T", 't'}, tResidueLetter{"6AP", 'g'},
    tResidueLetter{"6CT", 't'}, tResidueLetter{"6HA", 'a'}, tResidueLetter{"6HC", 'c'}, tResidueLetter{"6HG", 'g'},
    tResidueLetter{"6HT", 't'}, tResidueLetter{"6IA", 'a'}, tResidueLetter{"6MA", 'a'}, tResidueLetter{"6MC", 'a'},
    tResidueLetter{"6MP", 'a'}, tResidueLetter{"6MT", 'a'}, tResidueLetter{"6MZ", 'a'}, tResidueLetter{"6OG", 'g'},
    tResidueLetter{"70U", 'u'}, tResidueLetter{"7DA", 'a'}, tResidueLetter{"7GU", 'g'}, tResidueLetter{"7MG", 'g'},
    tResidueLetter{"8FG", 'g'}, tResidueLetter{"8MG", 'g'}, tResidueLetter{"8OG", 'g'}, tResidueLetter{"9DG", 'u'},
    tResidueLetter{"A1P", 'g'}, tResidueLetter{"A23", 'a'}, tResidueLetter{"A2L", 'a'}, tResidueLetter{"A2M", 'a'},
    tResidueLetter{"A38", 'a'}, tResidueLetter{"A3P", 'a'}, tResidueLetter{"A40", 'a'}, tResidueLetter{"A43", 'a'},
    tResidueLetter{"A44", 'a'}, tResidueLetter{"A47", 'a'}, tResidueLetter{"A5M", 'c'}, tResidueLetter{"A66", 'a'},
    tResidueLetter{"ABR", 'a'}, tResidueLetter{"ABS", 'a'}, tResidueLetter{"AD2", 'a'}, tResidueLetter{"ADE", 'A'},
    tResidueLetter{"ADI", 'a'}, tResidueLetter{"ADK", 'a'}, tResidueLetter{"ADP", 'a'}, tResidueLetter{"AET", 'a'},
    tResidueLetter{"AGS", 'a'}, tResidueLetter{"AMD", 'a'}, tResidueLetter{"AMO", 'a'}, tResidueLetter{"AMP", 'a'},
    tResidueLetter{"ANG", 'g'}, tResidueLetter{"ANP", 'a'}, tResidueLetter{"AP7", 'a'}, tResidueLetter{"APC", 'a'},
    tResidueLetter{"APN", 'a'}, tResidueLetter{"ATD", 't'}, tResidueLetter{"ATL", 't'}, tResidueLetter{"ATM", 't'},
    tResidueLetter{"ATP", 'a'}, tResidueLetter{"AVC", 'a'}, tResidueLetter{"AZT", 't'}, tResidueLetter{"BGM", 'g'},
    tResidueLetter{"BLS", 'c'}, tResidueLetter{"BOE", 't'}, tResidueLetter{"BRG", 'g'}, tResidueLetter{"BRO", 'u'},
    tResidueLetter{"BRU", 'u'}, tResidueLetter{"C25", 'c'}, tResidueLetter{"C2L", 'c'}, tResidueLetter{"C2S", 'c'},
    tResidueLetter{"C31", 'c'}, tResidueLetter{"C34", 'c'}, tResidueLetter{"C36", 'c'}, tResidueLetter{"C38", 'c'},
    tResidueLetter{"C42", 'c'}, tResidueLetter{"C43", 'c'}, tResidueLetter{"C45", 'c'}, tResidueLetter{"C46", 'c'},
    tResidueLetter{"C49", 'c'}, tResidueLetter{"C4S", 'c'}, tResidueLetter{"C5P", 'c'}, tResidueLetter{"C66", 'c'},
    tResidueLetter{"CAR", 'c'}, tResidueLetter{"CB2", 'c'}, tResidueLetter{"CBR", 'c'}, tResidueLetter{"CBV", 'c'},
    tResidueLetter{"CCC", 'c'}, tResidueLetter{"CFL", 'c'}, tResidueLetter{"CH1", 'c'}, tResidueLetter{"CM0", 'u'},
    tResidueLetter{"CMP", 'a'}, tResidueLetter{"CMR", 'c'}, tResidueLetter{"CP1", 'c'}, tResidueLetter{"CPN", 'c'},
    tResidueLetter{"CSL", 'c'}, tResidueLetter{"CTG", 't'}, tResidueLetter{"CTP", 'c'}, tResidueLetter{"CYT", 'C'},
    tResidueLetter{"D3T", 't'}, tResidueLetter{"D5M", 'a'}, tResidueLetter{"DAD", 'a'}, tResidueLetter{"DCG", 'g'},
    tResidueLetter{"DCM", 'c'}, tResidueLetter{"DCP", 'c'}, tResidueLetter{"DCT", 'c'}, tResidueLetter{"DCZ", 'c'},
    tResidueLetter{"DDG", 'g'}, tResidueLetter{"DDY", 'c'}, tResidueLetter{"DFC", 'c'}, tResidueLetter{"DFG", 'g'},
    tResidueLetter{"DG3", 'g'}, tResidueLetter{"DGP", 'g'}, tResidueLetter{"DGT", 'g'}, tResidueLetter{"DHU", 'u'},
    tResidueLetter{"DNR", 'c'}, tResidueLetter{"DOC", 'c'}, tResidueLetter{"DRT", 't'}, tResidueLetter{"DTP", 'a'},
    tResidueLetter{"DUP", 'u'}, tResidueLetter{"DUT", 'u'}, tResidueLetter{"E1X", 'a'}, tResidueLetter{"EDA", 'a'},
    tResidueLetter{"EDC", 'g'}, tResidueLetter{"EIT", 't'}, tResidueLetter{"EPE", 'c'}, tResidueLetter{"FA2", 'a'},
    tResidueLetter{"FAG", 'g'}, tResidueLetter{"FHU", 'p'}, tResidueLetter{"FMU", 't'}, tResidueLetter{"FOX", 'g'},
    tResidueLetter{"FYA", 'a'}, tResidueLetter{"G25", 'g'}, tResidueLetter{"G2L", 'g'}, tResidueLetter{"G2P", 'g'},
    tResidueLetter{"G2S", 'g'}, tResidueLetter{"G31", 'g'}, tResidueLetter{"G32", 'g'}, tResidueLetter{"G36", 'g'},
    tResidueLetter{"G38", 'g'}, tResidueLetter{"G42", 'g'}, tResidueLetter{"G47", 'g'}, tResidueLetter{"G48", 'g'},
    tResidueLetter{"G49", 'g'}, tResidueLetter{"G7M", 'g'}, tResidueLetter{"GAO", 'g'}, tResidueLetter{"GCK", 'c'},
    tResidueLetter{"GDP", 'g'}, tResidueLetter{"GFF", 'g'}, tResidueLetter{"GFH", 'g'}, tResidueLetter{"GFL", 'g'},
    tResidueLetter{"GGH", 'g'}, tResidueLetter{"GH3", 'g'}, tResidueLetter{"GMP", 'g'}, tResidueLetter{"GMS", 'g'},
    tResidueLetter{"GMU", 't'}, tResidueLetter{"GN7", 'g'}, tResidueLetter{"GNE", 'g'}, tResidueLetter{"GNG", 'g'},
    tResidueLetter{"GNP", 'g'}, tResidueLetter{"GOM", 'a'}, tResidueLetter{"GPN", 'g'}, tResidueLetter{"GSR", 'g'},
    tResidueLetter{"GSS", 'g'}, tResidueLetter{"GSU", 'a'}, tResidueLetter{"GTP", 'g'}, tResidueLetter{"GUA", 'G'},
    tResidueLetter{"GUN", 'g'}, tResidueLetter{"H2U", 'u'}, tResidueLetter{"HDP", 't'}, tResidueLetter{"HEU", 'u'},
    tResidueLetter{"HPA", 'a'}, tResidueLetter{"I5C", 'c'}, tResidueLetter{"IGU", 'g'}, tResidueLetter{"IMC", 'c'},
    tResidueLetter{"IMP", 'g'}, tResidueLetter{"INO", 'I'}, tResidueLetter{"IPN", 't'}, tResidueLetter{"KAG", 'g'},
    tResidueLetter{"KIR", 'u'}, tResidueLetter{"LCA", 'a'}, tResidueLetter{"LCC", 'c'}, tResidueLetter{"LCG", 'g'},
    tResidueLetter{"LCH", 'c'}, tResidueLetter{"LGP", 'g'}, tResidueLetter{"LHU", 'u'}, tResidueLetter{"LKC", 'c'},
    tResidueLetter{"M1G", 'g'}, tResidueLetter{"M2G", 'g'}, tResidueLetter{"M5M", 'c'}, tResidueLetter{"MA6", 'a'},
    tResidueLetter{"MA7", 'a'}, tResidueLetter{"MAD", 'a'}, tResidueLetter{"MCY", 'c'}, tResidueLetter{"MEP", 'u'},
    tResidueLetter{"MG1", 'g'}, tResidueLetter{"MGT", 'g'}, tResidueLetter{"MIA", 'a'}, tResidueLetter{"MMT", 't'},
    tResidueLetter{"MNU", 'u'}, tResidueLetter{"MRG", 'g'}, tResidueLetter{"MSP", 'g'}, tResidueLetter{"MTU", 'g'},
    tResidueLetter{"N5C", 'c'}, tResidueLetter{"N5M", 'c'}, tResidueLetter{"N6G", 'g'}, tResidueLetter{"NEA", 'a'},
    tResidueLetter{"NMS", 't'}, tResidueLetter{"NMT", 't'}, tResidueLetter{"NYM", 'u'}, tResidueLetter{"O2C", 'c'},
    tResidueLetter{"OIP", 'a'}, tResidueLetter{"OMC", 'c'}, tResidueLetter{"OMG", 'g'}, tResidueLetter{"OMU", 'u'},
    tResidueLetter{"ONE", 'u'}, tResidueLetter{"OXG", 'g'}, tResidueLetter{"P2T", 't'}, tResidueLetter{"P2U", 'p'},
    tResidueLetter{"P5P", 'a'}, tResidueLetter{"PBT", 't'}, tResidueLetter{"PDU", 'u'}, tResidueLetter{"PG7", 'g'},
    tResidueLetter{"PGN", 'g'}, tResidueLetter{"PGP", 'g'}, tResidueLetter{"PPU", 'a'}, tResidueLetter{"PPW", 'g'},
    tResidueLetter{"PPZ", 'a'}, tResidueLetter{"PQ1", 'g'}, tResidueLetter{"PR5", 'a'}, tResidueLetter{"PRN", 'a'},
    tResidueLetter{"PSD", 'a'}, tResidueLetter{"PST", 't'}, tResidueLetter{"PSU", 'P'}, tResidueLetter{"PUY", 'a'},
    tResidueLetter{"PYO", 'u'}, tResidueLetter{"QSI", 'a'}, tResidueLetter{"QUO", 'g'}, tResidueLetter{"RIA", 'a'},
    tResidueLetter{"RMP", 'a'}, tResidueLetter{"S2M", 't'}, tResidueLetter{"S4A", 'a'}, tResidueLetter{"S4C", 'c'},
    tResidueLetter{"S4G", 'g'}, tResidueLetter{"S4U", 'u'}, tResidueLetter{"S6G", 'g'}, tResidueLetter{"SAH", 'a'},
    tResidueLetter{"SAM", 'a'}, tResidueLetter{"SFG", 'a'}, tResidueLetter{"SMP", 'a'}, tResidueLetter{"SMT", 't'},
    tResidueLetter{"SPT", 't'}, tResidueLetter{"SRA", 'a'}, tResidueLetter{"SSU", 'u'}, tResidueLetter{"SUR", 'u'},
    tResidueLetter{"T23", 't'}, tResidueLetter{"T2S", 't'}, tResidueLetter{"T2T", 't'}, tResidueLetter{"T32", 't'},
    tResidueLetter{"T38", 't'}, tResidueLetter{"T39", 't'}, tResidueLetter{"T3P", 't'}, tResidueLetter{"T41", 't'},
    tResidueLetter{"T48", 't'}, tResidueLetter{"T49", 't'}, tResidueLetter{"T4S", 't'}, tResidueLetter{"T66", 't'},
    tResidueLetter{"T6A", 'a'}, tResidueLetter{"TA3", 't'}, tResidueLetter{"TAF", 't'}, tResidueLetter{"TCP", 't'},
    tResidueLetter{"TCY", 'a'}, tResidueLetter{"TDR", 'u'}, tResidueLetter{"TEP", 'g'}, tResidueLetter{"TFE", 't'},
    tResidueLetter{"TFO", 'a'}, tResidueLetter{"TFT", 't'}, tResidueLetter{"TGP", 'g'}, tResidueLetter{"THM", 't'},
    tResidueLetter{"THX", 't'}, tResidueLetter{"THY", 'T'}, tResidueLetter{"TLB", 't'}, tResidueLetter{"TLC", 't'},
    tResidueLetter{"TLN", 'u'}, tResidueLetter{"TMP", 't'}, tResidueLetter{"TNV", 'a'}, tResidueLetter{"TP1", 't'},
    tResidueLetter{"TPC", 'c'}, tResidueLetter{"TPN", 't'}, tResidueLetter{"TSB", 'a'}, tResidueLetter{"TSP", 't'},
    tResidueLetter{"TTD", 't'}, tResidueLetter{"TTE", 't'}, tResidueLetter{"TTM", 't'}, tResidueLetter{"TTP", 't'},
    tResidueLetter{"U25", 'u'}, tResidueLetter{"U2L", 'u'}, tResidueLetter{"U2N", 'u'}, tResidueLetter{"U31", 'u'},
    tResidueLetter{"U33", 'u'}, tResidueLetter{"U34", 'u'}, tResidueLetter{"U36", 'u'}, tResidueLetter{"U3H", 'u'},
    tResidueLetter{"U5P", 'u'}, tResidueLetter{"U8U", 'u'}, tResidueLetter{"UAR", 'u'}, tResidueLetter{"UBB", 'u'},
    tResidueLetter{"UCL", 'u'}, tResidueLetter{"UCP", 'u'}, tResidueLetter{"UD5", 'u'}, tResidueLetter{"UDP", 'u'},
    tResidueLetter{"UFP", 'u'}, tResidueLetter{"UFR", 'u'}, tResidueLetter{"UMP", 'u'}, tResidueLetter{"UMS", 'u'},
    tResidueLetter{"UPG", 'u'}, tResidueLetter{"UR3", 'u'}, tResidueLetter{"URA", 'U'}, tResidueLetter{"URI", 'u'},
    tResidueLetter{"US1", 'u'}, tResidueLetter{"UTP", 'u'}, tResidueLetter{"VAA", 'a'}, tResidueLetter{"XAD", 'a'},
    tResidueLetter{"XAE", 'u'}, tResidueLetter{"XAL", 'a'}, tResidueLetter{"XAR", 'a'}, tResidueLetter{"XBB", 'u'},
    tResidueLetter{"XCL", 'c'}, tResidueLetter{"XCT", 'c'}, tResidueLetter{"XCY", 'c'}, tResidueLetter{"XGA", 'u'},
    tResidueLetter{"XGL", 'g'}, tResidueLetter{"XGU", 'g'}, tResidueLetter{"XTH", 't'}, tResidueLetter{"XTL", 't'},
    tResidueLetter{"XUG", 'g'}, tResidueLetter{"YMP", 'a'}, tResidueLetter{"YYG", 'g'}, tResidueLetter{"ZDU", 't'},
};

// The order is checked while compiling, so an entry put in the wrong place stops the build instead
// of making some names impossible to find at run time. The comparison must stay the same as the
// one in the lookup below: a table sorted by another rule could pass here and still mislead the
// search. Equal neighbours count as sorted, so a repeated name is not reported; the search stops
// at the first of them, and the letter of the second is never returned.
static_assert(std::is_sorted(kResidueLetters.begin(), kResidueLetters.end(),
                             [](const tResidueLetter& a, const tResidueLetter& b) { return a.name < b.name; }),
              "the lookup is a binary search");

}  // namespace

// Returns the letter for a name, or '\0' when the table does not hold it. The name is compared
// exactly as given, with no trimming, padding or change of case, so the caller has to bring it to
// three columns first: "  G" gives 'G' but "G" gives '\0', and " DA" gives 'A' but "DA" gives
// '\0'. A trimmed name, such as the residue name in tPdbAtom, therefore needs its leading blanks
// put back. Empty, lower-case and longer names are not in the table and also give '\0'.
char LetterOfResidueName(std::string_view rightJustifiedName) {
    // Finds the first entry whose name is not less than the one asked for, in about nine
    // comparisons for the few hundred entries. The comparison takes an entry on the left and a
    // bare name on the right, the order in which lower_bound passes them, so no dummy entry has to
    // be built for the search.
    const auto found =
        std::lower_bound(kResidueLetters.begin(), kResidueLetters.end(), rightJustifiedName,
                         [](const tResidueLetter& entry, std::string_view name) { return entry.name < name; });
    // The search gives a position, not a match, so two tests are needed. A name after the last
    // entry, such as "ZZZ", gives the end, which must not be read; that test therefore stands
    // first. A missing name inside the range gives its next neighbour: "5MB" lands on "5MC", and
    // without the comparison of names it would wrongly get 'c'. The '\0' is a real character to a
    // std::string, so a caller should test for it before adding the result to a text.
    return found != kResidueLetters.end() && found->name == rightJustifiedName ? found->letter : '\0';
}

}  // namespace zelvanor
