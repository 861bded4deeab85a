/*
 * Binds the comparison of two structures, its result object and the placing of a structure's atoms
 * by that result. A call to compare resolves both inputs to loaded structures, runs the engine
 * without the GIL and stores the raw result together with its JSON form in one record. The
 * properties then read from that record: placement and distance from the raw result, p-value, RMSD
 * and shares from the JSON. Metrics are not stored but measured anew on each call, from the
 * structures the record holds.
 */
#include <cmath>
#include <filesystem>
#include <limits>
#include <variant>

#include <nlohmann/json.hpp>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "base/message_error.hpp"
#include "bindings.hpp"
#include "compare/compare_structures.hpp"
#include "metrics/structure_metrics.hpp"
#include "report/json_results.hpp"
#include "report/metrics_json.hpp"

namespace zelvanor::python {

namespace {

// A comparison of a first structure with a second: Python's `Comparison`.
struct tComparisonRecord {
    // Shared handles keep both structures alive as long as the comparison, since metrics and the
    // text form read them long after compare has returned.
    tStructureHandle first;
    tStructureHandle second;
    tSuperpositionResult result;
    // Filled once by compare from result, then read by Figure and to_dict, so the two agree.
    nlohmann::ordered_json fields;  // the comparison's part of the pairwise task's JSON

