#include "driver/all_to_all_task.hpp"

#include <atomic>
#include <cstddef>
#include <exception>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

#include "average/structure_set.hpp"
#include "compare/compare_structures.hpp"
#include "compare/parameters.hpp"
#include "driver/extra_outputs.hpp"
#include "driver/matrix_tables.hpp"
#include "driver/progress.hpp"
#include "driver/svg_heatmap.hpp"
#include "driver/viewer_scripts.hpp"
#include "structure/message_error.hpp"

namespace zelvanor {

namespace {

// The cells of the matrix are computed in parallel, but each row is printed, in order, as
// soon as it and every row before it are complete, so the console text is the one of a
// sequential run.
class cRowPrinter {
public:
    cRowPrinter(std::ostream& out, int n, cProgress& progress, bool clearProgress)
        : out_(out), n_(n), progress_(progress), clearProgress_(clearProgress), scores_(static_cast<std::size_t>(n) * static_cast<std::size_t>(n)),
          pending_(std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(n))) {
        for (int i = 0; i < n; ++i) pending_[i].store(n);
    }

    void Store(int i, int j, double score) {
        scores_[static_cast<std::size_t>(i) * static_cast<std::size_t>(n_) + static_cast<std::size_t>(j)] = score;
        progress_.Advance();
        if (pending_[i].fetch_sub(1) != 1) return;
        const std::lock_guard<std::mutex> lock(mutex_);
        while (nextRow_ < n_ && pending_[nextRow_].load() == 0) PrintRow(nextRow_++);
    }

    // Call after every cell is stored.
    const std::vector<double>& Scores() const { return scores_; }

private:
    void PrintRow(int i) {
        // On a shared terminal the row must not be glued to the progress line.
        if (clearProgress_) progress_.Interrupt();
        for (int j = 0; j < n_; ++j)
            out_ << scores_[static_cast<std::size_t>(i) * static_cast<std::size_t>(n_) + static_cast<std::size_t>(j)]
                 << ";";
        out_ << std::endl;
    }

    std::ostream& out_;
    int n_;
    cProgress& progress_;
    bool clearProgress_;
    std::vector<double> scores_;
    std::unique_ptr<std::atomic<int>[]> pending_;  // cells of each row still being computed
    std::mutex mutex_;                             // guards nextRow_ and the printing
    int nextRow_ = 0;
};

class ParallelAllToAll {
public:
    ParallelAllToAll(const cStructureSet& set, cRowPrinter& printer) : set_(set), printer_(printer) {}

    // Cells are numbered row by row, so the early rows are finished first.
    void operator()(const tbb::blocked_range<int>& range) const {
        for (int cell = range.begin(); cell != range.end(); ++cell) {
            const int i = cell / set_.count;
            const int j = cell % set_.count;
            const tSuperpositionResult result =
                CompareStructures(set_.Structure(i), set_.Structure(j), CurrentParameters(), false);
            printer_.Store(i, j, result.score);
        }
    }

private:
    const cStructureSet& set_;
    cRowPrinter& printer_;
};

// The matrix in the forms the user asked for besides the console rows.
void WriteRequestedTables(const tExtraOutputs& extra, const tNamedMatrix& matrix) {
    if (!extra.tsvFile.empty()) WriteTextFile(extra.tsvFile, MatrixTsv(matrix));
    if (!extra.jsonFile.empty()) WriteTextFile(extra.jsonFile, MatrixJson(matrix));
    if (!extra.svgFile.empty()) WriteTextFile(extra.svgFile, HeatmapSvg(matrix));
}

}  // namespace

int RunAllToAll(const tOptionMap& options) {
    const std::string listFile = RequiredOption<std::string>(options, "t-input-file");
    const tExtraOutputs extra = ReadExtraOutputs(options, "all-to-all");
    cStructureSet set;
    try {
        set = ReadStructureList(listFile);
    } catch (const std::exception& e) {
        std::cerr << "There was a problem parsing: " << e.what() << std::endl;
        return 1;
    }

    const cStopwatch clock;
    std::cout << std::fixed;
    std::cout.precision(4);
    std::vector<double> scores;
    try {
        const bool showProgress = ProgressWanted(extra.progress);
        cProgress progress(std::cerr, "All-to-all comparisons", static_cast<long>(set.count) * set.count, showProgress);
        cRowPrinter printer(std::cout, set.count, progress, showProgress && StandardOutputIsTerminal());
        tbb::task_group_context context;
        tbb::parallel_for(tbb::blocked_range<int>(0, set.count * set.count, 1), ParallelAllToAll(set, printer),
                          tbb::auto_partitioner(), context);
        progress.Finish();
        scores = printer.Scores();
    } catch (const std::exception& e) {
        std::cout.unsetf(std::ios_base::floatfield);
        std::cerr << "There was a problem comparing the structures: " << e.what() << std::endl;
        return 1;
    }
    std::cout.unsetf(std::ios_base::floatfield);
    std::cout << "Comparison time: " << clock.ElapsedSeconds() << "s" << std::endl;
    try {
        WriteRequestedTables(extra, tNamedMatrix{set.names, std::move(scores)});
    } catch (const cMessageError& e) {
        std::cerr << e.what() << std::endl;
        return 1;
    }
    return 0;
}

}  // namespace zelvanor
