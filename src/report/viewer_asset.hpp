#pragma once

#include <string_view>

namespace zelvanor {

// The 3-D viewer the HTML report inlines: 3Dmol.js (third_party/3dmol pins the version) and its
// licence text, embedded at build time. Both are empty in a build made without npm.
std::string_view ViewerScript();
std::string_view ViewerLicence();

}  // namespace zelvanor
