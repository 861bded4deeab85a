#pragma once

#include <string>
#include <vector>

#include "base/geometry.hpp"
#include "model/rna_structure.hpp"
#include "report/residue_figures.hpp"

namespace zelvanor {

// One way of placing a model onto the reference: x' = rotation * x + translation.
struct tPlacement {
    std::string name;  // "dravex", ...
    tMatrix3 rotation = IdentityMatrix();
    t3DCoords translation;
};

// A structure as the report's 3-D view shows it.
struct tViewedStructure {
    std::string label;
    const cRNAStructure* structure = nullptr;
    // The model's placements onto the reference, the one shown first first; none for the
    // reference itself.
    std::vector<tPlacement> placements;
    std::vector<double> residueValues;  // per nucleotide (tResidueFigure); may be empty
};

// The atoms the view draws of each nucleotide: those a cartoon is made of (the backbone's P,
// OP2, O5', C5', C4', O3' and C2', and N1 of a purine or N3 of a pyrimidine for the base's
// rung), in file coordinates rounded to 0.01 Å. Other residues are left out.
extern const char* const kViewedAtomNames[];

// The viewer's data as JSON: {"figure": {...}, "reference": S, "models": [S, ...]} with
// S = {"label", "placements": [{"name", "rotation", "translation"}],
//      "residues": [[chain, residue name, "chain:number", value, [atom, x, y, z, ...]], ...]}.
// Every "<" is written as \u003c, so that the text can stand inside a script element.
std::string ViewerDataJson(const tViewedStructure& reference, const std::vector<tViewedStructure>& models,
                           const tResidueFigure& figure);

}  // namespace zelvanor
