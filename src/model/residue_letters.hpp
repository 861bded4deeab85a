#pragma once

#include <string_view>

namespace zelvanor {

// The base letter the analysis program's residue table gives a residue name (right-justified
// in three columns, e.g. "  A", " DG", "2MG"); '\0' when the name is not listed.
char LetterOfResidueName(std::string_view rightJustifiedName);

}  // namespace zelvanor
