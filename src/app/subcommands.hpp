#pragma once

#include <optional>
#include <string>
#include <vector>

namespace zelvanor {

// The second way in, for people who start from a folder of files: `zelvanor score`,
// `zelvanor matrix`, `zelvanor compare`, `zelvanor average`, `zelvanor align`, each with
// positional structure files and its own --help, and `zelvanor --version`. The task flags
// (-p, -t, -a, -l, -x) are not touched by any of it.

// The exit status of a subcommand or of --version; nothing when the arguments are for the
// task flags. A first argument that is not a subcommand is an unknown subcommand (status 2)
// when more arguments follow it; a single bare word keeps its old meaning (nothing to do).
std::optional<int> RunSubcommandLine(int argc, const char* const argv[]);

// "zelvanor <version>".
std::string VersionText();

}  // namespace zelvanor
