/*
 * Writes command scripts that load the same list of coloured models into PyMOL or ChimeraX, and
 * parses the colour text into channels. PyMOL addresses a model by an object name made from its
 * file name, ChimeraX by its number in opening order.
 */
#include "report/viewer_scripts.hpp"

#include <cctype>
#include <cstdio>

#include "base/message_error.hpp"

namespace zelvanor {

namespace {

// PyMOL object names may hold letters, digits and "_" only.
std::string ObjectName(const std::string& file) {
    // Without a slash, npos + 1 wraps to 0 and the whole text is kept. "models/a.b-1.pdb" becomes
    // "a_b_1"; a dot in first place is not taken as the start of an extension.
    std::string stem = file.substr(file.find_last_of('/') + 1);
    const std::size_t dot = stem.rfind('.');
    if (dot != std::string::npos && dot > 0) stem.erase(dot);
    for (char& c : stem)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return stem;
}

std::string Channels(const tRgb& colour, const char* separator) {
    return std::to_string(colour[0]) + separator + std::to_string(colour[1]) + separator + std::to_string(colour[2]);
}

}  // namespace

tRgb ParseRgbText(const std::string& text) {
    tRgb colour{};
    int consumed = 0;
    // sscanf does not count %n in its result, so 3 alone does not prove that the "]" was there.
    // Without it consumed stays 0, and with trailing text it falls short of the size; both are
    // refused.
    if (std::sscanf(text.c_str(), "[%d,%d,%d]%n", &colour[0], &colour[1], &colour[2], &consumed) != 3 ||
        static_cast<std::size_t>(consumed) != text.size())
        ThrowComposed("Not a colour of the form [r,g,b]: " + text);
    return colour;
}

std::string PymolScript(const std::vector<tViewerModel>& models) {
    std::string text = "bg_color white\n";
    for (std::size_t k = 0; k < models.size(); ++k) {
        const std::string object = ObjectName(models[k].file);
        const std::string colourName = "zelvanor_" + std::to_string(k + 1);
        text += "load " + models[k].file + ", " + object + "\n";
        text += "set_color " + colourName + ", [" + Channels(models[k].colour, ", ") + "]\n";
        text += "color " + colourName + ", " + object + "\n";
    }
    text += "hide everything\nset ribbon_width, 4\nshow ribbon\norient\n";
    return text;
}

std::string ChimeraxScript(const std::vector<tViewerModel>& models) {
    std::string text = "set bgColor white\n";
    for (const tViewerModel& model : models) text += "open " + model.file + "\n";
    text += "hide atoms\nshow cartoons\n";
    // Numbers start at 1 and follow the order of the open commands above, so both loops must run
    // through the list in the same order.
    for (std::size_t k = 0; k < models.size(); ++k)
        text += "color #" + std::to_string(k + 1) + " rgb(" + Channels(models[k].colour, ",") + ")\n";
    text += "view\n";
    return text;
}

}  // namespace zelvanor
