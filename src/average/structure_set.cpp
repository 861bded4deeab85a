#include "average/structure_set.hpp"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <iostream>

#include <boost/algorithm/string/trim.hpp>
#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

#include "driver/task_services.hpp"
#include "structure/base_pair_annotation.hpp"
#include "structure/message_error.hpp"

namespace zelvanor {

namespace {

// One entry per task: loading a structure is heavy and the entries differ widely in size.
class ParallelRead {
public:
    ParallelRead(const std::vector<tStructureLinks>& entries, std::vector<std::unique_ptr<cRNAStructure>>& structures,
                 std::vector<std::string>& names)
        : entries_(entries), structures_(structures), names_(names) {}

    void operator()(const tbb::blocked_range<std::size_t>& range) const {
        for (std::size_t i = range.begin(); i != range.end(); ++i) {
            const tStructureLinks& entry = entries_[i];
            std::cout << "Parsing " << entry.pdbFile << std::endl;
            auto structure = std::make_unique<cRNAStructure>(entry.pdbFile, entry.dnaFile, entry.chains,
                                                             entry.exclusions, entry.ranges);
            std::cout << "Finished parsing " << entry.pdbFile << std::endl;
            names_[i] = DisplayName(structure->name, entry.chains);
            structures_[i] = std::move(structure);
        }
    }

private:
    const std::vector<tStructureLinks>& entries_;
    std::vector<std::unique_ptr<cRNAStructure>>& structures_;
    std::vector<std::string>& names_;
};

std::vector<std::unique_ptr<cRNAStructure>> DeepCopy(const std::vector<std::unique_ptr<cRNAStructure>>& source) {
    std::vector<std::unique_ptr<cRNAStructure>> copy;
    copy.reserve(source.size());
    for (const auto& structure : source)
        copy.push_back(structure ? std::make_unique<cRNAStructure>(*structure) : nullptr);
    return copy;
}

}  // namespace

cStructureSet::cStructureSet(const std::vector<tStructureLinks>& entries) { LoadStructures(entries, *this); }

cStructureSet::cStructureSet(const cStructureSet& other)
    : count(other.count), structures(DeepCopy(other.structures)), names(other.names) {}

cStructureSet& cStructureSet::operator=(const cStructureSet& other) {
    if (this != &other) {
        auto copy = DeepCopy(other.structures);
        names = other.names;
        structures = std::move(copy);
        count = other.count;
    }
    return *this;
}

std::string DisplayName(const std::string& structureName, const std::string& chains) {
    // Only "/" separates path components here; a name with backslashes stays whole.
    const std::size_t slash = structureName.rfind('/');
    const std::string code = slash == std::string::npos ? structureName : structureName.substr(slash + 1, 4);
    return code + "-" + chains;
}

std::vector<tStructureLinks> ReadStructureListEntries(const std::string& path) {
    std::ifstream in(path);
    if (!in) ThrowComposed("Error: the input file " + path + " could not be opened.");

    std::vector<tStructureLinks> entries;
    for (;;) {
        tStructureLinks entry;
        std::string line;
        int lineInGroup = 0;
        while (std::getline(in, line)) {
            boost::algorithm::trim(line);
            if (line.empty()) break;
            switch (lineInGroup++) {
                case 0: entry.pdbFile = line; break;
                case 1: entry.dnaFile = line; break;
                case 2: entry.chains = line; break;
                case 3: entry.spare = line; break;
                default: break;  // further lines of a group are dropped
            }
        }
        entries.push_back(std::move(entry));
        if (in.eof()) break;
    }
    return entries;
}

void LoadStructures(const std::vector<tStructureLinks>& entries, cStructureSet& set) {
    if (std::any_of(entries.begin(), entries.end(),
                    [](const tStructureLinks& entry) { return UsesBuiltInAnnotation(entry.dnaFile); }))
        std::cerr << kBuiltInAnnotationNote << std::endl;
    std::vector<std::unique_ptr<cRNAStructure>> structures(entries.size());
    std::vector<std::string> names(entries.size());
    tbb::task_group_context context;
    // A failed load cancels the remaining iterations and reaches the caller; the structures
    // loaded so far are released with the local vector.
    tbb::parallel_for(tbb::blocked_range<std::size_t>(0, entries.size(), 1), ParallelRead(entries, structures, names),
                      tbb::auto_partitioner(), context);
    set.structures = std::move(structures);
    set.names = std::move(names);
    set.count = static_cast<int>(set.structures.size());
}

cStructureSet ReadStructureList(const std::string& path) {
    std::cout << "Parsing the input structures..." << std::endl;
    const std::vector<tStructureLinks> entries = ReadStructureListEntries(path);
    cStructureSet set;
    const cStopwatch clock;
    LoadStructures(entries, set);
    std::cout << "Parse time: " << clock.ElapsedSeconds() << "s" << std::endl;
    return set;
}

}  // namespace zelvanor
