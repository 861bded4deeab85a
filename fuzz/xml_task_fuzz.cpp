// The XML task reader: task type, arguments and structures.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <vector>

#include "compare/parameters.hpp"
#include "app/required_option.hpp"
#include "app/run_config.hpp"
#include "app/xml_task.hpp"
#include "input_file.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zelvanor;
    SetCurrentParameters(tDravexParameters{});
    tOptionMap options;
    std::vector<tStructureLinks> structures;
    try {
        ReadXmlTask(fuzz::WriteInput("task.xml", fuzz::AsText(data, size)), options, structures);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception&) {
        // The program reports every other exception of the reader as a problem of the file.
    }
    return 0;
}
