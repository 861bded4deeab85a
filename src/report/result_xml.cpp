/*
 * Builds the XML record of one superposition and returns it as text or writes it to a file. The
 * second structure's representative atoms are first moved into the frame of the first, and the
 * agreement figures and the printed coordinates both come from these placed atoms. Small text
 * helpers turn residues, hairpins and numbers into strings, and a builder copies those strings
 * into the document's pool. The nodes are appended in output order under a meta and a result
 * element, and the tree is printed at the end, while the document still exists.
 */
#include "report/result_xml.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

#include <boost/algorithm/string/trim.hpp>
#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

#include "compare/finish_comparison.hpp"
#include "report/superposition_agreement.hpp"
#include "rapidxml.hpp"
#include "rapidxml_print.hpp"
#include "base/message_error.hpp"
#include "base/output_file.hpp"
#include "base/text_fields.hpp"

namespace zelvanor {

namespace {

using tXmlDocument = rapidxml::xml_document<>;
using tXmlNode = rapidxml::xml_node<>;

// Non-finite figures (an empty structure, no mutual pairs) get fixed words instead of the
// stream's platform-dependent spelling such as "-nan".
std::string XmlNumber(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
    // The stream's default precision keeps six significant digits, so 12.345678 is written as
    // 12.3457.
    std::ostringstream out;
    out << value;
    return out.str();
}

// The local date and time of a moment to the microsecond; not-a-date-time when it was never taken.
boost::posix_time::ptime LocalTime(const tTimestamp& t) {
    if (!t) return {};
    using namespace std::chrono;
    const auto sinceEpoch = t->time_since_epoch();
    // Rounding down, not towards zero, keeps the fraction non-negative before the epoch as well:
    // -0.25 s becomes -1 s plus 750000 microseconds.
    const auto whole = floor<seconds>(sinceEpoch);
    const std::time_t clock = whole.count();
    std::tm local{};
    // This variant fills the caller's own structure, so parallel calls do not share a result
    // buffer.
    localtime_r(&clock, &local);
    const auto fraction = duration_cast<microseconds>(sinceEpoch - whole).count();
    // The C calendar fields count years from 1900 and months from 0, hence the offsets: 124 and 0
    // mean January 2024.
    return {boost::gregorian::date(static_cast<unsigned short>(local.tm_year + 1900),
                                   static_cast<unsigned short>(local.tm_mon + 1),
                                   static_cast<unsigned short>(local.tm_mday)),
            boost::posix_time::hours(local.tm_hour) + boost::posix_time::minutes(local.tm_min) +
                boost::posix_time::seconds(local.tm_sec) + boost::posix_time::microseconds(fraction)};
}

std::string DateText(const tTimestamp& t) { return boost::gregorian::to_iso_extended_string(LocalTime(t).date()); }

std::string TimeText(const tTimestamp& t) { return boost::posix_time::to_simple_string(LocalTime(t).time_of_day()); }

// Subtracts the two local times and prints the difference as hours, minutes and seconds, so 1.5 s
// reads 00:00:01.500000. If either moment was never taken, the difference is not a time either.
std::string DurationText(const tTimestamp& start, const tTimestamp& end) {
    return boost::posix_time::to_simple_string(LocalTime(end) - LocalTime(start));
}

// How the log names the chains of one structure: all by the override when there is one (the
// average structure's chain), otherwise by the names the structure's file gives them.
class cChainLabels {
public:
    cChainLabels(const std::string& override, const cChainNames& names) : override_(override), names_(names) {}

