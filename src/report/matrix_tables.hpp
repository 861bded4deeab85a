#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace zelvanor {

// A square matrix of distances between named structures, row-major: cell (i, j) is the
// distance from structure i to structure j.
struct tNamedMatrix {
    std::vector<std::string> names;
    std::vector<double> cells;

    std::size_t Size() const { return names.size(); }
    double At(std::size_t i, std::size_t j) const { return cells[i * names.size() + j]; }
};

// The names made fit for a table header: tabs and line breaks become spaces, and every name
// that several structures share gets "_" and the structure's position in the list (counted
// from 1) appended, for example "1_bu-AB_2" (the names of the average task's PDB files).
std::vector<std::string> UniqueNames(const std::vector<std::string>& names);

// Shortest text that reads back as the same double ("0.48728612..." up to 17 digits);
// "inf", "-inf" or "nan" for those values.
std::string ExactNumber(double value);

// Tab-separated table: a header row "name" + the names, then one row per structure with its
// name and its distances to every structure; the names pass through UniqueNames and every
// number through ExactNumber. Lines end with "\n".
std::string MatrixTsv(const tNamedMatrix& matrix);

// One line of JSON {"names": [...], "matrix": [[...], ...]} with the names of UniqueNames and the
// rows of the matrix at full precision (a value that is not finite is written as null).
std::string MatrixJson(const tNamedMatrix& matrix);

}  // namespace zelvanor
