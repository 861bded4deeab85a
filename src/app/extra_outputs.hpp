#pragma once

#include <string>

#include <boost/program_options/options_description.hpp>

#include "app/task_services.hpp"

namespace zelvanor {

// The results a task writes on request besides its own files: JSON, a TSV table, an SVG
// picture, PyMOL and ChimeraX scripts, and whether to show progress on standard error.
struct tExtraOutputs {
    std::string jsonFile;
    std::string tsvFile;
    std::string svgFile;
    bool pymol = false;
    bool chimerax = false;
    bool progress = false;  // shown anyway when standard error is a terminal
    bool metrics = false;   // pairwise: the assessment metrics in the JSON
};

// The option group of the extra outputs, shown last in the help.
boost::program_options::options_description ExtraOutputOptions();

// Reads the group. A file option that the task cannot honour ends the run as a usage error
// (cUsageError) rather than being silently ignored. task: "pairwise", "all-to-all",
// "average" or "align".
tExtraOutputs ReadExtraOutputs(const tOptionMap& options, const std::string& task);

// An XML task replaces the command line's options with its own; the options of this group
// given on the command line are carried over into the task's, their file names made absolute
// so that they stay relative to the directory the user ran the program in.
void CarryExtraOutputOptions(const tOptionMap& commandLine, tOptionMap& task);

}  // namespace zelvanor