    std::string Of(const std::string& chain) const {
        if (!override_.empty()) return override_;
        // Only a one-character name is looked up in the structure's name table; any other text is
        // already the label and passes through unchanged.
        return chain.size() == 1 ? names_.RealName(chain[0]) : chain;
    }

private:
    // Both members are references, so the override text and the name table must outlive this
    // object; a temporary string passed as the override would dangle.
    const std::string& override_;
    const cChainNames& names_;
};

std::string ResidueLabel(const PairResiude& residue, const cChainLabels& labels) {
    return labels.Of(residue.chain) + "-" + residue.number;
}

std::string AtomLabel(const tPdbAtom& atom, const cChainLabels& labels) {
    return labels.Of(std::string(1, atom.chainId)) + "-" + atom.residueNumber;
}

// The separator goes in front of every item but the first, so callers can skip items without
// leaving a stray semicolon.
void AppendJoined(std::string& text, const std::string& item) {
    if (!text.empty()) text += ";";
    text += item;
}

// Builds nodes whose names and values live in the document's memory pool.
class cXmlBuilder {
public:
    explicit cXmlBuilder(tXmlDocument& doc) : doc_(doc) {}

    tXmlNode* Element(const std::string& name) {
        // The library's nodes keep pointers, not copies, so the name is first copied into the
        // pool, where it lives as long as the document. The length is passed along because the
        // copy need not end in a zero character.
        return doc_.allocate_node(rapidxml::node_element, doc_.allocate_string(name.c_str(), name.size()), nullptr,
                                  name.size(), 0);
    }

    // Appends the new node to its parent at once, so the order of these calls is the order of the
    // elements in the output.
    tXmlNode* TextElement(tXmlNode* parent, const std::string& name, const std::string& value) {
        tXmlNode* node = Element(name);
        node->value(doc_.allocate_string(value.c_str(), value.size()), value.size());
        parent->append_node(node);
        return node;
    }

    void Attribute(tXmlNode* node, const std::string& name, const std::string& value) {
        node->append_attribute(doc_.allocate_attribute(doc_.allocate_string(name.c_str(), name.size()),
                                                       doc_.allocate_string(value.c_str(), value.size()),
                                                       name.size(), value.size()));
    }

private:
    tXmlDocument& doc_;
};

// Walks the stem pairs backwards, while StemSecondText walks them forwards. For stored pairs
// (3,8), (2,9), (1,10) this gives 1;2;3 and the other gives 8;9;10. A side whose residueIndex is
// -1 has no residue to name and is left out.
std::string StemFirstText(const cHairpin& gssu, const cChainLabels& labels) {
    std::string text;
    const auto& pairs = gssu.stem.pairs;
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it)
        if (it->first.residueIndex != -1) AppendJoined(text, ResidueLabel(it->first, labels));
    return text;
}

std::string HeadText(const cHairpin& gssu, const cChainLabels& labels) {
    std::string text;
    // Only the first member of each head entry is listed; the second is not read.
    for (const tPair& entry : gssu.head.pairs) AppendJoined(text, ResidueLabel(entry.first, labels));
    return text;
}

std::string StemSecondText(const cHairpin& gssu, const cChainLabels& labels) {
    std::string text;
    for (const tPair& entry : gssu.stem.pairs)
        if (entry.second.residueIndex != -1) AppendJoined(text, ResidueLabel(entry.second, labels));
    return text;
}

// Element names carry numbers that start at 1: the list for structure 1 is GSSUs1, and its entry
// at index 0 is GSSU1. The aligned_GSSUs text refers to entries by the same numbers.
void AddGssuList(cXmlBuilder& xml, tXmlNode* parent, int which, const cRNAStructure& structure,
                 const cChainLabels& labels) {
    tXmlNode* list = xml.Element("GSSUs" + std::to_string(which));
    for (std::size_t i = 0; i < structure.gssus.size(); ++i) {
        const cHairpin& gssu = structure.gssus[i];
        tXmlNode* node = xml.Element("GSSU" + std::to_string(i + 1));
        xml.TextElement(node, "stem1", StemFirstText(gssu, labels));
        xml.TextElement(node, "head", HeadText(gssu, labels));
        xml.TextElement(node, "stem2", StemSecondText(gssu, labels));
        list->append_node(node);
    }
    parent->append_node(list);
}

std::string CoordinatesText(const std::vector<tPdbAtom>& atoms, const cChainLabels& labels) {
    std::string text;
    // Entries follow one another without a separator, and the closing bracket marks where each
    // ends, as in A-5-G[1.5;2;3]A-6-C[4;5;6].
    for (const tPdbAtom& atom : atoms)
        text += AtomLabel(atom, labels) + "-" + text::Trim(atom.residueName) + "[" +
                XmlNumber(atom.coords.x) + ";" + XmlNumber(atom.coords.y) + ";" + XmlNumber(atom.coords.z) + "]";
    return text;
}

std::string TripletText(const tSuperpositionResult& result, const cRNAStructure& first, const cRNAStructure& second,
                        const cChainLabels& labels1, const cChainLabels& labels2) {
    std::string text;
    for (std::size_t i = 0; i < result.triplet.size(); ++i) {
        try {
            // Both lookups come before any text is added, so one that throws cannot leave half a
            // pair behind.
            const tPdbAtom atom1 = first.GetNtResidue(result.triplet[i].first);
            const tPdbAtom atom2 = second.GetNtResidue(result.triplet[i].second);
            if (i > 0) text += ";";
            text += AtomLabel(atom1, labels1) + ":" + AtomLabel(atom2, labels2);
        } catch (const cMessageError&) {
            text += "none";
        }
    }
    return text;
}

}  // namespace

