#pragma once

#include <string>
#include <vector>

#include "app/front_inputs.hpp"
#include "metrics/correspondence.hpp"

namespace zelvanor {

// What a subcommand was asked for (see subcommands.hpp). Options a subcommand does not take
// stay empty.
struct tFrontRequest {
    std::string command;
    std::vector<std::string> arguments;  // the positional arguments as given
    tInputRules rules;
    std::string tsvFile;
    std::string jsonFile;
    std::string svgFile;
    std::string sortKey;
    std::string superposedFolder;
    std::string htmlFile;     // the report to open in a browser (--html)
    std::string commandLine;  // as typed, for the report's header
    std::string outputFolder;
    bool keepGoing = false;
    bool progress = false;
    bool metrics = true;  // score and compare: the assessment metrics besides the distance
    tCorrespondenceMode correspondence = tCorrespondenceMode::Automatic;
};

// Each prints its results and returns the exit status; problems are thrown as cMessageError
// (status 1) or cUsageError (status 2).
int RunScoreCommand(const tFrontRequest& request);
int RunMatrixCommand(const tFrontRequest& request);
int RunCompareCommand(const tFrontRequest& request);
int RunAverageCommand(const tFrontRequest& request);
int RunAlignCommand(const tFrontRequest& request);

}  // namespace zelvanor
