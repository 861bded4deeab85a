#pragma once

#include <string>
#include <vector>

namespace zelvanor {

// An SVG picture of the merge tree of an average: mergeOrder is the bracket form the builder
// prints ("((2-0)-(1-(3-4)))", leaves are input indices), drawn with the root on the left
// and each merge one step further left than the deeper of its two parts; every leaf carries
// its name (UniqueNames) and a bar of its distance to the average. Throws cMessageError when
// the order is not of that form or names an input that is not there.
std::string MergeTreeSvg(const std::string& mergeOrder, const std::vector<std::string>& names,
                         const std::vector<double>& distances);

}  // namespace zelvanor
