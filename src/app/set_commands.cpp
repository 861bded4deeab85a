#include <string>
#include <vector>

#include <boost/any.hpp>

#include "app/align_task.hpp"
#include "app/average_task.hpp"
#include "app/front_commands.hpp"
#include "app/required_option.hpp"
#include "app/task_services.hpp"
#include "base/input_paths.hpp"
#include "model/structure_links.hpp"

namespace zelvanor {

namespace {

// The average and align subcommands run the flows of -a and -l on the structures named on the
// command line, as an XML task hands them its structures.
std::vector<tStructureLinks> LinksOf(const std::vector<tFrontInput>& inputs) {
    std::vector<tStructureLinks> links;
    for (const tFrontInput& input : inputs) {
        tStructureLinks link;
        link.pdbFile = input.path;
        link.dnaFile = input.dnaFile.empty() ? "-" : input.dnaFile;
        link.chains = input.chains;
        links.push_back(link);
    }
    return links;
}

void Set(tOptionMap& options, const std::string& name, boost::any value) {
    options.insert({name, boost::program_options::variable_value(std::move(value), false)});
}

// The options of the task flags that the flow reads: the output folder and files, no run
// configuration, and the extra outputs this subcommand was given.
tOptionMap TaskOptions(const tFrontRequest& request, const char* prefix) {
    tOptionMap options;
    Set(options, "configuration-file", std::string());
    Set(options, std::string(prefix) + "-output-path", request.outputFolder);
    Set(options, std::string(prefix) + "-log-file", std::string(request.command) + ".xml");
    if (!request.jsonFile.empty()) Set(options, "json", request.jsonFile);
    if (request.progress) Set(options, "progress", std::string());
    return options;
}

}  // namespace

int RunAverageCommand(const tFrontRequest& request) {
    const std::vector<tFrontInput> inputs = ExpandInputs(request.arguments, request.rules);
    tOptionMap options = TaskOptions(request, "a");
    Set(options, "a-output-file-prefix", std::string("average"));
    Set(options, "a-align-threshold", 4.0);
    return RunAverage(options, true, LinksOf(inputs));
}

int RunAlignCommand(const tFrontRequest& request) {
    const std::string& averageFile = request.arguments.front();
    if (IsFolder(averageFile))
        throw cUsageError("the first argument must be a stored average (.aver), not the folder " + averageFile);
    const std::vector<tFrontInput> inputs =
        ExpandInputs({request.arguments.begin() + 1, request.arguments.end()}, request.rules);
    tOptionMap options = TaskOptions(request, "l");
    Set(options, "l-input-file", averageFile);
    return RunAlign(options, true, LinksOf(inputs));
}

}  // namespace zelvanor
