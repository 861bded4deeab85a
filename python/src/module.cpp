#include <pybind11/stl/filesystem.h>

#include "base/message_error.hpp"
#include "bindings.hpp"

PYBIND11_MODULE(_engine, module) {
    namespace py = pybind11;
    using namespace zelvanor::python;
    module.doc() = "The zelvanor engine: RNA 3-D structure comparison by GSSUs and the dravex distance.";
    // The program's messages, as one exception type; a ValueError, as the input is what is wrong.
    py::register_exception<zelvanor::cMessageError>(module, "Error", PyExc_ValueError);
    BindStructures(module);
    BindComparisons(module);
    BindMatrix(module);
    BindScores(module);
}
