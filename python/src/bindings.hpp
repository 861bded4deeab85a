#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include "compare/parameters.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor::python {

namespace py = pybind11;

// A loaded structure and how it was asked for: Python's `Structure`.
struct tLoadedStructure {
    std::string path;
    std::string basePairFile;  // empty for the built-in annotation
    std::string chains;        // as given; empty for every chain with nucleotides
    int model = 1;             // which model of the file, from 1
    cRNAStructure structure;

    // The chains text naming what was loaded: the one given, or the loaded chains' names.
    std::string ChainsText() const;
    // The name the all-to-all task gives the structure (before names shared by several get numbers).
    std::string DisplayName() const;
};
using tStructureHandle = std::shared_ptr<tLoadedStructure>;

// A structure as the functions take it: a loaded one or a file path (every chain, the built-in
// annotation).
using tStructureInput = std::variant<tStructureHandle, std::filesystem::path>;
tStructureHandle StructureOf(const tStructureInput& input);

// Loads one structure (model counted from 1) with the GIL released; what loading noticed goes to
// Python's warnings.
tStructureHandle LoadStructure(const std::string& path, const std::string& chains, const std::string& basePairFile,
                               int model = 1);

// The atoms of the structure's first model as an (n, 3) array, placed by rotation and translation
// when they are given, with the arithmetic of the superposed PDB writer.
py::array_t<double> Coordinates(const cRNAStructure& structure, const tMatrix3* rotation, const t3DCoords* translation);

// Hands each text to Python's warnings module (UserWarning). Needs the GIL.
void Warn(const std::vector<std::string>& warnings);

// Runs work on a thread of its own while the calling thread, without the GIL, looks every
// 100 ms for a signal Python wants handled (Ctrl-C). On one, the flag work watches is set, the
// thread is waited for and the signal's exception is raised. Otherwise work's own exception, if
// any, is rethrown here.
void RunInterruptibly(const std::function<void(const std::atomic<bool>& cancelled)>& work);

// JSON as the Python objects json.loads would give.
py::object ToPython(const nlohmann::ordered_json& json);

// A tPair as Python's base-pair record (the fields of a 3DNA line).
py::dict BasePairRecord(const tPair& pair);

// The engine's parameters as keyword arguments, after the function's own: the names of the XML
// task's parameters without their "p_" prefix, with the engine's defaults. The function takes
// them last, in this order, and makes them a record with ParametersFrom.
template <class Function, class... Arguments>
void DefineWithParameters(py::module_& module, const char* name, Function&& function, const char* doc,
                          Arguments&&... arguments) {
    const tDravexParameters defaults;
    module.def(name, std::forward<Function>(function), doc, std::forward<Arguments>(arguments)...,
               py::arg("neck_shift") = defaults.p_neck_shift,
               py::arg("identical_pair_nt_type_modifier") = defaults.p_identical_pair_nt_type_modifier,
               py::arg("identical_pair_sse_type_modifier") = defaults.p_identical_pair_sse_type_modifier,
               py::arg("pair_distance_threshold") = defaults.p_pair_distance_threshold,
               py::arg("top_k_gssu") = defaults.p_top_k_gssu,
               py::arg("no_head_step_ratio_divisor") = defaults.p_no_head_step_ratio_divisor,
               py::arg("early_termination") = defaults.p_early_termination,
               py::arg("rotation_penalty") = defaults.p_rotation_penalty);
}
tDravexParameters ParametersFrom(int neckShift, double identicalPairNtTypeModifier,
                                 double identicalPairSseTypeModifier, double pairDistanceThreshold, int topKGssu,
                                 int noHeadStepRatioDivisor, int earlyTermination, double rotationPenalty);

// The docstring lines that describe the engine's keyword arguments.
extern const char* const kParametersDoc;

void BindStructures(py::module_& module);
void BindComparisons(py::module_& module);
void BindMatrix(py::module_& module);
void BindScores(py::module_& module);

}  // namespace zelvanor::python
