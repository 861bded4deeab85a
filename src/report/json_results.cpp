/*
 * Builds the JSON text of the pairwise, average and align tasks. Each task function assembles an
 * ordered tree, so fields appear in the order they are assigned, and Text turns it into a string
 * at the end. ComparisonJson is the shared core: pairwise merges its fields into the top level,
 * while average and align store them under "superposition" for each structure, with the average as
 * the first structure. The run structs are joined by position, so entry i of the inputs, the
 * structure set and the results must belong to the same structure.
 */
#include "report/json_results.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "average/alignment_text.hpp"
#include "report/metrics_json.hpp"
#include "report/superposition_agreement.hpp"

namespace zelvanor {

namespace {

using tJson = nlohmann::ordered_json;

// JSON has no way to write infinity or NaN, so such values become null in the tree already.
tJson Number(double value) { return std::isfinite(value) ? tJson(value) : tJson(nullptr); }

std::string Text(const tJson& json) {
    // Paths in another encoding than UTF-8 must not stop the writing.
    return json.dump(2, ' ', false, tJson::error_handler_t::replace) + "\n";
}

// The name is left out when empty, as it is for the pairwise inputs, instead of appearing as an
// empty string.
tJson FilesJson(const tInputFiles& files) {
    tJson json;
    if (!files.name.empty()) json["name"] = files.name;
    json["pdb_file"] = files.pdbFile;
    json["3dna_file"] = files.dnaFile;
    json["chains"] = files.chains;
    return json;
}

tJson StructureJson(const tInputFiles& files, const cRNAStructure& structure) {
    tJson json = FilesJson(files);
    json["nucleotides"] = structure.GetAllNtResidues().size();
    json["gssus"] = structure.gssus.size();
    return json;
}

// Describes a residue by the atom that stands for it. The chain id is translated through the
// structure's own name table, so names must come from the structure the atom belongs to. A blank
// insertion code is written as "", not as a space.
tJson ResidueJson(const tPdbAtom& atom, const cChainNames& names) {
    tJson json;
    json["chain"] = names.RealName(atom.chainId);
    json["number"] = atom.residueNumber;
    json["insertion_code"] = atom.insertionCode == ' ' ? std::string() : std::string(1, atom.insertionCode);
    json["name"] = atom.residueName;
    return json;
}

}  // namespace

tJson ComparisonJson(const tSuperpositionResult& result, const cRNAStructure& first, const cRNAStructure& second) {
    // Everything below uses this one measurement. The indices in mutualPairs and nearestOfFirst
    // refer to atoms1 and atoms2, so these lists must not be reordered or mixed with others.
    const tPlacedAgreement placed = MeasurePlacedAgreement(first, second, result.rotation, result.translation);
    const std::vector<tPdbAtom>& atoms1 = placed.atoms1;
    const std::vector<tPdbAtom>& atoms2 = placed.atoms2;
    const tAgreement& agreement = placed.agreement;
    const int smaller = placed.smaller;

    tJson json;
    json["distance"] = Number(result.score);
    json["p_value"] = Number(ScorePValue(result.score, smaller));
    json["rmsd"] = Number(agreement.rmsd);
    // The cast avoids integer division: 30 aligned and 20 identical with smaller at 40 give psi
    // 0.75 and pid 0.5, where whole numbers would give 0. A smaller of zero yields NaN or
    // infinity, which Number writes as null.
    json["psi"] = Number(static_cast<double>(agreement.aligned) / smaller);
    json["pid"] = Number(static_cast<double>(agreement.exact) / smaller);
    json["mutual_nearest_pairs"] = agreement.mutualPairs.size();
    json["aligned_nucleotides"] = agreement.aligned;
    json["identical_aligned_nucleotides"] = agreement.exact;
    tJson rotation = tJson::array();
    for (int r = 0; r < 3; ++r)
        rotation.push_back(
            {Number(result.rotation[r][0]), Number(result.rotation[r][1]), Number(result.rotation[r][2])});
    json["rotation"] = rotation;
    json["translation"] = {Number(result.translation.x), Number(result.translation.y), Number(result.translation.z)};
    // A comparison that matched no GSSU has no placement: its zero rotation is no rotation.
    if (result.score == kNoScore) json["rotation"] = json["translation"] = nullptr;
    tJson gssus = tJson::array();
    // Counted from 1 in the output: the pair (0, 2) is written as [1, 3].
    for (const auto& [i, j] : result.alignedGssus) gssus.push_back({i + 1, j + 1});
    json["aligned_gssus"] = gssus;

    // Turns the list of pairs into one flag per residue of the first structure, so the loop below
    // need not search the pairs for each row.
    std::vector<bool> mutual(atoms1.size(), false);
    for (const auto& pair : agreement.mutualPairs) mutual[static_cast<std::size_t>(pair.first)] = true;
    tJson residues = tJson::array();
    // One row for each residue of the first structure, in its order. A residue of the second
    // structure shows up as some row's nearest or not at all, and may appear in several rows.
    for (std::size_t i = 0; i < atoms1.size(); ++i) {
        tJson row;
        row["first"] = ResidueJson(atoms1[i], first.chainNames);
        // A negative index means that no nearest residue was found; both the partner and the
        // distance are then null.
        const auto [nearest, distance] = agreement.nearestOfFirst[i];
        row["second"] =
            nearest < 0 ? tJson(nullptr) : ResidueJson(atoms2[static_cast<std::size_t>(nearest)], second.chainNames);
        row["distance"] = nearest < 0 ? tJson(nullptr) : Number(distance);
        // vector<bool> hands out a proxy object, and the cast makes it a plain bool for the JSON
        // value.
        row["mutual"] = static_cast<bool>(mutual[i]);
        residues.push_back(std::move(row));
    }
    json["residues"] = std::move(residues);
    return json;
}

namespace {

// The merge order in bracket form as a tree: a leaf is an input index, a merge an object
// {"merge": [left, right]}.
tJson MergeTreeJson(const std::string& order, std::size_t& at) {
    // Recursive descent over the text, with at shared by all levels as the reading position.
    // "((0-2)-1)" becomes {"merge": [{"merge": [0, 2]}, 1]}. The left side must be read in its own
    // statement before the right, because it moves the position to the "-". A missing "-" or ")"
    // is stepped over without an error.
    if (at < order.size() && order[at] == '(') {
        ++at;
        tJson left = MergeTreeJson(order, at);
        if (at < order.size() && order[at] == '-') ++at;
        tJson right = MergeTreeJson(order, at);
        if (at < order.size() && order[at] == ')') ++at;
        tJson node;
        node["merge"] = {std::move(left), std::move(right)};
        return node;
    }
    std::size_t end = at;
    while (end < order.size() && std::isdigit(static_cast<unsigned char>(order[end]))) ++end;
    // No digit where a leaf should start: the result is null and the position stays put.
    if (end == at) return nullptr;
    const int leaf = std::stoi(order.substr(at, end - at));
    at = end;
    return leaf;
}

// Measures each input against the average, has the multiple alignment built as text, and then cuts
// that text back into cells. This way the JSON carries the same alignment as the text form.
tJson AlignmentJson(const tAverageRun& run) {
    tJson json;
    json["threshold"] = run.alignThreshold;
    const std::size_t count = run.inputs.size();
    // Each input's residues lying near the average, as the log's multiple alignment uses them.
    const std::vector<tPdbAtom> averageAtoms = run.result->average.GetAllNtResidues();
    std::vector<std::vector<int>> collector;
    for (std::size_t i = 0; i < count; ++i) {
        // A copy of the residues, since Transform changes atoms in place and the structures in the
        // set must stay as they are.
        std::vector<tPdbAtom> atoms = run.set->Structure(static_cast<int>(i)).GetAllNtResidues();
        const tSuperpositionResult& placement = run.result->superpositions[i];
        for (tPdbAtom& atom : atoms) atom.Transform(placement.rotation, placement.translation);
        MeasureAgreement(averageAtoms, atoms, collector, run.alignThreshold);
    }
    // The input closest to the average. The strict comparison keeps the earlier one on a tie:
    // distances 0.4, 0.2, 0.2 choose index 1.
    int nearest = 0;
    for (std::size_t i = 1; i < count; ++i)
        if (run.result->distances[i] < run.result->distances[static_cast<std::size_t>(nearest)])
            nearest = static_cast<int>(i);
    const std::string text = BuildAlignmentText(*run.set, collector, nearest, run.alignThreshold, *run.result);

    // The text has one line per input and six characters per column.
    tJson rows = tJson::array();
    // Walks the text line by line, pairing line i with input i. It stops early if the text has
    // fewer lines than there are inputs.
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < count && lineStart < text.size(); ++i) {
        const std::size_t lineEnd = text.find('\n', lineStart);
        const std::string line = text.substr(lineStart, lineEnd - lineStart);
        tJson cells = tJson::array();
        // Five characters of each column are the cell and the sixth is dropped. A line of 18
        // characters gives three cells, and a remainder shorter than six is ignored.
        for (std::size_t c = 0; c + 6 <= line.size(); c += 6) {
            std::string cell = line.substr(c, 5);
            // Strips the left padding, so "   12" becomes "12". For a cell of blanks the search
            // finds nothing and returns npos, which erases the whole text and leads to null.
            cell.erase(0, cell.find_first_not_of(' '));
            cells.push_back(cell.empty() ? tJson(nullptr) : tJson(cell));
        }
        tJson row;
        row["name"] = run.inputs[i].name;
        row["residues"] = std::move(cells);
        rows.push_back(std::move(row));
        // A last line without a line break moves the start to the end of the text, which ends the
        // loop.
        lineStart = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
    }
    json["rows"] = std::move(rows);
    return json;
}

}  // namespace

