#include "average/structure_set.hpp"

#include <cstddef>
#include <fstream>

#include <boost/algorithm/string/trim.hpp>

#include "annotate/base_pair_annotation.hpp"
#include "base/input_paths.hpp"
#include "base/message_error.hpp"
#include "base/parallel_for.hpp"
#include "io/structure_file.hpp"

namespace zelvanor {

namespace {

// A user who writes one path per line makes the second PDB file the first group's 3DNA file.
std::string StructureFileAsDnaText(const std::string& listFile, std::size_t group, const std::string& dnaFile) {
    return "Error: the input file " + listFile + " group " + std::to_string(group) + " names " + dnaFile +
           " as its 3DNA file, but it holds atom records (ATOM/HETATM lines) and no base-pair block: it is a "
           "structure file. A list holds one group per structure, on consecutive lines: the PDB file, its 3DNA "
           "output file, the chains (and an optional spare line); the groups are separated by a single blank line.";
}

// One entry per task: loading a structure is heavy and the entries differ widely in size.
class ParallelRead {
public:
    ParallelRead(const std::vector<tStructureLinks>& entries, std::vector<std::unique_ptr<cRNAStructure>>& structures,
                 std::vector<std::string>& names, std::vector<std::vector<std::string>>& warnings,
                 cLoadObserver& observer, const std::string& listFile)
        : entries_(entries), structures_(structures), names_(names), warnings_(warnings), observer_(observer),
          listFile_(listFile) {}

    void operator()(std::size_t i) const {
        const tStructureLinks& entry = entries_[i];
        observer_.StructureLoadStarted(entry);
        tLoadNotes notes;
        std::unique_ptr<cRNAStructure> structure;
        try {
            structure = std::make_unique<cRNAStructure>(entry.pdbFile, entry.dnaFile, entry.chains, entry.exclusions,
                                                        entry.ranges, &notes);
        } catch (...) {
            observer_.StructureLoadEnded(entry, notes, false);
            // Its chains line is then the next path, which may well select nothing: the cause
            // is told rather than what followed from it.
            if (StructureFileAsDna(entry)) ThrowComposed(StructureFileAsDnaText(listFile_, i + 1, entry.dnaFile));
            throw;
        }
        // A structure file gives no base pairs; only then is the 3DNA file looked at again.
        if (structure->pairs.empty() && StructureFileAsDna(entry)) {
            observer_.StructureLoadEnded(entry, notes, false);
            ThrowComposed(StructureFileAsDnaText(listFile_, i + 1, entry.dnaFile));
        }
        observer_.StructureLoadEnded(entry, notes, true);
        warnings_[i] = std::move(notes.warnings);
        names_[i] = DisplayName(structure->name, entry.chains);
        structures_[i] = std::move(structure);
    }

private:
    bool StructureFileAsDna(const tStructureLinks& entry) const {
        return !listFile_.empty() && !UsesBuiltInAnnotation(entry.dnaFile) &&
               structure_file::HoldsAtomsWithoutPairBlock(entry.dnaFile);
    }

    const std::vector<tStructureLinks>& entries_;
    std::vector<std::unique_ptr<cRNAStructure>>& structures_;
    std::vector<std::string>& names_;
    std::vector<std::vector<std::string>>& warnings_;
    cLoadObserver& observer_;
    const std::string& listFile_;
};

std::vector<std::unique_ptr<cRNAStructure>> DeepCopy(const std::vector<std::unique_ptr<cRNAStructure>>& source) {
    std::vector<std::unique_ptr<cRNAStructure>> copy;
    copy.reserve(source.size());
    for (const auto& structure : source)
        copy.push_back(structure ? std::make_unique<cRNAStructure>(*structure) : nullptr);
    return copy;
}

}  // namespace

cStructureSet::cStructureSet(const cStructureSet& other)
    : count(other.count), structures(DeepCopy(other.structures)), names(other.names), warnings(other.warnings) {}

cStructureSet& cStructureSet::operator=(const cStructureSet& other) {
    if (this != &other) {
        auto copy = DeepCopy(other.structures);
        names = other.names;
        warnings = other.warnings;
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

std::vector<tStructureLinks> ReadStructureListEntries(const std::string& path, std::vector<std::string>* warnings) {
    std::ifstream in(path);
    if (!in || IsFolder(path)) ThrowComposed("Error: the input file " + CannotOpenText(path));

    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(boost::algorithm::trim_copy(line));
    // Blank lines at the end are what an editor leaves behind, not an empty group.
    while (!lines.empty() && lines.back().empty()) lines.pop_back();

    std::vector<tStructureLinks> entries;
    for (std::size_t at = 0; at < lines.size();) {
        const std::size_t groupNumber = entries.size() + 1;
        const std::string where = "group " + std::to_string(groupNumber) + " (line " + std::to_string(at + 1) + ")";
        if (lines[at].empty())
            ThrowComposed("Error: the input file " + path + " has an empty " + where +
                          "; separate the groups by a single blank line.");
        tStructureLinks entry;
        std::size_t lineInGroup = 0;
        for (; at < lines.size() && !lines[at].empty(); ++at, ++lineInGroup) {
            switch (lineInGroup) {
                case 0: entry.pdbFile = lines[at]; break;
                case 1: entry.dnaFile = lines[at]; break;
                case 2: entry.chains = lines[at]; break;
                case 3: entry.spare = lines[at]; break;
                default: break;  // further lines of a group are dropped
            }
        }
        if (lineInGroup > 4 && warnings != nullptr)
            warnings->push_back(path + " " + where + ": " + std::to_string(lineInGroup) +
                                " lines, but a group holds at most four (PDB file, 3DNA file, chains, spare); the "
                                "lines after the fourth are ignored. Is a blank line missing between two groups?");
        entries.push_back(std::move(entry));
        ++at;  // the blank line that ends the group
    }
    return entries;
}

void LoadStructures(const std::vector<tStructureLinks>& entries, cStructureSet& set, cLoadObserver* observer,
                    const std::string& listFile) {
    cLoadObserver silent;
    cLoadObserver& notify = observer != nullptr ? *observer : silent;
    notify.SetLoadStarted(entries);
    std::vector<std::unique_ptr<cRNAStructure>> structures(entries.size());
    std::vector<std::string> names(entries.size());
    std::vector<std::vector<std::string>> warnings(entries.size());
    // A failed load cancels the remaining iterations and reaches the caller; the structures
    // loaded so far are released with the local vector.
    ParallelFor(0, entries.size(), ParallelRead(entries, structures, names, warnings, notify, listFile));
    set.structures = std::move(structures);
    set.names = std::move(names);
    // In list order, whatever order the loads finished in.
    set.warnings.clear();
    for (const auto& found : warnings) set.warnings.insert(set.warnings.end(), found.begin(), found.end());
    set.count = static_cast<int>(set.structures.size());
}

cStructureSet ReadStructureList(const std::string& path, cLoadObserver* observer) {
    std::vector<std::string> listWarnings;
    const std::vector<tStructureLinks> entries = ReadStructureListEntries(path, &listWarnings);
    cStructureSet set;
    LoadStructures(entries, set, observer, path);
    set.warnings.insert(set.warnings.begin(), listWarnings.begin(), listWarnings.end());
    return set;
}

}  // namespace zelvanor
