#pragma once

// Structure list files naming the bundled structures of examples/ by absolute path, so that a
// run can start in any folder.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files.hpp"

namespace zelvanor::testing_support {

// One group of a list file; the paths relative to examples/.
struct tListedStructure {
    std::string pdb;
    std::string dna;
    std::string chains;
};

inline std::filesystem::path WriteExampleList(const std::filesystem::path& path,
                                              const std::vector<tListedStructure>& entries) {
    const std::filesystem::path examples = ZELVANOR_EXAMPLES;
    std::ofstream out(path);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) out << "\n";
        out << (examples / entries[i].pdb).string() << "\n"
            << (examples / entries[i].dna).string() << "\n"
            << entries[i].chains << "\n";
    }
    return path;
}

// A copy in dir of the first `count` groups of a bundled list of examples/sets/ (every group
// when count is negative), with the paths made absolute.
inline std::filesystem::path AbsoluteListCopy(const std::filesystem::path& dir, const std::string& listName,
                                              int count = -1) {
    const std::filesystem::path examples = ZELVANOR_EXAMPLES;
    std::ostringstream out;
    int group = 0;
    int inGroup = 0;
    for (const std::string& line : SplitLines(ReadFile(examples / "sets" / listName))) {
        if (line.empty()) {
            if (inGroup > 0) ++group;
            inGroup = 0;
            continue;
        }
        if (count >= 0 && group >= count) break;
        if (inGroup == 0 && group > 0) out << "\n";
        out << (inGroup < 2 ? (examples / line).string() : line) << "\n";
        ++inGroup;
    }
    const std::filesystem::path path =
        dir / (count < 0 ? "absolute-" + listName : listName + "." + std::to_string(count) + ".txt");
    WriteFile(path, out.str());
    return path;
}

}  // namespace zelvanor::testing_support
