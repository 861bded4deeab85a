#pragma once

// The parsed command line as the tasks take it, declared without Boost.Program_options' headers:
// only the files that read options include required_option.hpp.

namespace boost::program_options {
class variables_map;
}  // namespace boost::program_options

namespace zelvanor {

using tOptionMap = boost::program_options::variables_map;

}  // namespace zelvanor
