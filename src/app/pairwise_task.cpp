/*
 * Compares two RNA structures and writes them superposed: two PDB files, a Jmol script that shows
 * both and, when asked for, a result XML and extra outputs. RunPairwise builds two tStructureSpec
 * values from the options or from the first two XML entries, so that everything after that is the
 * same for both sources. It then prepares the outputs through StartTask, loads both structures and
 * does the comparing and writing inside RunTaskSteps. Too few XML structures, a failed StartTask
 * or a failed load returns 1 before any comparison.
 */
#include "app/pairwise_task.hpp"

#include <iostream>
#include <optional>
#include <string>

#include <boost/algorithm/string/case_conv.hpp>

#include "app/required_option.hpp"
#include "compare/compare_structures.hpp"
#include "compare/parameters.hpp"
#include "app/extra_results.hpp"
#include "report/result_xml.hpp"
#include "report/jmol_script.hpp"
#include "app/run_config.hpp"
#include "app/set_loading.hpp"
#include "app/task_frame.hpp"
#include "annotate/base_pair_annotation.hpp"
#include "base/message_error.hpp"
#include "base/output_file.hpp"
#include "io/pdb_writer.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

namespace {

// What is needed to load one structure, whichever source it came from. An empty dnaFile, ranges or
// exclusions means that the option was not given.
struct tStructureSpec {
    std::string pdbFile;
    std::string dnaFile;
    std::string chains;
    std::string ranges;
    std::string exclusions;
};

// An absent option gives an empty string instead of the usage error; one that is present with the
// wrong type still throws through RequiredOption.
std::string OptionalText(const tOptionMap& options, const std::string& name) {
    return options.count(name) ? RequiredOption<std::string>(options, name) : std::string();
}

// The suffix n picks the structure: "1" reads p-input-pdb1, p-input-chain1 and so on. Ranges and
// exclusions are upper-cased here to match what XML entries carry; the chains keep their case,
// because chain identifiers are case-sensitive.
tStructureSpec SpecFromOptions(const tOptionMap& options, const std::string& n) {
    tStructureSpec wanted;
    wanted.pdbFile = RequiredOption<std::string>(options, "p-input-pdb" + n);
    wanted.dnaFile = OptionalText(options, "p-input-3dna" + n);
    wanted.chains = RequiredOption<std::string>(options, "p-input-chain" + n);
    wanted.ranges = boost::algorithm::to_upper_copy(OptionalText(options, "p-ranges" + n));
    wanted.exclusions = boost::algorithm::to_upper_copy(OptionalText(options, "p-exclusion-list" + n));
    return wanted;
}

// Entries of an XML task already carry upper-cased ranges and exclusions.
tStructureSpec SpecFromLinks(const tStructureLinks& links) {
    return {links.pdbFile, links.dnaFile, links.chains, links.ranges, links.exclusions};
}

// Loads one structure, or reports the problem on standard error and returns no value, which the
// caller turns into exit status 1. The notes are declared outside the try block so that the model
// ends recorded before an exception are still printed.
std::optional<cRNAStructure> Load(const tStructureSpec& wanted) {
    tLoadNotes notes;
    try {
        cRNAStructure structure(wanted.pdbFile, wanted.dnaFile, wanted.chains, wanted.exclusions, wanted.ranges,
                                &notes);
        PrintModelEnds(std::cout, notes.modelEndNames);
        ReportWarnings(notes.warnings);
        return structure;
    } catch (const std::exception& e) {
        PrintModelEnds(std::cout, notes.modelEndNames);
        std::cerr << "Problem when parsing the input structre " << wanted.pdbFile << ": " << e.what() << std::endl;
        return std::nullopt;
    }
}

// The one chain letter for the written PDB file: "AB" gives 'A', and an empty chain list gives
// 'X'.
char ChainLetter(const std::string& chains) { return chains.empty() ? 'X' : chains[0]; }

}  // namespace

