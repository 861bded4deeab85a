/*
 * Runs the align task: it loads a stored average structure, compares each structure of a dataset
 * with it and reports the scores. The options are first gathered into a request; the average, the
 * dataset and the results then pass from step to step as local values, and the request also says
 * which output files to write. Comparisons run in parallel into slots sized beforehand, while
 * console lines and log records are written afterwards in dataset order. Errors in the steps after
 * the start are left to the frame that runs them.
 */
#include "app/align_task.hpp"

#include <iostream>
#include <memory>

#include "app/required_option.hpp"
#include "average/structure_set.hpp"
#include "app/task_frame.hpp"
#include "compare/compare_structures.hpp"
#include "app/extra_results.hpp"
#include "report/progress.hpp"
#include "report/result_xml.hpp"
#include "app/run_config.hpp"
#include "io/average_archive.hpp"
#include "base/message_error.hpp"
#include "base/parallel_for.hpp"
#include "base/output_file.hpp"

namespace zelvanor {

namespace {

// Compares dataset structures with the average; iteration k writes only slot k.
class ParallelMainBlock {
public:
    // Keeps references to everything but the mean kind, so the structures, parameters, results and
    // progress must outlive the parallel loop.
    ParallelMainBlock(const cRNAStructure& average, const cStructureSet& dataset, const tDravexParameters& parameters,
                      tMeanKind meanKind, std::vector<tSuperpositionResult>& results, cProgress& progress)
        : average_(average),
          dataset_(dataset),
          parameters_(parameters),
          meanKind_(meanKind),
          results_(results),
          progress_(progress) {}

