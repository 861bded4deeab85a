/*
 * Gives Python the all-to-all comparison: a list of structures goes in, their names and a square
 * array of distances come out. The inputs are first turned into shared handles and one parameter
 * object; a parallel loop then fills the n * n cells from these read-only values, each task
 * writing just its own cell. A shared cancel flag, polled before each comparison, lets an
 * interrupt end the loop early.
 */
#include <optional>
#include <vector>

#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "base/message_error.hpp"
#include "base/parallel_for.hpp"
#include "bindings.hpp"
#include "compare/compare_structures.hpp"
#include "report/matrix_tables.hpp"

namespace zelvanor::python {

namespace {

// A cell whose computation is cut short by Ctrl-C; never reaches Python.
struct tCancelled {};

}  // namespace

// Handle i belongs to input i and repeats are kept, so a structure given twice takes two rows and
// two columns.
std::vector<tStructureHandle> StructuresOf(const std::vector<tStructureInput>& inputs) {
    std::vector<tStructureHandle> structures;
    structures.reserve(inputs.size());
    for (const tStructureInput& input : inputs) structures.push_back(StructureOf(input));
    return structures;
}

void BindMatrix(py::module_& module) {
    static const std::string matrixDoc = std::string(R"(The all-to-all matrix of dravex distances.

structures  zelvanor.Structure objects (zelvanor.load_list loads a list file in parallel) or
            structure file paths (every chain, the built-in annotation).
threads     the most threads to use from now on; None: one per processor the process may
            run on (or OMP_NUM_THREADS when set).

Returns (names, matrix): the names the program's all-to-all task gives (names that several
structures share get '_' and their position from 1), and an (n, n) float64 array whose row i
holds d(i, j), the distances from structure i (first) to every structure j: the numbers of
`zelvanor -t ... --json`, bit for bit. Runs on the engine's threads with the GIL released;
Ctrl-C (KeyboardInterrupt) stops it within a fraction of a second.)") + kParametersDoc;
    DefineWithParameters(
        module, "matrix",
        [](const std::vector<tStructureInput>& inputs, const std::optional<int>& threads, int neckShift,
           double ntModifier, double sseModifier, double pairDistance, int topK, int noHeadDivisor,
           int earlyTermination, double rotationPenalty) {
            const std::vector<tStructureHandle> structures = StructuresOf(inputs);
            const tDravexParameters parameters = ParametersFrom(neckShift, ntModifier, sseModifier, pairDistance, topK,
                                                                noHeadDivisor, earlyTermination, rotationPenalty);
            const std::size_t n = structures.size();
            std::vector<std::string> names;
            for (const tStructureHandle& structure : structures) names.push_back(structure->DisplayName());
            // None and 0 arrive as the same value. The limit has to be in place before ParallelFor
            // starts if it is to count for this matrix.
            LimitParallelism(threads.value_or(0));
            py::array_t<double> matrix({n, n});
            // Taken once, before the loop, so that the tasks write plain doubles and touch no
            // Python object.
            double* cells = matrix.mutable_data();
            RunInterruptibly([&](const std::atomic<bool>& cancelled) {
                // Cells row by row, one comparison each, as the all-to-all task computes them.
                ParallelFor(0, n * n, [&](std::size_t cell) {
                    // Relaxed order is enough because the flag guards no other data. A comparison
                    // already under way runs to its end.
                    if (cancelled.load(std::memory_order_relaxed)) throw tCancelled{};
                    // The row is cell / n and the column cell % n: with n = 3, cell 5 is row 1,
                    // column 2. d(i, j) and d(j, i) are computed separately, and the diagonal is
                    // computed too.
                    cells[cell] = CompareStructures(structures[cell / n]->structure, structures[cell % n]->structure,
                                                    parameters, false)
                                      .score;
                });
            });
            return py::make_tuple(UniqueNames(names), matrix);
        },
        matrixDoc.c_str(), py::arg("structures"), py::arg("threads") = py::none(), py::kw_only());
}

}  // namespace zelvanor::python
