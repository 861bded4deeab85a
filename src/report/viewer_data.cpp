/*
 * Builds the viewer's JSON by appending to a single string: the figure and its range first, then
 * the reference and the models, which share one routine for placements and residues. The residue
 * part walks the nucleotides of the first model and looks up each one's atoms in the full chain,
 * keeping only the names in the table below. Commas are placed by hand, so each loop has to know
 * whether it is at its first element.
 */
#include "report/viewer_data.hpp"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/text_fields.hpp"

namespace zelvanor {

// IsViewedAtom scans up to the nullptr, so that must stay last. OP2 and O2P are the newer and
// older names of the same phosphate oxygen; listing both covers files of either naming.
const char* const kViewedAtomNames[] = {"P", "OP2", "O2P", "O5'", "C5'", "C4'", "O3'", "C2'", "N1", "N3", nullptr};

namespace {

bool IsViewedAtom(std::string_view name) {
    for (const char* const* viewed = kViewedAtomNames; *viewed != nullptr; ++viewed)
        if (name == *viewed) return true;
    return false;
}

// A JSON string; "<" escaped so that no "</script>" can end the element that holds the data.
std::string JsonText(const std::string& text) {
    // dump adds the quotes and escapes. The replace handler puts U+FFFD in place of invalid UTF-8,
    // where the default would throw and lose the whole report data.
    const std::string dumped = nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    std::string safe;
    safe.reserve(dumped.size());
    for (char c : dumped)
        if (c == '<') safe += "\\u003c";
        else safe += c;
    return safe;
}

// JSON has no notation for NaN or infinity, so such values become null; AppendResidues relies on
// this for nucleotides without a value.
void AppendNumber(std::string& out, double value, const char* format) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char text[48];
    std::snprintf(text, sizeof text, format, value);
    // "-0.00" and "0.00" draw alike; the shorter "0" saves room.
    std::string_view shown(text);
    if (shown == "-0.00" || shown == "0.00") shown = "0";
    out += shown;
}

// The insertion code has to be compared too: residues 20 and 20A share the number 20 and differ
// only there.
bool SameResidue(const tPdbAtom& a, const tPdbAtom& b) {
    return a.chainId == b.chainId && a.residueNumber == b.residueNumber && a.insertionCode == b.insertionCode &&
           a.residueName == b.residueName;
}

// The nucleotides of model 0 in chain order, each with the atoms of its residue in the file.
void AppendResidues(std::string& out, const cRNAStructure& structure, const std::vector<double>& values) {
    out += "\"residues\":[";
    if (structure.ntResidues.empty() || structure.models.empty()) {
        out += "]";
        return;
    }
    // Counts nucleotides across all chains, as the values form one flat list: after a first chain
    // of 3, the second chain starts at values[3].
    std::size_t ordinal = 0;
    bool firstResidue = true;
    for (const auto& ntChain : structure.ntResidues[0]) {
        if (ntChain.empty()) continue;
        // The chain's atoms in the file, searched forward: residues come in file order.
        const std::vector<tPdbAtom>* atoms = nullptr;
        for (const auto& chain : structure.models[0])
            if (!chain.empty() && chain[0].chainId == ntChain[0].chainId) atoms = &chain;
        std::size_t cursor = 0;
        for (const tPdbAtom& nucleotide : ntChain) {
            // A list that is empty or too short gives NAN here, which is written as null, so the
            // residue entry keeps its five elements.
            const double value = ordinal < values.size() ? values[ordinal] : NAN;
            ++ordinal;
            out += firstResidue ? "[" : ",[";
            firstResidue = false;
            // The third text uses the chain's real name: id B standing for chain "BB", number 12
            // and insertion code C give "BB:12C".
            out += JsonText(std::string(1, nucleotide.chainId)) + "," + JsonText(nucleotide.residueName.str()) + "," +
                   JsonText(structure.chainNames.RealName(nucleotide.chainId) + ":" + nucleotide.residueNumber.str() +
                            (nucleotide.insertionCode == ' ' ? "" : std::string(1, nucleotide.insertionCode))) +
                   ",";
            AppendNumber(out, value, "%.2f");
            out += ",[";
            bool firstAtom = true;
            // The bars delimit whole names; without them "P" would be found inside "OP2" and
            // dropped.
            std::string seen;  // the names taken, so that an alternative location is not drawn twice
            if (atoms != nullptr) {
                std::size_t at = cursor;
                while (at < atoms->size() && !SameResidue((*atoms)[at], nucleotide)) ++at;
                if (at == atoms->size()) at = 0;  // out of order: search from the start
                while (at < atoms->size() && !SameResidue((*atoms)[at], nucleotide)) ++at;
                // Only the unbroken run of atoms of this residue is taken. If the residue was not
                // found, at is already at the end and the atom list stays empty.
                for (; at < atoms->size() && SameResidue((*atoms)[at], nucleotide); ++at) {
                    const tPdbAtom& atom = (*atoms)[at];
                    const std::string_view name = text::TrimView(atom.atomName);
                    if (!IsViewedAtom(name) || seen.find("|" + std::string(name) + "|") != std::string::npos) continue;
                    seen += "|" + std::string(name) + "|";
                    if (!firstAtom) out += ",";
                    firstAtom = false;
                    out += JsonText(std::string(name)) + ",";
                    AppendNumber(out, atom.coords.x, "%.2f");
                    out += ",";
                    AppendNumber(out, atom.coords.y, "%.2f");
                    out += ",";
                    AppendNumber(out, atom.coords.z, "%.2f");
                }
                // The next nucleotide normally starts right here, so its search ends at once.
                // After a failed search this is the end of the chain, and the next search wraps to
                // the start.
                cursor = at;
            }
            out += "]]";
        }
    }
    out += "]";
}

void AppendStructure(std::string& out, const tViewedStructure& viewed) {
    out += "{\"label\":" + JsonText(viewed.label) + ",\"placements\":[";
    for (std::size_t p = 0; p < viewed.placements.size(); ++p) {
        const tPlacement& placement = viewed.placements[p];
        // The std::string is needed because two character pointers cannot be added.
        out += (p == 0 ? "{" : ",{") + std::string("\"name\":") + JsonText(placement.name) + ",\"rotation\":[";
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) {
                if (r + c > 0) out += ",";
                // Nine significant digits, since an error here is multiplied by the coordinate:
                // with two decimals an entry could be off by 0.005, moving an atom 100 Å out by
                // 0.5 Å.
                AppendNumber(out, placement.rotation[r][c], "%.9g");
            }
        out += "],\"translation\":[";
        AppendNumber(out, placement.translation.x, "%.9g");
        out += ",";
        AppendNumber(out, placement.translation.y, "%.9g");
        out += ",";
        AppendNumber(out, placement.translation.z, "%.9g");
        out += "]}";
    }
    out += "],";
    // Without a structure the key is still written, with an empty array, so the object has the
    // same shape either way.
    if (viewed.structure != nullptr) AppendResidues(out, *viewed.structure, viewed.residueValues);
    else out += "\"residues\":[]";
    out += "}";
}

}  // namespace

std::string ViewerDataJson(const tViewedStructure& reference, const std::vector<tViewedStructure>& models,
                           const tResidueFigure& figure) {
    std::string out = "{\"figure\":{\"name\":" + JsonText(figure.name) + ",\"unit\":" + JsonText(figure.unit) +
                      ",\"smallerIsBetter\":" + (figure.smallerIsBetter ? "true" : "false") + ",\"low\":";
    AppendNumber(out, figure.low, "%.6g");
    out += ",\"high\":";
    AppendNumber(out, figure.high, "%.6g");
    out += "},\"reference\":";
    AppendStructure(out, reference);
    out += ",\"models\":[";
    for (std::size_t m = 0; m < models.size(); ++m) {
        if (m > 0) out += ",";
        AppendStructure(out, models[m]);
    }
    out += "]}";
    return out;
}

}  // namespace zelvanor
