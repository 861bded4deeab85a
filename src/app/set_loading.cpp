/*
 * Turns the events of a set's loading into console lines and offers two ways to load with them.
 * Both build a console on standard output and standard error and hand its address to the loader.
 * Start and end events of single structures share one mutex; the set's start event restarts the
 * clock from which LoadStructureList reads the parse time.
 */
#include "app/set_loading.hpp"

#include <algorithm>
#include <iostream>

#include "annotate/base_pair_annotation.hpp"

namespace zelvanor {

void cLoadConsole::SetLoadStarted(const std::vector<tStructureLinks>& entries) {
    if (std::any_of(entries.begin(), entries.end(),
                    [](const tStructureLinks& entry) { return UsesBuiltInAnnotation(entry.dnaFile); }))
        err_ << kBuiltInAnnotationNote << std::endl;
    clock_ = cStopwatch();
}

void cLoadConsole::StructureLoadStarted(const tStructureLinks& entry) {
    const std::lock_guard<std::mutex> lock(lines_);
    out_ << "Parsing " << entry.pdbFile << std::endl;
}

void cLoadConsole::StructureLoadEnded(const tStructureLinks& entry, const tLoadNotes& notes, bool loaded) {
    const std::lock_guard<std::mutex> lock(lines_);
    // The notes are printed for a failed load too; only the closing line depends on loaded. One
    // lock covers both, so another load's line cannot fall between them.
    PrintModelEnds(out_, notes.modelEndNames);
    if (loaded) out_ << "Finished parsing " << entry.pdbFile << std::endl;
}

void PrintModelEnds(std::ostream& out, const std::vector<std::string>& names) {
    for (const std::string& name : names)
        out << "\nWATCH OUT: " << name << " has wrong number of chains in one of it's models!" << std::endl;
}

cStructureSet LoadStructureList(const std::string& path) {
    std::cout << "Parsing the input structures..." << std::endl;
    cLoadConsole console(std::cout, std::cerr);
    cStructureSet set = ReadStructureList(path, &console);
    std::cout << "Parse time: " << console.Seconds() << "s" << std::endl;
    return set;
}

void LoadStructureEntries(const std::vector<tStructureLinks>& entries, cStructureSet& set) {
    cLoadConsole console(std::cout, std::cerr);
    LoadStructures(entries, set, &console);
}

}  // namespace zelvanor