int RunPairwise(const tOptionMap& options, bool xmlMode, const std::vector<tStructureLinks>& structures) {
    // Unlike the other tasks, the configuration comes before the task's own options are read,
    // so its warnings come first. One comparison runs on one thread: the thread count is not
    // applied.
    ReportWarnings(ReadRunConfig(RequiredOption<std::string>(options, "configuration-file")));

    const bool extraSuperposition = options.count("p-extra-superposition") > 0;

    tStructureSpec spec1, spec2;
    // The ids come only from XML entries; in option mode they stay empty and go into the result
    // XML that way.
    std::string id1, id2;
    if (xmlMode) {
        // Entries after the second are ignored; fewer than two would make the indexing below
        // invalid.
        if (structures.size() < 2) {
            std::cerr << "There was a problem parsing the XML input file: the pairwise task needs two structures, found "
                      << structures.size() << std::endl;
            return 1;
        }
        spec1 = SpecFromLinks(structures[0]);
        spec2 = SpecFromLinks(structures[1]);
        id1 = structures[0].id;
        id2 = structures[1].id;
    } else {
        spec1 = SpecFromOptions(options, "1");
        spec2 = SpecFromOptions(options, "2");
    }

    const std::string prefix = RequiredOption<std::string>(options, "p-output-file-prefix");
    const std::string outputPath = RequiredOption<std::string>(options, "p-output-path");
    // Common stem of the output files: the prefix "run" gives run.jmol, run_1.pdb and run_2.pdb in
    // the output folder.
    const std::string base = OutputDirectory(outputPath) + prefix;
    const std::string logPath = LogPath(outputPath, RequiredOption<std::string>(options, "p-log-file"));

    const tExtraOutputs extra = ReadExtraOutputs(options, "pairwise");

    // The two PDB files are not listed, as they go to the same folder as the script. This comes
    // before loading, so that an output problem shows up early.
    if (!StartTask("", {base + ".jmol", logPath, extra.jsonFile})) return 1;

    // Printed once, even when both structures use the built-in annotation.
    if (UsesBuiltInAnnotation(spec1.dnaFile) || UsesBuiltInAnnotation(spec2.dnaFile))
        std::cerr << kBuiltInAnnotationNote << std::endl;
    const std::optional<cRNAStructure> first = Load(spec1);
    if (!first) return 1;
    const std::optional<cRNAStructure> second = Load(spec2);
    if (!second) return 1;

    // The structures are captured by reference and dereferenced freely here, which relies on the
    // two checks above.
    return RunTaskSteps([&] {
        const tDravexParameters parameters = CurrentParameters();
        std::cout << "Starting matching..." << std::flush;
        const cStopwatch stopwatch;
        // The order matters: the first structure stays in place, and the result's rotation and
        // translation move the second onto it.
        const tSuperpositionResult result = CompareStructures(*first, *second, parameters, extraSuperposition);
        std::cout << "Comparison time: " << stopwatch.ElapsedSeconds() << "s" << std::endl;
        std::cout << "Distance: " << result.score << std::endl;
        // No match is a warning and not a failure: the files below are still written, with the
        // meaningless placement the message describes.
        if (result.score == kNoScore)
            ReportWarnings({"no GSSU of " + spec1.pdbFile + " could be matched with a GSSU of " + spec2.pdbFile +
                            ", so the distance is only the largest number and the superposition means nothing: " +
                            base + "_2.pdb holds every atom of the second structure at (0, 0, 0)."});

        if (!logPath.empty()) {
            // This flow makes no alignment, so the XML builder gets an empty one.
            std::vector<std::vector<int>> noAlignment;
            BuildResultXml(logPath, result, *first, *second, id1, id2, "", "", noAlignment, 0.0);
        }

        cOutputFile script(base + ".jmol");
        // Written in its own coordinates; only the second file has the transformation applied.
        WritePdb(*first, base + "_1.pdb", ChainLetter(spec1.chains));
        WriteSuperposedPdb(*second, result.rotation, result.translation, base + "_2.pdb", ChainLetter(spec2.chains));
        script.Stream() << "background White\n"
                        << "appendNew = true\n"
                        << "load " << JmolFileName(base + "_1.pdb") << "\n"
                        << "load append " << JmolFileName(base + "_2.pdb") << "\n"
                        << "select all; trace only;\n"
                        << "select */1" << "; color trace " << "RED" << "\n"
                        << "select */2" << "; color trace " << "BLUE" << "\n"
                        << "\n";
        script.Close();
        const tPairwiseOutputs where{OutputDirectory(outputPath), prefix,
                                     {"", spec1.pdbFile, spec1.dnaFile, spec1.chains},
                                     {"", spec2.pdbFile, spec2.dnaFile, spec2.chains}};
        WritePairwiseExtras(extra, where, *first, *second, result);
    });
}

}  // namespace zelvanor
