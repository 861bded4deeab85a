#pragma once

// The golden figures of the bundled pairs (tests/data/expected/pairs.tsv): one row per ordered
// pair of structures and extra-superposition switch, made by a separate reference run.

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "files.hpp"

namespace zelvanor::testing_support {

// One row of the table, by column name (pdb1, chains1, pdb2, chains2, extra_superposition, score, ...).
using tGoldenRow = std::map<std::string, std::string>;

inline std::vector<tGoldenRow> ReadGoldenPairs() {
    std::ifstream in(std::filesystem::path(ZELVANOR_TEST_DATA) / "expected" / "pairs.tsv");
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = Split(line, '\t');
    std::vector<tGoldenRow> rows;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        const std::vector<std::string> cells = Split(line, '\t');
        tGoldenRow row;
        for (std::size_t i = 0; i < header.size() && i < cells.size(); ++i) row[header[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

// The row of the ordered pair (paths as the table names them, relative to examples/), or null.
inline const tGoldenRow* FindGolden(const std::vector<tGoldenRow>& rows, const std::string& pdb1,
                                    const std::string& pdb2, const std::string& extra) {
    for (const tGoldenRow& row : rows)
        if (row.at("pdb1") == pdb1 && row.at("pdb2") == pdb2 && row.at("extra_superposition") == extra) return &row;
    return nullptr;
}

}  // namespace zelvanor::testing_support
