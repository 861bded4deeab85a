#pragma once

#include <functional>
#include <vector>

namespace zelvanor {

// Runs the tasks at once (they must not write to the same things), then fails as running them
// one after another would have: with the first failure in their order. Unlike one after
// another, the tasks after a failed one have run as well.
void RunTogether(const std::vector<std::function<void()>>& tasks);

}  // namespace zelvanor