std::string PairwiseJson(const tInputFiles& firstFiles, const tInputFiles& secondFiles, const cRNAStructure& first,
                         const cRNAStructure& second, const tSuperpositionResult& result,
                         const tStructureMetrics* metrics) {
    tJson json;
    json["task"] = "pairwise";
    json["first"] = StructureJson(firstFiles, first);
    json["second"] = StructureJson(secondFiles, second);
    // Merges the comparison's fields into the top level, behind "first" and "second", instead of
    // nesting them as the other two tasks do.
    json.update(ComparisonJson(result, first, second));
    if (metrics != nullptr) json["metrics"] = MetricsJson(*metrics);
    return Text(json);
}

// Needs set and result to be non-null, and result to hold a distance and a superposition for each
// input.
std::string AverageJson(const tAverageRun& run) {
    const MAResult& result = *run.result;
    tJson json;
    json["task"] = "average";
    json["merge_order"] = result.mergeOrder;
    // MergeTreeJson takes the position by reference, so it needs a variable that starts at 0.
    std::size_t at = 0;
    json["merge_tree"] = MergeTreeJson(result.mergeOrder, at);
    json["mean"] = Number(result.mean);
    json["deviation"] = Number(result.deviation);
    // Each inner pair begins with a string, so the library reads the braces as an object and not
    // as an array of arrays.
    json["average"] = {{"nucleotides", result.average.GetAllNtResidues().size()},
                       {"gssus", result.average.gssus.size()}};
    tJson inputs = tJson::array();
    for (std::size_t i = 0; i < run.inputs.size(); ++i) {
        const cRNAStructure& input = run.set->Structure(static_cast<int>(i));
        tJson entry = StructureJson(run.inputs[i], input);
        entry["index"] = i;
        entry["distance_to_average"] = Number(result.distances[i]);
        // The average goes first, so the residue table has a row for each of its residues and the
        // placement moves the input onto it.
        entry["superposition"] = ComparisonJson(result.superpositions[i], result.average, input);
        inputs.push_back(std::move(entry));
    }
    json["inputs"] = std::move(inputs);
    // The field is always present; a threshold of zero or below makes it null and skips the
    // alignment work.
    json["alignment"] = run.alignThreshold > 0.0 ? AlignmentJson(run) : tJson(nullptr);
    return Text(json);
}

// Needs average, set and results to be set, as they default to null. Unlike the average task, the
// distance is the score of the structure's own superposition.
std::string AlignJson(const tAlignRun& run) {
    tJson json;
    json["task"] = "align";
    tJson average;
    average["file"] = run.averageFile;
    average["inputs"] = run.average->names;
    average["mean"] = Number(run.average->mean);
    average["deviation"] = Number(run.average->deviation);
    average["nucleotides"] = run.average->average.GetAllNtResidues().size();
    average["gssus"] = run.average->average.gssus.size();
    json["average"] = std::move(average);
    tJson structures = tJson::array();
    for (std::size_t k = 0; k < run.dataset.size(); ++k) {
        const cRNAStructure& structure = run.set->Structure(static_cast<int>(k));
        tJson entry = StructureJson(run.dataset[k], structure);
        entry["distance_to_average"] = Number((*run.results)[k].score);
        entry["superposition"] = ComparisonJson((*run.results)[k], run.average->average, structure);
        structures.push_back(std::move(entry));
    }
    json["structures"] = std::move(structures);
    return Text(json);
}

}  // namespace zelvanor
