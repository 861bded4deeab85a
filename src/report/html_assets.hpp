#pragma once

namespace zelvanor {

// The report's own style sheet and script (the table's sorting, the 3-D view on 3Dmol.js).
extern const char* const kReportStyle;
extern const char* const kReportScript;

}  // namespace zelvanor
