/*
 * Splits the all-to-all matrix into shares of consecutive rows and joins the computed shares
 * again. A shard request is parsed from the options and turned into a row range; a block describes
 * the set its rows belong to, so that a merge can tell whether blocks fit together. Merging first
 * checks that the sets agree, then that no row is held twice, then that none is missing, and only
 * then copies the rows. Row ranges are half-open and counted from 0, while messages count from 1.
 */
#include "app/all_to_all_shards.hpp"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <exception>
#include <iostream>
#include <string_view>

#include "app/matrix_outputs.hpp"
#include "app/required_option.hpp"
#include "app/run_config.hpp"
#include "app/task_frame.hpp"
#include "base/message_error.hpp"
#include "base/text_fields.hpp"
#include "base/quoted_value.hpp"

namespace zelvanor {

namespace {

// One to nine digits, a slash, one to nine digits: "2/3".
bool ReadShardFraction(std::string_view text, int& index, int& count) {
    const std::size_t slash = text.find('/');
    if (slash == std::string_view::npos) return false;
    const auto number = [](std::string_view digits, int& value) {
        // Nine digits reach at most 999999999, which fits an int, so the result of from_chars
        // needs no check.
        if (digits.empty() || digits.size() > 9) return false;
        if (!std::all_of(digits.begin(), digits.end(), text::IsDigit)) return false;
        std::from_chars(digits.data(), digits.data() + digits.size(), value);
        return true;
    };
    // The text is split at the first slash, so in "1/2/3" the second part is "2/3" and fails the
    // digit test.
    return number(text.substr(0, slash), index) && number(text.substr(slash + 1), count);
}

// "row 4" or "rows 4 to 6", counted from 1 as the printed rows are.
std::string RowsText(int first, int last) {
    // Takes a half-open range counted from 0: (3, 4) gives "row 4" and (3, 6) gives "rows 4 to 6".
    if (last - first == 1) return "row " + std::to_string(first + 1);
    return "rows " + std::to_string(first + 1) + " to " + std::to_string(last);
}

std::string CommaSeparated(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
    return text;
}

std::string SetText(const tAllToAllBlock& block) {
    return block.listFile + ", " + std::to_string(block.structureCount) + " structures, fingerprint " +
           block.fingerprint;
}

// Compares the names and the size as well as the fingerprint, and puts both sets into the message
// so the user can see which list each file came from.
void RequireSameSet(const tAllToAllBlock& block, const std::string& file, const tAllToAllBlock& reference,
                    const std::string& referenceFile) {
    if (block.fingerprint == reference.fingerprint && block.structureCount == reference.structureCount &&
        block.names == reference.names)
        return;
    ThrowComposed(file + " holds rows of another structure list than " + referenceFile + " (" + SetText(block) +
                  " against " + SetText(reference) +
                  "); merge only the blocks of one list, computed from the same files.");
}

}  // namespace

tRowRange tShardRequest::Rows(int structureCount) const {
    // The products are formed in long long, because a nine-digit index times the row count can
    // exceed an int.
    const long long n = structureCount;
    // One share ends where the next begins, as both use the same rounded-down formula. With 10
    // rows and N = 3 the shares are [0, 3), [3, 6) and [6, 10). With more shares than rows some
    // are empty: 1/3 of 2 rows is [0, 0).
    return {static_cast<int>((index - 1) * n / count), static_cast<int>(index * n / count)};
}

tShardRequest ReadShardRequest(const tOptionMap& options) {
    tShardRequest request;
    if (options.count("t-block-file")) request.blockFile = RequiredOption<std::string>(options, "t-block-file");
    // A block file without --t-shard is accepted; the request then stays 1/1 and covers all rows.
    if (!options.count("t-shard")) return request;

    const std::string text = RequiredOption<std::string>(options, "t-shard");
    const bool wellFormed = ReadShardFraction(text, request.index, request.count);
    // These two bounds also rule out N = 0, since N cannot be below an index of at least 1.
    if (!wellFormed || request.index < 1 || request.index > request.count)
        throw cUsageError(
            "the option '--t-shard' takes K/N, the K-th of N shares of the rows with 1 <= K <= N "
            "(for example 2/3), not " +
            text::QuotedValue(text, '\''));
    if (request.blockFile.empty())
        throw cUsageError("the option '--t-shard' needs '--t-block-file' to name the file its rows are written to");
    return request;
}

tAllToAllBlock SetBlock(const std::string& listFile, const cStructureSet& set) {
    tAllToAllBlock block;
    block.listFile = listFile;
    // The list file is read again for its entries, and the current parameters go into the
    // fingerprint call too.
    block.fingerprint = ListFingerprint(listFile, ReadStructureListEntries(listFile), CurrentParameters());
    block.structureCount = set.count;
    block.names = set.names;
    return block;
}

// Needs at least one file, because the first block serves as the reference for the others.
tAllToAllBlock MergeBlocks(const std::vector<std::string>& blockFiles) {
    std::vector<tAllToAllBlock> blocks;
    for (const std::string& file : blockFiles) {
        blocks.push_back(ReadBlock(file));
        // Checked right after each read, so a block of another set stops the merge before later
        // files are opened. The first block is compared with itself and passes.
        RequireSameSet(blocks.back(), file, blocks.front(), blockFiles.front());
    }

    // The reference into the vector stays valid because no block is added from here on.
    const tAllToAllBlock& reference = blocks.front();
    const int n = reference.structureCount;
    std::vector<int> owner(static_cast<std::size_t>(n), -1);  // the block holding each row
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        const tAllToAllBlock& block = blocks[b];
        for (int row = block.firstRow; row < block.EndRow(); ++row) {
            const int other = owner[static_cast<std::size_t>(row)];
            if (other < 0) {
                owner[static_cast<std::size_t>(row)] = static_cast<int>(b);
                continue;
            }
            // This is the first row found to clash, and both blocks are contiguous, so they share
            // rows up to the nearer end. Blocks [0, 4) and [2, 6) clash at row 2 with end 4,
            // reported as "rows 3 to 4".
            const int last = std::min(block.EndRow(), blocks[static_cast<std::size_t>(other)].EndRow());
            ThrowComposed(blockFiles[static_cast<std::size_t>(other)] + " and " + blockFiles[b] + " both hold " +
                          RowsText(row, last) + "; give the block of each shard once.");
        }
    }

