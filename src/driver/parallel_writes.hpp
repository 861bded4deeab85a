#pragma once

#include <functional>
#include <vector>

namespace zelvanor {

// Runs the writers at once, each writing files of its own, and then fails as running them one
// after another would have: with the first failure in their order. Unlike one after another,
// the writers after a failed one have run as well.
void RunWriters(const std::vector<std::function<void()>>& writers);

}  // namespace zelvanor