    void operator()(std::size_t k) const {
        // The slot must already exist: results_ is never resized here, which lets iterations write
        // side by side without a lock. The method can be const because it changes only objects
        // behind references.
        results_[k] = CompareSymmetric(average_, dataset_.Structure(static_cast<int>(k)), parameters_, meanKind_);
        progress_.Advance();
    }

private:
    const cRNAStructure& average_;
    const cStructureSet& dataset_;
    const tDravexParameters& parameters_;
    tMeanKind meanKind_;
    std::vector<tSuperpositionResult>& results_;
    cProgress& progress_;
};

// What the align task was asked for.
struct tAlignRequest {
    bool xmlMode = false;
    std::string averageFile;
    std::string logPath;
    tExtraOutputs extra;
    std::string configurationFile;
};

// Reads the options that both modes need. The dataset option is left out on purpose, since XML
// mode gets its structures from the caller.
tAlignRequest ReadAlignRequest(const tOptionMap& options, bool xmlMode) {
    tAlignRequest request;
    request.xmlMode = xmlMode;
    request.averageFile = RequiredOption<std::string>(options, "l-input-file");
    const std::string outputPath = RequiredOption<std::string>(options, "l-output-path");
    request.logPath = LogPath(outputPath, RequiredOption<std::string>(options, "l-log-file"));
    request.extra = ReadExtraOutputs(options, "align");
    request.configurationFile = RequiredOption<std::string>(options, "configuration-file");
    return request;
}

// The stored average, with its mean and deviation on the console.
tStoredAverage ReadStoredAverage(const std::string& averageFile) {
    std::cout << "Reading the average structure..." << std::endl;
    tStoredAverage average;
    try {
        average = LoadAverage(averageFile);
    } catch (const cMessageError&) {
        // A cMessageError passes on unchanged; other standard exceptions are reworded below to
        // name the file.
        throw;
    } catch (const std::exception& e) {
        ThrowComposed("There was a problem reading the average structure from " + averageFile + ": " + e.what());
    }
    std::cout << "Mean     : " << average.mean << std::endl;
    std::cout << "Deviation: " << average.deviation << std::endl;
    return average;
}

// The list file is looked up only now: its absence is a usage error after the average was read.
cStructureSet ReadDataset(const tOptionMap& options, const tAlignRequest& request,
                          const std::vector<tStructureLinks>& structures) {
    std::cout << "Reading the dataset..." << std::endl;
    // In XML mode the source points at the caller's structures and the list option is not even
    // looked up. Otherwise the pointer is null and the option is required.
    const tSetSource source{request.xmlMode ? &structures : nullptr,
                            request.xmlMode ? std::string() : RequiredOption<std::string>(options, "l-dataset-file")};
    cStructureSet dataset = LoadTaskSet(source, tLoadWording::ConstantTextsApart);
    RequireStructures(dataset);
    return dataset;
}

// Every structure of the dataset compared with the average, in parallel, with progress.
std::vector<tSuperpositionResult> CompareDataset(const tStoredAverage& average, const cStructureSet& dataset,
                                                 const tExtraOutputs& extra) {
    const int n = dataset.count;
    const tDravexParameters parameters = CurrentParameters();
    // Sized to n before the loop starts, because each iteration assigns to its own index.
    std::vector<tSuperpositionResult> results(static_cast<std::size_t>(n));
    std::cout << "Comparing the dataset to the average structure..." << std::endl;
    cProgress progress(std::cerr, "Comparisons with the average", n, ProgressWanted(extra.progress));
    // The code below reads results without locking, so it relies on the loop having finished all
    // iterations when this call returns.
    ParallelFor(0, static_cast<std::size_t>(n),
                ParallelMainBlock(average.average, dataset, parameters, GetRunConfig().meanKind, results, progress));
    progress.Finish();
    for (int k = 0; k < n; ++k)
        std::cout << dataset.names[static_cast<std::size_t>(k)] << " - aver : "
                  << results[static_cast<std::size_t>(k)].score << "; " << std::endl;
    return results;
}

// Appends one XML record per structure to a single log, in dataset order. When OpenTaskLog yields
// no file, nothing is written and the task carries on.
void WriteAlignLog(const std::string& logPath, const tStoredAverage& average, const cStructureSet& dataset,
                   const std::vector<tSuperpositionResult>& results) {
    const std::unique_ptr<cOutputFile> log = OpenTaskLog(logPath);
    if (!log) return;
    for (int k = 0; k < dataset.count; ++k) {
        std::vector<std::vector<int>> collector;
        log->Stream() << BuildResultXml("", results[static_cast<std::size_t>(k)], average.average,
                                        dataset.Structure(k), "", "", "A", "", collector, 0.0);
    }
    log->Close();
}

}  // namespace

// The request is read outside RunTaskSteps, so a missing option among those throws straight to the
// caller. A failed start returns 1 before any structure is read.
int RunAlign(const tOptionMap& options, bool xmlMode, const std::vector<tStructureLinks>& structures) {
    const tAlignRequest request = ReadAlignRequest(options, xmlMode);
    if (!StartTask(request.configurationFile, {request.logPath, request.extra.jsonFile})) return 1;
    return RunTaskSteps([&] {
        const tStoredAverage average = ReadStoredAverage(request.averageFile);
        const cStructureSet dataset = ReadDataset(options, request, structures);
        const std::vector<tSuperpositionResult> results = CompareDataset(average, dataset, request.extra);
        if (!request.extra.jsonFile.empty()) {
            // In list mode the list file is read a second time here, because the loaded dataset is
            // not used as the source of the entries that InputFilesOf takes along with the names.
            const std::vector<tStructureLinks> entries =
                xmlMode ? structures
                        : ReadStructureListEntries(RequiredOption<std::string>(options, "l-dataset-file"));
            // The average, dataset and results are handed over by address; they are locals of this
            // lambda and live until it ends.
            WriteAlignExtras(request.extra, {request.averageFile, &average, InputFilesOf(entries, dataset.names),
                                             &dataset, &results});
        }
        // Comes last, so an exception in an earlier step means that no log records are written.
        WriteAlignLog(request.logPath, average, dataset, results);
    });
}

}  // namespace zelvanor
