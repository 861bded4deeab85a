#pragma once

#include <string>

#include "average/ma_result.hpp"

namespace zelvanor {

// Writes the result as a Boost.Serialization text archive. Returns false (writing nothing)
// when the file cannot be opened; the caller reports it. A failed write or close throws the
// composed "Cannot write <path>: <reason>".
bool StoreAverage(const MAResult& result, const std::string& path);

// Reads a result stored by StoreAverage. Throws a composed cMessageError naming the file
// when it cannot be opened or is not a valid archive.
MAResult LoadAverage(const std::string& path);

}  // namespace zelvanor
