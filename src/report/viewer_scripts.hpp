#pragma once

#include <array>
#include <string>
#include <vector>

namespace zelvanor {

using tRgb = std::array<int, 3>;

// One PDB file of a viewing package and the colour of its trace.
struct tViewerModel {
    std::string file;  // as the script names it: relative to the script's folder
    tRgb colour{};
};

// "[r,g,b]" (the trace colour text of the Jmol scripts) as three channels; throws
// cMessageError on other text.
tRgb ParseRgbText(const std::string& text);

// PyMOL script: white background, every file loaded as an object named after its file stem,
// shown as a backbone ribbon in its colour, the view zoomed on everything.
std::string PymolScript(const std::vector<tViewerModel>& models);

// ChimeraX command script: the same package; file k becomes model #k.
std::string ChimeraxScript(const std::vector<tViewerModel>& models);

}  // namespace zelvanor
