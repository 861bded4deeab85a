/*
 * Scores every structure of a dataset against one stored average. RunAlign settles the options and
 * output folders first, loads the average and then the dataset, and lets ParallelMainBlock fill a
 * results vector sized beforehand. Printing, the optional JSON and the optional log follow on the
 * calling thread, pairing result k with structure k and name k. An exception caught while loading,
 * comparing or writing is printed to std::cerr and gives 1, while a cUsageError passes on to the
 * caller.
 */
#include "driver/align_task.hpp"

#include <iostream>
#include <memory>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/partitioner.h>
#include <tbb/task_group.h>

#include "average/structure_set.hpp"
#include "driver/set_loading.hpp"
#include "compare/compare_structures.hpp"
#include "driver/extra_results.hpp"
#include "driver/progress.hpp"
#include "driver/result_xml.hpp"
#include "driver/run_config.hpp"
#include "structure/average_archive.hpp"
#include "structure/message_error.hpp"
#include "structure/output_file.hpp"

namespace zelvanor {

namespace {

// Compares dataset structures with the average; iteration k writes only slot k.
class ParallelMainBlock {
public:
    // TBB copies the body for its tasks. A copy duplicates only the references and meanKind_, so
    // all copies work on the same results and progress, which must outlive the parallel_for call.
    ParallelMainBlock(const cRNAStructure& average, const cStructureSet& dataset, const tDravexParameters& parameters,
                      tMeanKind meanKind, std::vector<tSuperpositionResult>& results, cProgress& progress)
        : average_(average),
          dataset_(dataset),
          parameters_(parameters),
          meanKind_(meanKind),
          results_(results),
          progress_(progress) {}

    void operator()(const tbb::blocked_range<int>& range) const {
        for (int k = range.begin(); k != range.end(); ++k) {
            // The slot must exist already. No two iterations share a k and the vector is not
            // resized during the loop, so these writes need no lock.
            results_[static_cast<std::size_t>(k)] =
                CompareSymmetric(average_, dataset_.Structure(k), parameters_, meanKind_);
            progress_.Advance();
        }
    }

private:
    const cRNAStructure& average_;
    const cStructureSet& dataset_;
    const tDravexParameters& parameters_;
    tMeanKind meanKind_;
    std::vector<tSuperpositionResult>& results_;
    cProgress& progress_;
};

}  // namespace

int RunAlign(const tOptionMap& options, bool xmlMode, const std::vector<tStructureLinks>& structures) {
    const std::string averageFile = RequiredOption<std::string>(options, "l-input-file");
    const std::string outputPath = RequiredOption<std::string>(options, "l-output-path");
    const std::string logPath = LogPath(outputPath, RequiredOption<std::string>(options, "l-log-file"));
    const tExtraOutputs extra = ReadExtraOutputs(options, "align");
    ApplyRunConfig(RequiredOption<std::string>(options, "configuration-file"));

    // Done before any loading, so a failure here ends the run before time goes into reading and
    // comparing.
    if (!PrepareOutputFolders({logPath, extra.jsonFile})) return 1;

    std::cout << "Reading the average structure..." << std::endl;
    tStoredAverage average;
    try {
        average = LoadAverage(averageFile);
    } catch (const cMessageError& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "There was a problem reading the average structure from " << averageFile << ": " << e.what()
                  << std::endl;
        return 1;
    }
    std::cout << "Mean     : " << average.mean << std::endl;
    std::cout << "Deviation: " << average.deviation << std::endl;

    std::cout << "Reading the dataset..." << std::endl;
    cStructureSet dataset;
    try {
        if (xmlMode)
            LoadStructureEntries(structures, dataset);
        else
            dataset = LoadStructureList(RequiredOption<std::string>(options, "l-dataset-file"));
    } catch (const cMessageError& e) {
        std::cerr << (e.IsFixed() ? "There was a problem when parsing: " : "There was a problem parsing: ") << e.what()
                  << std::endl;
        return 1;
    } catch (const cUsageError&) {
        // Handlers are tried in order, so this one has to stand before the std::exception handler
        // to keep a usage error from being reported as a parsing problem.
        throw;
    } catch (const std::exception& e) {
        // Not one of the system's own messages: reported like a text built at run time.
        std::cerr << "There was a problem parsing: " << e.what() << std::endl;
        return 1;
    }
    // Comes before the size check, so the warnings are shown even when the dataset turns out
    // empty.
    ReportWarnings(dataset.warnings);

    if (dataset.count == 0) {
        std::cerr << "Error: size of the input dataset cannot be 0" << std::endl;
        return 1;
    }

    const int n = dataset.count;
    // Taken once before the loop, so all comparisons share one set of values.
    const tDravexParameters parameters = CurrentParameters();
    std::vector<tSuperpositionResult> results(static_cast<std::size_t>(n));
    std::cout << "Comparing the dataset to the average structure..." << std::endl;
    try {
        cProgress progress(std::cerr, "Comparisons with the average", n, ProgressWanted(extra.progress));
        tbb::task_group_context context;
        // With a grain of 1 the range may be split down to single structures. An exception from a
        // comparison cancels the tasks not yet started and is rethrown on this thread, where the
        // catch below turns it into return code 1.
        tbb::parallel_for(tbb::blocked_range<int>(0, n, 1),
                          ParallelMainBlock(average.average, dataset, parameters, GetRunConfig().meanKind, results,
                                            progress),
                          tbb::auto_partitioner(), context);
        progress.Finish();
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }

    // Runs after the parallel loop, so the lines follow dataset order whatever order the
    // comparisons finished in.
    for (int k = 0; k < n; ++k)
        std::cout << dataset.names[static_cast<std::size_t>(k)] << " - aver : "
                  << results[static_cast<std::size_t>(k)].score << "; " << std::endl;

    if (!extra.jsonFile.empty()) {
        try {
            // In XML mode the entries are already at hand; otherwise the list file is read a
            // second time to obtain them. A cMessageError here returns 1 before the log is begun.
            const std::vector<tStructureLinks> entries =
                xmlMode ? structures
                        : ReadStructureListEntries(RequiredOption<std::string>(options, "l-dataset-file"));
            WriteAlignExtras(extra,
                             {averageFile, &average, InputFilesOf(entries, dataset.names), &dataset, &results});
        } catch (const cMessageError& e) {
            std::cerr << e.what() << std::endl;
            return 1;
        }
    }

    if (logPath.empty()) return 0;
    const std::unique_ptr<cOutputFile> log = cOutputFile::OpenOrNull(logPath);
    if (!log) {
        // A log that cannot be opened is reported but leaves the return code at 0; a cMessageError
        // while writing or closing it gives 1.
        std::cerr << "There was a problem opening the log file " << logPath << "." << std::endl;
        return 0;
    }
    try {
        for (int k = 0; k < n; ++k) {
            // A fresh collector for each structure, so nothing gathered for one record reaches the
            // next.
            std::vector<std::vector<int>> collector;
            log->Stream() << BuildResultXml("", results[static_cast<std::size_t>(k)], average.average,
                                            dataset.Structure(k), "", "", "A", "", collector, 0.0);
        }
        log->Close();
    } catch (const cMessageError& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }

    return 0;
}

}  // namespace zelvanor
