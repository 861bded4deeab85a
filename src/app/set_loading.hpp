#pragma once

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "average/load_observer.hpp"
#include "average/structure_set.hpp"
#include "base/stopwatch.hpp"

namespace zelvanor {

// The console of a set's loading: the built-in annotation note on standard error when an entry
// uses it, and on standard output "Parsing <PDB file>" and "Finished parsing <PDB file>" around
// each structure with the PDB reader's model notes between them. The parallel loads' lines
// never mix within a line.
class cLoadConsole : public cLoadObserver {
public:
    cLoadConsole(std::ostream& out, std::ostream& err) : out_(out), err_(err) {}

    void SetLoadStarted(const std::vector<tStructureLinks>& entries) override;
    void StructureLoadStarted(const tStructureLinks& entry) override;
    void StructureLoadEnded(const tStructureLinks& entry, const tLoadNotes& notes, bool loaded) override;

    // Seconds since the first structure started loading.
    float Seconds() const { return clock_.ElapsedSeconds(); }

private:
    std::ostream& out_;
    std::ostream& err_;
    std::mutex lines_;
    cStopwatch clock_;
};

// The PDB reader's note for each model that ended at an ENDMDL line:
// "\nWATCH OUT: <name> has wrong number of chains in one of it's models!\n".
void PrintModelEnds(std::ostream& out, const std::vector<std::string>& names);

// Reads and loads a structure list on the console: "Parsing the input structures...", the
// lines of cLoadConsole, "Parse time: <seconds>s". Throws what the reading throws.
cStructureSet LoadStructureList(const std::string& path);

// Loads the entries of an XML task on the console (the lines of cLoadConsole).
void LoadStructureEntries(const std::vector<tStructureLinks>& entries, cStructureSet& set);

}  // namespace zelvanor