std::string BuildResultXml(const std::string& fileName, tSuperpositionResult result, const cRNAStructure& first,
                           const cRNAStructure& second, const std::string& id1, const std::string& id2,
                           const std::string& firstChainOverride, const std::string& secondChainOverride,
                           std::vector<std::vector<int>>& alignmentCollector, double alignmentThreshold) {
    const cChainLabels labels1(firstChainOverride, first.chainNames);
    const cChainLabels labels2(secondChainOverride, second.chainNames);
    const std::vector<tPdbAtom> atoms1 = first.GetAllNtResidues();
    std::vector<tPdbAtom> atoms2 = second.GetAllNtResidues();
    // Only this copy of the atoms is moved; the structure itself stays as it was. It has to happen
    // before MeasureAgreement, which receives bare atoms and no transformation.
    for (tPdbAtom& atom : atoms2) atom.Transform(result.rotation, result.translation);
    const int ntCount1 = static_cast<int>(atoms1.size());
    const int ntCount2 = static_cast<int>(atoms2.size());
    // The smaller count is the size given to the p-value and the denominator of PSI and PID, so a
    // short structure fully matched inside a long one can still reach 1.
    const int smaller = std::min(ntCount1, ntCount2);

    const tAgreement agreement = MeasureAgreement(atoms1, atoms2, alignmentCollector, alignmentThreshold);

    // The document owns the memory of every node and string below, so it must stay alive until the
    // printing is done.
    tXmlDocument doc;
    cXmlBuilder xml(doc);
    tXmlNode* root = xml.Element("dravex");
    doc.append_node(root);
    tXmlNode* meta = xml.Element("meta");
    tXmlNode* resultNode = xml.Element("result");

    tXmlNode* time = xml.Element("time");
    xml.Attribute(time, "start_date", DateText(result.startTime));
    xml.Attribute(time, "end_date", DateText(result.endTime));
    xml.Attribute(time, "start_time", TimeText(result.startTime));
    xml.Attribute(time, "end_time", TimeText(result.endTime));
    xml.Attribute(time, "run_time_ms", DurationText(result.startTime, result.endTime));
    xml.Attribute(time, "id1", id1);
    xml.Attribute(time, "id2", id2);
    meta->append_node(time);

    tXmlNode* size = xml.Element("size");
    xml.Attribute(size, "nt_cnt1", std::to_string(ntCount1));
    xml.Attribute(size, "nt_cnt2", std::to_string(ntCount2));
    xml.Attribute(size, "gssu_cnt1", std::to_string(first.gssus.size()));
    xml.Attribute(size, "gssu_cnt2", std::to_string(second.gssus.size()));
    meta->append_node(size);

    tXmlNode* gssus = xml.Element("GSSUs");
    AddGssuList(xml, gssus, 1, first, labels1);
    AddGssuList(xml, gssus, 2, second, labels2);
    meta->append_node(gssus);
    root->append_node(meta);

    xml.TextElement(resultNode, "score", XmlNumber(result.score));
    xml.TextElement(resultNode, "p-value", XmlNumber(ScorePValue(result.score, smaller)));

    const tMatrix3& m = result.rotation;
    // The matrix is written row by row as nested brackets, [[a,b,c],[d,e,f],[g,h,i]].
    std::string rotation = "[";
    for (int r = 0; r < 3; ++r) {
        if (r > 0) rotation += ",";
        rotation += "[" + XmlNumber(m[r][0]) + "," + XmlNumber(m[r][1]) + "," + XmlNumber(m[r][2]) + "]";
    }
    rotation += "]";
    xml.TextElement(resultNode, "rotation", rotation);
    const t3DCoords& t = result.translation;
    xml.TextElement(resultNode, "translation",
                    "[" + XmlNumber(t.x) + "," + XmlNumber(t.y) + "," + XmlNumber(t.z) + "]");

    // Unlike MeasureAgreement, this call takes the structures in their original coordinates
    // together with the result that holds the transformation.
    const tNearestNeighbourSets nearest = NearestNeighbourSets(first, second, result);
    for (int s = 0; s < 2; ++s) {
        std::string text;
        // The same semicolon separates the three fields of a neighbour and the neighbours
        // themselves, so the text has to be read three fields at a time: two names, then the
        // distance.
        for (const tNearestNeighbour& nn : nearest[s])
            AppendJoined(text, nn.names.first + ";" + nn.names.second + ";" + XmlNumber(nn.distance));
        xml.TextElement(resultNode, "NNSet" + std::to_string(s + 1), text);
    }

    std::string mutual;
    // Here i indexes the first structure's atoms and j the second's, so both lists must keep the
    // order in which they were measured.
    for (const auto& [i, j] : agreement.mutualPairs)
        AppendJoined(mutual, AtomLabel(atoms1[i], labels1) + "_" + atoms1[i].insertionCode + ";" +
                                 AtomLabel(atoms2[j], labels2) + "_" + atoms2[j].insertionCode);
    xml.TextElement(resultNode, "mutualNNSet", mutual);
    xml.TextElement(resultNode, "RMSD", XmlNumber(agreement.rmsd));
    xml.TextElement(resultNode, "cnt_aligned_nucleotides", std::to_string(agreement.aligned));
    xml.TextElement(resultNode, "cnt_exact_based_matches", std::to_string(agreement.exact));
    // The cast makes this a floating-point division: 30 aligned of 40 gives 0.75, where integers
    // would give 0. With no nucleotides at all 0/0 is NaN, which XmlNumber writes as nan.
    xml.TextElement(resultNode, "PSI", XmlNumber(static_cast<double>(agreement.aligned) / smaller));
    xml.TextElement(resultNode, "PID", XmlNumber(static_cast<double>(agreement.exact) / smaller));
    xml.TextElement(resultNode, "superposed_representative_coordinates1", CoordinatesText(atoms1, labels1));
    xml.TextElement(resultNode, "superposed_representative_coordinates2", CoordinatesText(atoms2, labels2));

    std::string aligned;
    // Indices count from 0 in the result and from 1 in the record, so the pair (0, 2) is written
    // as 1-3.
    for (const auto& [i, j] : result.alignedGssus) AppendJoined(aligned, std::to_string(i + 1) + "-" + std::to_string(j + 1));
    xml.TextElement(resultNode, "aligned_GSSUs", aligned);
    xml.TextElement(resultNode, "superposition_triplet", TripletText(result, first, second, labels1, labels2));
    root->append_node(resultNode);

    std::string text;
    rapidxml::print(std::back_inserter(text), doc);

    // The trimmed copy serves only to recognise a blank name; the file is opened under the name
    // exactly as given.
    if (boost::algorithm::trim_copy(fileName).empty()) return text;
    // A null result is reported on standard error, and the returned text is then empty, just as
    // after a write.
    const std::unique_ptr<cOutputFile> out = cOutputFile::OpenOrNull(fileName);
    if (!out) {
        std::cerr << "Problem with opening the log file " << fileName << "." << std::endl;
        return std::string();
    }
    out->Stream() << text;
    out->Close();
    return std::string();
}

}  // namespace zelvanor
