// Times reading structure files, nothing else: every file given is read REPEATS times (default
// 15) in turn, so that all of them see the same machine load, and the median and best time of
// each are printed in milliseconds.
//
// usage: zelvanor_read_timing FILE...
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/message_error.hpp"
#include "model/rna_structure.hpp"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FILE...\n", argv[0]);
        return 2;
    }
    const char* repeatsText = std::getenv("REPEATS");
    const int repeats = std::max(1, repeatsText ? std::atoi(repeatsText) : 15);
    std::vector<std::vector<double>> times(static_cast<std::size_t>(argc));
    std::size_t atoms = 0;
    try {
        for (int r = 0; r < repeats; ++r) {
            for (int i = 1; i < argc; ++i) {
                const auto start = std::chrono::steady_clock::now();
                const zelvanor::cPdbStructure structure(argv[i]);
                const auto end = std::chrono::steady_clock::now();
                times[static_cast<std::size_t>(i)].push_back(
                    std::chrono::duration<double, std::milli>(end - start).count());
                for (const auto& model : structure.models)
                    for (const auto& chain : model) atoms += chain.size();
            }
        }
    } catch (const zelvanor::cMessageError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        std::vector<double>& t = times[static_cast<std::size_t>(i)];
        std::sort(t.begin(), t.end());
        std::printf("%s: median %.1f ms, best %.1f ms (%d reads)\n", argv[i], t[t.size() / 2], t.front(), repeats);
    }
    return atoms > 0 ? 0 : 1;
}
