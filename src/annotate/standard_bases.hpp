#pragma once

#include <optional>
#include <string_view>

#include "base/geometry.hpp"

namespace zelvanor {

// Position of an atom of a standard base (letter A, C, G, I, P, T or U; atom name in the
// four-column form " C1'", " N9 ") in that base's reference frame; nothing when the
// standard base has no such atom.
std::optional<t3DCoords> StandardAtom(char letter, std::string_view atomName);

}  // namespace zelvanor
