#pragma once

// Loading the bundled structure lists from the tests, with paths made absolute.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "average/structure_set.hpp"

namespace zelvanor::testing_support {

inline std::vector<tStructureLinks> ExampleEntries(const std::string& list) {
    const std::string root = std::string(ZELVANOR_EXAMPLES) + "/";
    std::vector<tStructureLinks> entries = ReadStructureListEntries(root + "sets/" + list + ".txt");
    for (auto& entry : entries) {
        entry.pdbFile = root + entry.pdbFile;
        entry.dnaFile = root + entry.dnaFile;
    }
    return entries;
}

// A set of the listed structures at the given positions of a full set.
inline cStructureSet Subset(const cStructureSet& full, const std::vector<int>& positions) {
    cStructureSet set;
    for (int i : positions) {
        set.structures.push_back(std::make_unique<cRNAStructure>(full.Structure(i)));
        set.names.push_back(full.names[static_cast<std::size_t>(i)]);
    }
    set.count = static_cast<int>(set.structures.size());
    return set;
}

// The entries loaded into a set.
inline cStructureSet LoadedSet(const std::vector<tStructureLinks>& entries) {
    cStructureSet set;
    LoadStructures(entries, set);
    return set;
}

// A test suite sharing one loaded bundled list.
template <const char* List>
class cLoadedListTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { set_ = new cStructureSet(LoadedSet(ExampleEntries(List))); }
    static void TearDownTestSuite() {
        delete set_;
        set_ = nullptr;
    }
    static inline cStructureSet* set_ = nullptr;
};

inline constexpr char kRp21[] = "rp21";

}  // namespace zelvanor::testing_support
