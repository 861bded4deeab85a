/*
 * Holds the process-wide run settings and comparison parameters and fills the former from a text
 * file of keyed lines. ReadRunConfig changes the instance behind GetRunConfig in place, so keys
 * missing from the file keep their earlier values. CurrentBuilderSettings joins both stores into
 * one value for the average builder.
 */
#include "driver/run_config.hpp"

#include <fstream>
#include <sstream>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/trim.hpp>

namespace zelvanor {

tRunConfig& GetRunConfig() {
    static tRunConfig config;
    return config;
}

namespace {
tDravexParameters& CurrentParametersStore() {
    static tDravexParameters parameters;
    return parameters;
}
}  // namespace

tDravexParameters CurrentParameters() { return CurrentParametersStore(); }

void SetCurrentParameters(const tDravexParameters& parameters) { CurrentParametersStore() = parameters; }

// The result is a snapshot: later changes to the configuration or the parameters do not reach
// settings already handed out.
tBuilderSettings CurrentBuilderSettings() {
    const tRunConfig& config = GetRunConfig();
    tBuilderSettings settings;
    settings.parameters = CurrentParameters();
    settings.meanKind = config.meanKind;
    settings.mergeOrder = config.mergeOrder;
    settings.diverMean = config.diverMean;
    settings.diverParent = config.diverParent;
    return settings;
}

namespace {

// Stream extraction from the start of the value: leading digits are enough, none gives 0.
template <class T>
T LeadingNumber(const std::string& value) {
    // "4 cores" gives 4, and "1.5" read as an integer gives 1. A number too large for T fails the
    // extraction and also gives 0.
    std::istringstream in(value);
    T number{};
    if (!(in >> number)) return T{};
    return number;
}

}  // namespace

void ReadRunConfig(const std::string& fileName) {
    std::ifstream in(fileName);
    if (fileName.empty() || !in) return;

    tRunConfig& config = GetRunConfig();
    config.halfRotation = false;

    std::string line;
    while (std::getline(in, line)) {
        // Only the first colon divides the line, so a value may contain colons itself.
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = line.substr(0, colon + 1);
        // Upper-casing lets "geom" select GEOM, but it also changes the highlight text. Keys are
        // compared as written, so "threads:" or a key after a space is ignored.
        std::string value = boost::algorithm::to_upper_copy(line.substr(colon + 1));
        boost::algorithm::trim(value);

        if (key == "Threads:") {
            config.threads = LeadingNumber<std::int32_t>(value);
        } else if (key == "Algo:") {
            // An unknown word matches no branch and leaves the setting as it was.
            if (value == "STANDARD") config.njAlgorithm = STANDARD;
            else if (value == "RECALC") config.njAlgorithm = RECALC;
            else if (value == "ALL") config.njAlgorithm = ALL;
        } else if (key == "Merge:") {
            if (value == "ALTERNATING") config.mergeOrder = ALTERNATING;
            else if (value == "PATTERN") config.mergeOrder = PATTERN;
        } else if (key == "Mean:") {
            if (value == "MIN") config.meanKind = MIN;
            else if (value == "ARITHM") config.meanKind = ARITHM;
            else if (value == "GEOM") config.meanKind = GEOM;
        } else if (key == "DiverMean:") {
            config.diverMean = LeadingNumber<double>(value);
        } else if (key == "DiverParent:") {
            config.diverParent = LeadingNumber<double>(value);
        } else if (key == "Highlight:") {
            config.highlight = value;
        } else if (key == "Script:") {
            config.script = !value.empty() && value[0] == '1';
        }
        // "HalfRotation:" is accepted and has no effect; other keys are ignored.
    }
}

}  // namespace zelvanor
