#pragma once

#include <iostream>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "average/structure_set.hpp"
#include "app/task_services.hpp"
#include "base/output_file.hpp"
#include "model/structure_links.hpp"

namespace zelvanor {

// The frame every task flow (pairwise, all-to-all and the merge of its shards, average,
// align, annotate; an XML task runs the same flows) runs in. A flow reads its options into a request of its own, then:
//   StartTask     applies the run configuration and makes the output folders ready;
//   LoadTaskSet   loads its structures with the loading lines and reports their warnings;
//   RunTaskSteps  runs its work and writes its outputs, ending the task at the first failure;
//   OpenTaskLog   opens its XML log when one is asked for.
// A new output is one more file in the flow's output step and in the files StartTask prepares.

// Applies the run configuration when one is named (its warnings, the settings, the parallel
// loops' thread count) and makes the folders of the output files ready before any work, so that an
// unusable folder fails at once. False, reported on standard error, when a folder cannot be.
bool StartTask(const std::string& configurationFile, const std::vector<std::string>& outputFiles);

// Where a task's structures come from: the entries of an XML task, or else a structure list.
struct tSetSource {
    const std::vector<tStructureLinks>* xmlEntries = nullptr;
    std::string listFile;
};

// How a failed load is introduced: "There was a problem parsing: " before every message, or,
// for the align task, "There was a problem when parsing: " before the program's constant texts.
enum class tLoadWording { Plain, ConstantTextsApart };

// Loads the set with the loading lines and reports its warnings afterwards. A failed load
// throws its message, introduced as the wording says.
cStructureSet LoadTaskSet(const tSetSource& source, tLoadWording wording = tLoadWording::Plain);

// A set without structures ends the average and align tasks.
void RequireStructures(const cStructureSet& set);

// The XML log at logPath; none (nullptr) when no log is asked for (an empty path) or when it
// cannot be opened, which is reported but does not fail the task.
std::unique_ptr<cOutputFile> OpenTaskLog(const std::string& logPath);

// Runs a task's work and outputs and gives the task's status: 0, or what the steps return
// when they return a status. Every step throws its whole message; the first failure is
// printed on standard error and the task ends with status 1. Usage errors pass on to the
// command line's report.
template <class Steps>
int RunTaskSteps(Steps&& steps) {
    try {
        if constexpr (std::is_void_v<std::invoke_result_t<Steps&>>)
            steps();
        else
            return steps();
    } catch (const cUsageError&) {
        throw;
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    return 0;
}

}  // namespace zelvanor
