#include "app/all_to_all_task.hpp"

#include <atomic>
#include <cstddef>
#include <exception>
#include <iomanip>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "app/required_option.hpp"
#include "average/structure_set.hpp"
#include "compare/compare_structures.hpp"
#include "compare/parameters.hpp"
#include "app/all_to_all_shards.hpp"
#include "app/extra_outputs.hpp"
#include "app/matrix_outputs.hpp"
#include "report/progress.hpp"
#include "app/run_config.hpp"
#include "app/task_frame.hpp"
#include "base/message_error.hpp"
#include "base/parallel_for.hpp"

namespace zelvanor {

namespace {

// The cells of the matrix are computed in parallel, but each row is printed, in order, as
// soon as it and every row before it are complete, so the console text is the one of a
// sequential run. A shard computes and prints only its rows.
class cRowPrinter {
public:
    cRowPrinter(std::ostream& out, int n, tRowRange rows, cProgress& progress, bool clearProgress)
        : out_(out), n_(n), rows_(rows), progress_(progress), clearProgress_(clearProgress),
          scores_(static_cast<std::size_t>(rows.last - rows.first) * static_cast<std::size_t>(n)),
          texts_(static_cast<std::size_t>(rows.last - rows.first)),
          pending_(std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(rows.last - rows.first))) {
        for (int r = 0; r < rows.last - rows.first; ++r) pending_[r].store(n);
    }

    void Store(int i, int j, double score) {
        const int r = i - rows_.first;
        scores_[static_cast<std::size_t>(r) * static_cast<std::size_t>(n_) + static_cast<std::size_t>(j)] = score;
        progress_.Advance();
        if (pending_[r].fetch_sub(1) != 1) return;
        const std::lock_guard<std::mutex> lock(mutex_);
        while (nextRow_ < rows_.last - rows_.first && pending_[nextRow_].load() == 0) PrintRow(nextRow_++);
    }

    // The rows as printed and their distances, once every cell is stored.
    const std::vector<std::string>& Texts() const { return texts_; }
    std::vector<double> RowScores(int r) const {
        const auto begin = scores_.begin() + static_cast<std::ptrdiff_t>(r) * n_;
        return std::vector<double>(begin, begin + n_);
    }
    const std::vector<double>& Scores() const { return scores_; }

private:
    void PrintRow(int r) {
        // On a shared terminal the row must not be glued to the progress line.
        if (clearProgress_) progress_.Interrupt();
        std::ostringstream text;
        text << std::fixed << std::setprecision(4);
        for (int j = 0; j < n_; ++j)
            text << scores_[static_cast<std::size_t>(r) * static_cast<std::size_t>(n_) + static_cast<std::size_t>(j)]
                 << ";";
        texts_[static_cast<std::size_t>(r)] = text.str();
        out_ << texts_[static_cast<std::size_t>(r)] << std::endl;
    }

    std::ostream& out_;
    int n_;
    tRowRange rows_;
    cProgress& progress_;
    bool clearProgress_;
    std::vector<double> scores_;      // the shard's rows only
    std::vector<std::string> texts_;  // each row as printed
    std::unique_ptr<std::atomic<int>[]> pending_;  // cells of each row still being computed
    std::mutex mutex_;                             // guards nextRow_ and the printing
    int nextRow_ = 0;
};

class ParallelAllToAll {
public:
    ParallelAllToAll(const cStructureSet& set, const tDravexParameters& parameters, cRowPrinter& printer)
        : set_(set), parameters_(parameters), printer_(printer) {}

    // Cells are numbered row by row, so the early rows are finished first.
    void operator()(std::size_t cell) const {
        const int i = static_cast<int>(cell / static_cast<std::size_t>(set_.count));
        const int j = static_cast<int>(cell % static_cast<std::size_t>(set_.count));
        const tSuperpositionResult result = CompareStructures(set_.Structure(i), set_.Structure(j), parameters_, false);
        printer_.Store(i, j, result.score);
    }

private:
    const cStructureSet& set_;
    const tDravexParameters& parameters_;
    cRowPrinter& printer_;
};

}  // namespace

int RunAllToAll(const tOptionMap& options) {
    if (options.count("t-merge")) return RunAllToAllMerge(options);
    const std::string listFile = RequiredOption<std::string>(options, "t-input-file");
    const tShardRequest shard = ReadShardRequest(options);
    const tExtraOutputs extra = ReadExtraOutputs(options, "all-to-all");
    if (shard.count > 1 && (!extra.tsvFile.empty() || !extra.jsonFile.empty() || !extra.svgFile.empty()))
        throw cUsageError("a shard holds only some rows; give '--tsv', '--json' and '--svg' to the '--t-merge' run");
    // The configuration is optional here (an XML task may name none); only its thread count
    // applies to this task.
    const std::string configurationFile =
        options.count("configuration-file") ? RequiredOption<std::string>(options, "configuration-file") : "";
    if (!StartTask(configurationFile, {shard.blockFile, extra.tsvFile, extra.jsonFile, extra.svgFile})) return 1;
    return RunTaskSteps([&] {
        const cStructureSet set = LoadTaskSet({nullptr, listFile});

        const cStopwatch clock;
        std::cout << std::fixed;
        std::cout.precision(4);
        const tRowRange rows = shard.Rows(set.count);
        const bool showProgress = ProgressWanted(extra.progress);
        cProgress progress(std::cerr, "All-to-all comparisons",
                           static_cast<long>(rows.last - rows.first) * set.count, showProgress);
        cRowPrinter printer(std::cout, set.count, rows, progress, showProgress && StandardOutputIsTerminal());
        try {
            const tDravexParameters parameters = CurrentParameters();
            ParallelFor(static_cast<std::size_t>(rows.first) * static_cast<std::size_t>(set.count),
                        static_cast<std::size_t>(rows.last) * static_cast<std::size_t>(set.count),
                        ParallelAllToAll(set, parameters, printer));
            progress.Finish();
        } catch (const std::exception& e) {
            std::cout.unsetf(std::ios_base::floatfield);
            ThrowComposed(std::string("There was a problem comparing the structures: ") + e.what());
        }
        std::cout.unsetf(std::ios_base::floatfield);
        const float seconds = clock.ElapsedSeconds();
        if (!shard.blockFile.empty()) {
            try {
                tAllToAllBlock block = SetBlock(listFile, set);
                block.firstRow = rows.first;
                block.rowTexts = printer.Texts();
                for (int r = 0; r < rows.last - rows.first; ++r) block.distances.push_back(printer.RowScores(r));
                WriteBlock(shard.blockFile, block);
            } catch (const std::exception& e) {
                ThrowComposed(std::string("There was a problem writing the all-to-all block: ") + e.what());
            }
        }
        std::cout << "Comparison time: " << seconds << "s" << std::endl;
        if (shard.count > 1) return 0;
        return WriteRequestedMatrixFiles(extra, tNamedMatrix{set.names, printer.Scores()}) ? 0 : 1;
    });
}

}  // namespace zelvanor
