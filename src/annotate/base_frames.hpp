#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "annotate/annotation_input.hpp"
#include "base/geometry.hpp"

namespace zelvanor {

// Base ring atoms in the order the annotation relies on: the first six form the pyrimidine
// ring, the last three the five-membered part of a purine.
inline constexpr std::array<std::string_view, 9> kRingAtomNames{" C4 ", " N3 ", " C2 ", " N1 ", " C6 ",
                                                                " C5 ", " N7 ", " C8 ", " N9 "};

// A nucleotide with its base reference frame fitted from the standard base.
struct tBaseFrame {
    int residue = -1;   // index into the residues the frame was built from
    char letter = ' ';  // as printed: upper case standard, lower case modified, P/p pseudouridine
    bool purine = false;
    t3DCoords origin;
    std::array<t3DCoords, 3> axes;  // x, y, z (z: the base normal)
    double rms = 0.0;               // of the standard base fit
    int glycosidicAtom = -1;        // N9, N1, or C5 of a pseudouridine
    int o3Atom = -1;                // -1 when absent
    int pAtom = -1;
};

// Recognises the nucleotides (ring fit to an ideal purine ring), names their bases and fits
// their frames, in residue order; a residue of more than 500 atoms is not a nucleotide.
// Renames a thymine's C7 to C5M, hence the non-const residues.
// A base whose glycosidic atom cannot be found throws cMessageError.
std::vector<tBaseFrame> FitBaseFrames(std::vector<tAnnotationResidue>& residues);

// Frame of a recognised base again (the printing step refits each base independently).
bool FitFrame(const tAnnotationResidue& residue, tBaseFrame& base);

}  // namespace zelvanor