    // A number of the JSON fields; NaN where the JSON has null (a value that is not finite).
    double Figure(const char* key) const {
        // A key that the JSON does not have throws here; only a null value becomes NaN.
        const auto& value = fields.at(key);
        return value.is_null() ? std::numeric_limits<double>::quiet_NaN() : value.get<double>();
    }
};

}  // namespace

tStructureHandle StructureOf(const tStructureInput& input) {
    // A loaded structure is passed on as the same shared object, without a copy. A path is read
    // anew on each call, so comparing one file with many others is quicker with a structure loaded
    // beforehand.
    if (const auto* loaded = std::get_if<tStructureHandle>(&input)) return *loaded;
    return LoadStructure(std::get<std::filesystem::path>(input).string(), "", "");
}

// Comparison gets no constructor, so Python code obtains one only through compare. The holder type
// is the shared_ptr that compare returns.
void BindComparisons(py::module_& module) {
    py::class_<tComparisonRecord, std::shared_ptr<tComparisonRecord>>(module, "Comparison", R"(
The dravex comparison of a first structure with a second one (directional): the distance and the
rigid placement of the second structure onto the first, x' = rotation @ x + translation.
Made by zelvanor.compare.)")
        .def_property_readonly("first", [](const tComparisonRecord& c) { return c.first; },
                               "The first structure (the reference the second is placed onto).")
        .def_property_readonly("second", [](const tComparisonRecord& c) { return c.second; },
                               "The second structure.")
        .def_property_readonly("distance", [](const tComparisonRecord& c) { return c.result.score; },
                               "The dravex distance, as the program prints it after 'Distance: ' (lower is more "
                               "similar; the largest double when nothing was found).")
        .def_property_readonly("p_value", [](const tComparisonRecord& c) { return c.Figure("p_value"); },
                               "The p-value of the distance for the smaller nucleotide count.")
        .def_property_readonly("rmsd", [](const tComparisonRecord& c) { return c.Figure("rmsd"); },
                               "RMSD (Angstrom) over the mutual nearest nucleotides after the placement.")
        .def_property_readonly("psi", [](const tComparisonRecord& c) { return c.Figure("psi"); },
                               "Share of the smaller structure's nucleotides aligned (mutual nearest, at most 4 A).")
        .def_property_readonly("pid", [](const tComparisonRecord& c) { return c.Figure("pid"); },
                               "Share of the smaller structure's nucleotides aligned with the same residue name.")
        .def_property_readonly("rotation",
                               [](const tComparisonRecord& c) {
                                   // Each access builds a new array, so changing it in Python does
                                   // not alter the comparison or a later superpose. Cell (r, k) is
                                   // row r, column k, as x' = rotation @ x needs it.
                                   py::array_t<double> rotation({3, 3});
                                   auto cells = rotation.mutable_unchecked<2>();
                                   for (int r = 0; r < 3; ++r)
                                       for (int k = 0; k < 3; ++k) cells(r, k) = c.result.rotation[r][k];
                                   return rotation;
                               },
                               "The rotation of the placement, a 3x3 float64 array (rows).")
        .def_property_readonly("translation",
                               [](const tComparisonRecord& c) {
                                   // A fresh copy on each access as well, in the order x, y, z.
                                   py::array_t<double> translation(3);
                                   auto cells = translation.mutable_unchecked<1>();
                                   cells(0) = c.result.translation.x;
                                   cells(1) = c.result.translation.y;
                                   cells(2) = c.result.translation.z;
                                   return translation;
                               },
                               "The translation of the placement, a float64 array of 3.")
        .def_property_readonly("aligned_gssus",
                               [](const tComparisonRecord& c) { return c.result.alignedGssus; },
                               "The GSSU pairs of the best chain as (i, j): indices (from 0) into first.gssus and "
                               "second.gssus. (The program's JSON and to_dict() count them from 1.)")
        .def("to_dict", [](const tComparisonRecord& c) { return ToPython(c.fields); },
             "The comparison's fields of the pairwise task's JSON (`zelvanor -p ... --json`), field for field and "
             "with the same numbers: distance, p_value, rmsd, psi, pid, mutual_nearest_pairs, aligned_nucleotides, "
             "identical_aligned_nucleotides, rotation, translation, aligned_gssus (from 1), residues.")
        .def(
            "metrics",
            [](const tComparisonRecord& c, const std::string& correspondence) {
                // "auto" sets nothing and so leaves the default mode of tMetricsOptions in place.
                // Any other unknown word is refused before the measuring starts.
                tMetricsOptions options;
                if (correspondence == "numbering")
                    options.correspondence = tCorrespondenceMode::Numbering;
                else if (correspondence == "alignment")
                    options.correspondence = tCorrespondenceMode::Alignment;
                else if (correspondence != "auto")
                    ThrowComposed("correspondence takes auto, numbering or alignment; \"" + correspondence +
                                  "\" is not one of them.");
                nlohmann::ordered_json json;
                {
                    // Only the measuring and the building of the JSON, which touch no Python
                    // objects, belong in this block; ToPython below creates Python objects and
                    // needs the GIL back.
                    const py::gil_scoped_release release;
                    json = MetricsJson(MeasureMetrics(c.first->structure, c.second->structure, options));
                }
                py::dict metrics = ToPython(json);
                // The per-residue figures as arrays too, NaN where there is none.
                const std::size_t count = json["residues"].size();
                // Entry i of both arrays belongs to entry i of "residues". Without residues both
                // arrays are empty.
                py::array_t<double> lddt(count), deviation(count);
                for (std::size_t i = 0; i < count; ++i) {
                    const auto& residue = json["residues"][i];
                    const auto figure = [](const nlohmann::ordered_json& value) {
                        return value.is_null() ? std::numeric_limits<double>::quiet_NaN() : value.get<double>();
                    };
                    lddt.mutable_at(i) = figure(residue["lddt"]);
                    deviation.mutable_at(i) = figure(residue["deviation"]);
                }
                // These two keys are added to those of the JSON, whose own "residues" list stays
                // as it is, with None where a figure is missing.
                metrics["residue_lddt"] = lddt;
                metrics["residue_deviation"] = deviation;
                return metrics;
            },
            R"(The assessment metrics of second (the model) against first (the reference): the
"metrics" of `zelvanor -p ... --json --metrics`, field for field (rmsd, rmsd_atoms, tm_score,
tm_score_model, lddt, inf_all, inf_wc, inf_nwc, di, correspondence, sequence_identity,
global_superposition, residues; None where a figure has no value), and residue_lddt and
residue_deviation as float64 arrays over the first structure's residues (NaN where there is
none). correspondence: 'auto', 'numbering' or 'alignment'. Computed with the GIL released.)",
            py::arg("correspondence") = "auto")
        .def("__repr__", [](const tComparisonRecord& c) {
            // Python's own repr writes the shortest text that reads back as the same double, where
            // std::to_string would cut the distance to six decimals.
            return "<zelvanor.Comparison " + c.first->DisplayName() + " vs " + c.second->DisplayName() +
                   ": distance " + py::repr(py::float_(c.result.score)).cast<std::string>() + ">";
        });

    // Joined at run time because kParametersDoc is a pointer defined in another source file, which
    // the compiler cannot join to a literal.
    static const std::string compareDoc = std::string(R"(Compares structure a (first) with structure b (second) by the dravex method.

a, b                 zelvanor.Structure objects, or structure file paths (loaded with every
                     chain and the built-in annotation).
extra_superposition  refit the placement over the mutual nearest neighbours (the program's -s);
                     the distance does not change.

Returns a zelvanor.Comparison: distance, p_value, rmsd, psi, pid, rotation, translation,
aligned_gssus, to_dict(). The numbers are those of `zelvanor -p ... --json` for the same
inputs, bit for bit. The comparison runs with the GIL released, so Python threads can run
comparisons side by side.)") + kParametersDoc;
    // Python's arguments reach the lambda by position: a, b and extra_superposition from the list
    // at the end, then the eight engine parameters that DefineWithParameters appends. A new
    // argument of the function's own therefore goes before neckShift and into that list at the
    // same place. Everything after kw_only, the engine parameters included, must be given by name.
    DefineWithParameters(
        module, "compare",
        [](const tStructureInput& a, const tStructureInput& b, bool extraSuperposition, int neckShift,
           double ntModifier, double sseModifier, double pairDistance, int topK, int noHeadDivisor,
           int earlyTermination, double rotationPenalty) {
            auto record = std::make_shared<tComparisonRecord>();
            // Loading stays outside the block that releases the GIL, because LoadStructure
            // releases it by itself and needs it for the warnings. A structure that cannot be
            // loaded ends the call before the engine starts.
            record->first = StructureOf(a);
            record->second = StructureOf(b);
            const tDravexParameters parameters = ParametersFrom(neckShift, ntModifier, sseModifier, pairDistance, topK,
                                                                noHeadDivisor, earlyTermination, rotationPenalty);
            {
                // No other thread knows the record until it is returned, so it can be filled
                // without the GIL. The structures may be in use by other comparisons at the same
                // time and are therefore only read, through const references.
                const py::gil_scoped_release release;
                const cRNAStructure& first = record->first->structure;
                const cRNAStructure& second = record->second->structure;
                record->result = CompareStructures(first, second, parameters, extraSuperposition);
                // Built from the result of the line above, so the order matters. It is done here,
                // still without the GIL, so that reading a property later costs only a lookup.
                record->fields = ComparisonJson(record->result, first, second);
            }
            return record;
        },
        compareDoc.c_str(), py::arg("a"), py::arg("b"), py::kw_only(), py::arg("extra_superposition") = false);

    // The structure need not be one of the two compared, and this is not checked. The placement
    // leads from the second structure's frame to the first's, so another structure gives a
    // meaningful result only if its coordinates share the second's frame, as a ligand-free copy of
    // it might.
    module.def(
        "superpose",
        [](const std::shared_ptr<tLoadedStructure>& structure, const tComparisonRecord& comparison) {
            // The pointers lead into the comparison, which the caller keeps alive during the call;
            // the moved atoms come back in a new array.
            return Coordinates(structure->structure, &comparison.result.rotation, &comparison.result.translation);
        },
        R"(The atoms of structure's first model moved by comparison's placement (x' = rotation @ x +
translation), as an (n, 3) float64 array in the order of structure.atoms. With the comparison's
second structure this is where the pairwise task writes it (<prefix>_2.pdb, before the
coordinates are rounded to three decimals).)",
        py::arg("structure"), py::arg("comparison"));
}

}  // namespace zelvanor::python
