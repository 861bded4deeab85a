#pragma once

#include <vector>

#include "model/rna_structure.hpp"
#include "model/structure_links.hpp"

namespace zelvanor {

// What loading a set of structures tells the task that runs it, as it happens; the loading
// itself prints nothing. The calls for one structure come from the parallel worker that loads
// it, in order; an implementation that prints must serialise its output.
class cLoadObserver {
public:
    virtual ~cLoadObserver() = default;
    // Before the first structure starts loading.
    virtual void SetLoadStarted(const std::vector<tStructureLinks>& /*entries*/) {}
    virtual void StructureLoadStarted(const tStructureLinks& /*entry*/) {}
    // What the loading noticed; `loaded` is false when it failed (the failure then reaches the
    // caller of the set loading).
    virtual void StructureLoadEnded(const tStructureLinks& /*entry*/, const tLoadNotes& /*notes*/, bool /*loaded*/) {}
};

}  // namespace zelvanor
