#pragma once

#include <memory>
#include <string>
#include <vector>

#include "average/load_observer.hpp"
#include "model/rna_structure.hpp"
#include "model/structure_links.hpp"

namespace zelvanor {

// A loaded set of structures; owns them, copies deeply.
class cStructureSet {
public:
    int count = 0;
    std::vector<std::unique_ptr<cRNAStructure>> structures;
    std::vector<std::string> names;  // display names
    // Problems with the inputs that did not stop the loading, for the caller to report.
    std::vector<std::string> warnings;

    cStructureSet() = default;
    cStructureSet(const cStructureSet& other);
    cStructureSet& operator=(const cStructureSet& other);
    cStructureSet(cStructureSet&&) noexcept = default;
    cStructureSet& operator=(cStructureSet&&) noexcept = default;

    const cRNAStructure& Structure(int i) const { return *structures[i]; }
};

// Display name: the (at most) four characters after the last "/" of the structure name
// (the whole name without "/"), "-", the chains text.
std::string DisplayName(const std::string& structureName, const std::string& chains);

// Groups of lines (PDB file, 3DNA file, chains, spare) separated by single blank lines; blank
// lines at the end are ignored. Throws the composed "Error: the input file <path> could not be
// opened." and a composed text naming an empty group. A group of more than four lines adds a
// warning when warnings are wanted.
std::vector<tStructureLinks> ReadStructureListEntries(const std::string& path,
                                                      std::vector<std::string>* warnings = nullptr);

// Reads and loads the list; the list's own warnings come before those of the structures.
// A group whose 3DNA file holds atom records and no base-pair block (a list written one path
// per line) throws a composed text that names the list, the group and the file and tells the
// list's layout.
cStructureSet ReadStructureList(const std::string& path, cLoadObserver* observer = nullptr);

// Loads every entry in parallel (one task per entry) into set, telling the observer (when
// given) as it goes. With a listFile the entries are that list's groups, checked as
// ReadStructureList says.
void LoadStructures(const std::vector<tStructureLinks>& entries, cStructureSet& set,
                    cLoadObserver* observer = nullptr, const std::string& listFile = "");

}  // namespace zelvanor
