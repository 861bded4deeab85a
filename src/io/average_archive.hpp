#pragma once

#include <string>
#include <vector>

#include "model/rna_structure.hpp"

namespace zelvanor {

// The stored part of an average: the structure and the inputs' distances to it (the ".aver"
// file; the superpositions of the inputs are not stored).
struct tStoredAverage {
    cRNAStructure average;
    std::vector<std::string> names;
    std::vector<double> distances;
    double mean = 0.0;
    double deviation = 0.0;
};

// Writes the average as a Boost.Serialization text archive. A file that cannot be opened
// throws the composed "There was a problem storing the average structure into <path>. Does
// the output directory exist?" (writing nothing); a failed write or close the composed
// "Cannot write <path>: <reason>".
void StoreAverage(const tStoredAverage& result, const std::string& path);

// The consistency check that LoadAverage makes, made on an average just built, before it is
// stored: the align task would refuse an average that fails it. A failure is a fault of the
// builder, not of the inputs, and throws a composed text that says so, names the file that is
// not written and asks for a report.
void RequireConsistentAverage(const tStoredAverage& result, const std::string& path);

// Reads an average stored by StoreAverage. Throws a composed cMessageError naming the file
// when it cannot be opened or is not a valid archive.
tStoredAverage LoadAverage(const std::string& path);

}  // namespace zelvanor
