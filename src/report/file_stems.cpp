/*
 * Gives each input a distinct file stem, keeping names used once and numbering the shared ones.
 */
#include "report/file_stems.hpp"

#include <map>
#include <set>

namespace zelvanor {

std::vector<std::string> InputFileStems(const std::vector<std::string>& names) {
    std::map<std::string, int> uses;
    for (const std::string& name : names) ++uses[name];
    // Starts with all display names: for a, a, a_1 the first input would get a_1, which is taken,
    // and becomes a_1_.
    std::set<std::string> taken(names.begin(), names.end());
    std::vector<std::string> stems;
    stems.reserve(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (uses[names[i]] == 1) {
            stems.push_back(names[i]);
            continue;
        }
        std::string stem = names[i] + "_" + std::to_string(i + 1);
        while (taken.count(stem)) stem += "_";
        taken.insert(stem);
        stems.push_back(stem);
    }
    return stems;
}

}  // namespace zelvanor
