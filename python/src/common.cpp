/*
 * Carries data and control between the engine and Python for the binding modules: it loads
 * structures, runs long work that can be interrupted, and turns JSON and base pairs into Python
 * objects. Engine work runs without the GIL, and a C++ exception from it is held until the GIL is
 * back, because warnings and Python errors can only be raised with it. Loading therefore tells its
 * warnings first and rethrows its failure afterwards.
 */
#include <chrono>
#include <exception>
#include <future>
#include <thread>

#include <nlohmann/json.hpp>

#include "average/structure_set.hpp"
#include "base/message_error.hpp"
#include "bindings.hpp"

namespace zelvanor::python {

std::string tLoadedStructure::ChainsText() const {
    if (!chains.empty()) return chains;
    std::vector<std::string> names;
    bool longNames = false;
    if (!structure.ntResidues.empty())
        for (const auto& chain : structure.ntResidues[0]) {
            // An empty chain has no first element to take the chain id from, so it adds no name.
            if (chain.empty()) continue;
            names.push_back(structure.chainNames.RealName(chain[0].chainId));
            longNames = longNames || names.back().size() > 1;
        }
    std::string text;
    // Commas appear only when some name is longer than one character: A and B give "AB", while AA
    // and B give "AA,B".
    for (const std::string& name : names) text += (longNames && !text.empty() ? "," : "") + name;
    return text;
}

std::string tLoadedStructure::DisplayName() const { return zelvanor::DisplayName(structure.name, ChainsText()); }

void Warn(const std::vector<std::string>& warnings) {
    // A nonzero result means that Python's filters turned the warning into an exception. It is
    // raised at once, and the remaining texts are not handed over.
    for (const std::string& text : warnings)
        if (PyErr_WarnEx(PyExc_UserWarning, text.c_str(), 2) != 0) throw py::error_already_set();
}

tStructureHandle LoadStructure(const std::string& path, const std::string& chains, const std::string& basePairFile,
                               int model) {
    if (model < 1) ThrowComposed("model " + std::to_string(model) + " was asked for; models are counted from 1.");
    auto loaded = std::make_shared<tLoadedStructure>();
    loaded->model = model;
    loaded->path = path;
    loaded->basePairFile = basePairFile;
    loaded->chains = chains;
    tLoadNotes notes;
    std::exception_ptr failure;
    {
        const py::gil_scoped_release release;
        try {
            // The constructor counts models from 0, so model 1 is passed as 0. The check above
            // keeps this from going negative.
            loaded->structure = cRNAStructure(path, basePairFile, chains, "", "", &notes, model - 1);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    // What was noticed before a failure is told as well, as the program tells it.
    for (const std::string& name : notes.modelEndNames)
        Warn({"WATCH OUT: " + name + " has wrong number of chains in one of it's models!"});
    // If a filter makes one of these warnings an error, that error leaves here and takes the place
    // of a held load failure.
    Warn(notes.warnings);
    if (failure) std::rethrow_exception(failure);
    return loaded;
}

void RunInterruptibly(const std::function<void(const std::atomic<bool>& cancelled)>& work) {
    std::atomic<bool> cancelled{false};
    std::exception_ptr failure;
    std::promise<void> finished;
    std::future<void> done = finished.get_future();
    bool interrupted = false;
    {
        const py::gil_scoped_release release;
        std::thread worker([&] {
            try {
                work(cancelled);
            } catch (...) {
                failure = std::current_exception();
            }
            // Reached after success and after a caught exception alike; without it the loop below
            // would wait forever. It comes after failure is stored, so the outcome is complete
            // once the wait ends.
            finished.set_value();
        });
        while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready) {
            // The GIL is held just for the check and given back before the next wait, so other
            // Python threads keep running. Python handles signals in its main thread only, so a
            // call from another thread does not notice Ctrl-C here.
            const py::gil_scoped_acquire acquire;
            if (PyErr_CheckSignals() != 0) {
                interrupted = true;
                // This only asks work to stop: the join below still waits until work looks at the
                // flag and returns.
                cancelled.store(true);
                break;
            }
        }
        // The worker uses this function's local variables by reference, so it must have ended
        // before they go out of scope.
        worker.join();
    }
    // The signal handler's exception is still set as this thread's Python error, and
    // error_already_set picks it up, which needs the GIL regained at the end of the block. An
    // exception of work itself is dropped in this case.
    if (interrupted) throw py::error_already_set();
    if (failure) std::rethrow_exception(failure);
}

py::object ToPython(const nlohmann::ordered_json& json) {
    switch (json.type()) {
        case nlohmann::ordered_json::value_t::null: return py::none();
        case nlohmann::ordered_json::value_t::boolean: return py::bool_(json.get<bool>());
        case nlohmann::ordered_json::value_t::number_integer: return py::int_(json.get<long long>());
        // Kept apart from the signed case so that values above 9223372036854775807 do not turn
        // negative.
        case nlohmann::ordered_json::value_t::number_unsigned: return py::int_(json.get<unsigned long long>());
        case nlohmann::ordered_json::value_t::number_float: return py::float_(json.get<double>());
        case nlohmann::ordered_json::value_t::string: return py::str(json.get_ref<const std::string&>());
        case nlohmann::ordered_json::value_t::array: {
            py::list list;
            for (const auto& item : json) list.append(ToPython(item));
            return list;
        }
        case nlohmann::ordered_json::value_t::object: {
            py::dict dict;
            // ordered_json keeps its insertion order and so does a Python dict, so the keys come
            // out in the order of the JSON.
            for (const auto& [key, value] : json.items()) dict[py::str(key)] = ToPython(value);
            return dict;
        }
        default: return py::none();
    }
}

namespace {

// 3DNA pads residue names with dots ("..C").
std::string ResidueName(const std::string& text) {
    // For "..C" the first other character is at 2, which gives "C"; a name of dots and blanks
    // alone gives an empty text.
    const std::size_t start = text.find_first_not_of(". ");
    return start == std::string::npos ? std::string() : text.substr(start);
}

}  // namespace

py::dict BasePairRecord(const tPair& pair) {
    py::dict record;
    record["chain1"] = pair.first.chain;
    record["number1"] = pair.first.number;
    record["name1"] = ResidueName(pair.first.name);
    record["base1"] = pair.first.base;
    record["pair_type"] = pair.pairType;
    record["base2"] = pair.second.base;
    record["name2"] = ResidueName(pair.second.name);
    record["number2"] = pair.second.number;
    record["chain2"] = pair.second.chain;
    // An unset mark (0) becomes a blank, so that Python gets a one-character text and not a NUL
    // character.
    record["helix"] = std::string(1, pair.helixMark == 0 ? ' ' : pair.helixMark);
    return record;
}

// The order must stay that of the py::arg list in DefineWithParameters. Neighbouring arguments
// share types, so two swapped ones would still compile and set the wrong parameters.
tDravexParameters ParametersFrom(int neckShift, double identicalPairNtTypeModifier,
                                 double identicalPairSseTypeModifier, double pairDistanceThreshold, int topKGssu,
                                 int noHeadStepRatioDivisor, int earlyTermination, double rotationPenalty) {
    tDravexParameters parameters;
    parameters.p_neck_shift = neckShift;
    parameters.p_identical_pair_nt_type_modifier = identicalPairNtTypeModifier;
    parameters.p_identical_pair_sse_type_modifier = identicalPairSseTypeModifier;
    parameters.p_pair_distance_threshold = pairDistanceThreshold;
    parameters.p_top_k_gssu = topKGssu;
    parameters.p_no_head_step_ratio_divisor = noHeadStepRatioDivisor;
    parameters.p_early_termination = earlyTermination;
    parameters.p_rotation_penalty = rotationPenalty;
    return parameters;
}

// These defaults are written by hand, while the function signatures take theirs from
// tDravexParameters; a changed default must be changed here too.
const char* const kParametersDoc = R"(
Engine parameters (keyword only; the XML task's names without "p_"):
    neck_shift=8, identical_pair_nt_type_modifier=0.1, identical_pair_sse_type_modifier=1.0,
    pair_distance_threshold=6.0, top_k_gssu=3, no_head_step_ratio_divisor=10,
    early_termination=1, rotation_penalty=0.9)";

}  // namespace zelvanor::python
