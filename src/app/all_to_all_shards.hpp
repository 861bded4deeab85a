#pragma once

#include <string>
#include <vector>

#include "average/structure_set.hpp"
#include "report/all_to_all_block.hpp"
#include "app/task_services.hpp"

namespace zelvanor {

// Rows [first, last) of the matrix, counted from 0.
struct tRowRange {
    int first = 0;
    int last = 0;
};

// What --t-shard K/N and --t-block-file ask for; 1/1 without a block file is the whole
// matrix, printed only.
struct tShardRequest {
    int index = 1;  // K, from 1
    int count = 1;  // N
    std::string blockFile;

    // The K-th of N consecutive shares of the n rows; their sizes differ by at most one.
    tRowRange Rows(int structureCount) const;
};

// Throws cUsageError for a malformed K/N or a shard without a block file.
tShardRequest ReadShardRequest(const tOptionMap& options);

// A block of the set without rows: the list, its fingerprint, the size and the names.
// Throws cMessageError when a file of the list cannot be read.
tAllToAllBlock SetBlock(const std::string& listFile, const cStructureSet& set);

// Joins blocks into the whole matrix: every block must come from the same set, and every
// row must be in exactly one block. Throws cMessageError naming the offending files.
tAllToAllBlock MergeBlocks(const std::vector<std::string>& blockFiles);

// The merge mode of the all-to-all task (--t-merge): prints the matrix rows exactly as an
// unsharded run prints them. Returns the exit status.
int RunAllToAllMerge(const tOptionMap& options);

}  // namespace zelvanor
