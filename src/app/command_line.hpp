#pragma once

#include <boost/program_options/options_description.hpp>

namespace zelvanor {

// The six option groups combined under "Allowed options".
boost::program_options::options_description BuildAllowedOptions();

// Options the command line accepts but the help does not list: limits on inputs
// (--gzip-limit), documented in the README.
boost::program_options::options_description BuildInputLimitOptions();

// The whole program: parse, dispatch, return the exit status.
int RunProgram(int argc, const char* const argv[]);

}  // namespace zelvanor