    std::vector<std::string> missingRows;
    for (int row = 0; row < n;) {
        if (owner[static_cast<std::size_t>(row)] >= 0) {
            ++row;
            continue;
        }
        // Gathers a whole run of unowned rows, so that one message can list every gap. If only [2,
        // 4) of 6 rows is held, it names "rows 1 to 2, rows 5 to 6".
        int end = row;
        while (end < n && owner[static_cast<std::size_t>(end)] < 0) ++end;
        missingRows.push_back(RowsText(row, end));
        row = end;
    }
    if (!missingRows.empty())
        ThrowComposed("no block holds " + CommaSeparated(missingRows) + " of the " + std::to_string(n) + " rows of " +
                      reference.listFile + " (blocks given: " + CommaSeparated(blockFiles) +
                      "); compute the missing shards and merge again with their blocks.");

    // Copying the reference keeps the list name, fingerprint, size and names; its own rows are
    // cleared below and filled in again with those of all blocks.
    tAllToAllBlock matrix = reference;
    matrix.firstRow = 0;
    matrix.rowTexts.assign(static_cast<std::size_t>(n), std::string());
    matrix.distances.assign(static_cast<std::size_t>(n), std::vector<double>());
    for (const tAllToAllBlock& block : blocks)
        for (int row = block.firstRow; row < block.EndRow(); ++row) {
            // A block stores its rows from 0, so row 5 of a block starting at row 3 is its entry
            // 2.
            matrix.rowTexts[static_cast<std::size_t>(row)] =
                block.rowTexts[static_cast<std::size_t>(row - block.firstRow)];
            matrix.distances[static_cast<std::size_t>(row)] =
                block.distances[static_cast<std::size_t>(row - block.firstRow)];
        }
    return matrix;
}

int RunAllToAllMerge(const tOptionMap& options) {
    const auto blockFiles = RequiredOption<std::vector<std::string>>(options, "t-merge");
    // Conflicting options are refused before the task starts, so nothing has been read or written
    // by then.
    if (options.count("t-shard") || options.count("t-block-file"))
        throw cUsageError(
            "the option '--t-merge' joins blocks; it cannot be combined with '--t-shard' or "
            "'--t-block-file'");
    const tExtraOutputs extra = ReadExtraOutputs(options, "all-to-all");
    if (!StartTask("", {extra.tsvFile, extra.jsonFile, extra.svgFile})) return 1;
    return RunTaskSteps([&] {
        tAllToAllBlock matrix;
        try {
            matrix = MergeBlocks(blockFiles);
        } catch (const std::exception& e) {
            ThrowComposed(std::string("There was a problem merging the all-to-all blocks: ") + e.what());
        }
        // The stored texts are printed as they are rather than formatted again from the distances.
        for (const std::string& row : matrix.rowTexts) std::cout << row << "\n";
        std::cout.flush();
        std::vector<double> cells;
        // Lays the rows end to end, giving the cells of the named matrix in row order.
        for (const std::vector<double>& row : matrix.distances) cells.insert(cells.end(), row.begin(), row.end());
        return WriteRequestedMatrixFiles(extra, tNamedMatrix{matrix.names, std::move(cells)}) ? 0 : 1;
    });
}

}  // namespace zelvanor
