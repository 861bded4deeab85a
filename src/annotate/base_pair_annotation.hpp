#pragma once

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "annotate/annotation_input.hpp"
#include "model/chain_names.hpp"

namespace zelvanor {

// Finds the base pairs of a structure as the 3DNA analysis program (find_pair then analyze,
// v2.3) does, and returns its base-pair block: the "RMSD of the bases" line, an empty line,
// the "Strand I / Strand II / Helix" header, one line per pair in 3DNA's column layout, an
// empty line, the non-Watson-Crick note when there is one and a line of stars. With a
// non-empty chain list only those chains are read, as if the file held nothing else.
// Problems throw cMessageError.
std::string AnnotateBasePairs(std::istream& pdb, std::string_view chains = {});

// The same for residues already read; chains are named by their real names.
std::string AnnotateResidues(std::vector<tAnnotationResidue> residues, const cChainNames& names);

// Where a 3DNA file is expected, an empty name or "-" asks for the built-in annotation.
inline bool UsesBuiltInAnnotation(std::string_view dnaPath) { return dnaPath.empty() || dnaPath == "-"; }

// The line standard error shows once in a run that uses the built-in annotation.
inline constexpr const char* kBuiltInAnnotationNote =
    "Note: structures without a 3DNA file get their base pairs from the built-in annotation (3DNA v2.3 compatible).";

}  // namespace zelvanor
