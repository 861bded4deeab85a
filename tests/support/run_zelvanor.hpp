#pragma once

// Runs the built executable, or any shell text, as a user would and captures what it prints.

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "files.hpp"

namespace zelvanor::testing_support {

struct tRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs shell text, standard output and error captured through files in captureDir.
inline tRun RunShell(const std::string& command, const std::filesystem::path& captureDir) {
    const std::filesystem::path out = captureDir / ".stdout";
    const std::filesystem::path err = captureDir / ".stderr";
    const int raw = std::system(("(" + command + ") > '" + out.string() + "' 2> '" + err.string() + "'").c_str());
    tRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    std::filesystem::remove(out);
    std::filesystem::remove(err);
    return run;
}

// arguments is shell text; the run starts in workingDir. The captured streams pass through
// files in captureDir (by default the working directory).
inline tRun RunZelvanor(const std::string& arguments, const std::filesystem::path& workingDir,
                        const std::filesystem::path& captureDir = {}) {
    return RunShell("cd '" + workingDir.string() + "' && '" + std::string(ZELVANOR_EXECUTABLE) + "' " + arguments,
                    captureDir.empty() ? workingDir : captureDir);
}

inline std::string Quoted(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

}  // namespace zelvanor::testing_support
