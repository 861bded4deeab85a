/*
 * Annotates the base pairs of one PDB file and puts a short 3DNA-style header above the result.
 * The option values are read first; the work then runs inside RunTaskSteps, where a cMessageError
 * from the annotation is passed on with a sentence saying which step failed. An empty output path
 * sends the text to standard output.
 */
#include "app/annotate_task.hpp"

#include <iostream>
#include <sstream>
#include <string>

#include "app/required_option.hpp"
#include "app/task_frame.hpp"
#include "annotate/base_pair_annotation.hpp"
#include "io/annotate_file.hpp"
#include "base/message_error.hpp"
#include "base/output_file.hpp"

namespace zelvanor {

namespace {

std::string OptionalText(const tOptionMap& options, const std::string& name) {
    return options.count(name) ? RequiredOption<std::string>(options, name) : std::string();
}

int PairLineCount(const std::string& block) {
    std::istringstream lines(block);
    int count = 0;
    // Counts a line once however many '>' it holds, so a block of five lines with '>' in three of
    // them gives 3.
    for (std::string line; std::getline(lines, line);) count += line.find('>') != std::string::npos;
    return count;
}

std::string FileName(const std::string& path) {
    // Without a slash the whole path is the name; "data/model.pdb" gives "model.pdb".
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

int RunAnnotate(const tOptionMap& options) {
    const std::string pdbPath = RequiredOption<std::string>(options, "annotate");
    const std::string outputPath = OptionalText(options, "annotate-output");
    const std::string chains = OptionalText(options, "annotate-chains");

    return RunTaskSteps([&] {
        std::string block;
        try {
            block = AnnotateBasePairFile(pdbPath, chains);
        } catch (const cMessageError& e) {
            ThrowComposed(std::string("The base pairs could not be annotated: ") + e.what());
        }
        const int pairs = PairLineCount(block);
        const std::string stars(76, '*');
        const std::string text = "    3DNA v2.3 compatible base-pair annotation written by zelvanor\n" + stars +
                                 "\nFile name: " + FileName(pdbPath) +
                                 "\nNumber of base-pairs: " + std::to_string(pairs) + "\n" + stars + "\n" + block;
        if (outputPath.empty()) {
            // Nothing but the annotation is printed here, so that redirected output holds just the
            // annotation text.
            std::cout << text << std::flush;
            return;
        }
        WriteTextFile(outputPath, text);
        std::cout << pairs << " base pairs of " << pdbPath << " written to " << outputPath << std::endl;
    });
}

}  // namespace zelvanor
