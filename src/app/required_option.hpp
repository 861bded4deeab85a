#pragma once

#include <string>

#include <boost/program_options/variables_map.hpp>

#include "app/option_map.hpp"
#include "app/task_services.hpp"

namespace zelvanor {

// Reads a required option; throws cUsageError naming it when absent or of another type.
template <class T>
T RequiredOption(const tOptionMap& options, const std::string& name) {
    auto it = options.find(name);
    if (it == options.end() || it->second.empty()) throw cUsageError("the option '--" + name + "' is required");
    try {
        return it->second.as<T>();
    } catch (const boost::bad_any_cast&) {
        throw cUsageError("the option '--" + name + "' has a value of the wrong type");
    }
}

}  // namespace zelvanor
