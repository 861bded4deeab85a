/*
 * Turns command line arguments into structures in two stages. ExpandInputs resolves files,
 * folders, chain suffixes and models into a flat list of inputs, and fails early on paths that are
 * missing. LoadInput then reads one input and rewords the loader's messages for the user, and
 * LoadInputs does so for the whole list in parallel while keeping errors and warnings in input
 * order. Both stages should get the same rules, since the choice of models affects the list as
 * well as the warnings.
 */
#include "app/front_inputs.hpp"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "base/message_error.hpp"
#include "base/parallel_for.hpp"
#include "io/structure_file.hpp"

namespace zelvanor {

namespace fs = std::filesystem;

namespace {

// The length is compared first because the subtraction would wrap around for a text shorter than
// the ending.
bool EndsWith(const std::string& text, const std::string& ending) {
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char can hold for bytes above 127.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// With an error code the check does not throw on a file system error; a path that cannot be
// examined counts as missing.
bool Exists(const std::string& path) {
    std::error_code error;
    return fs::exists(path, error);
}

bool IsDirectory(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// "<folder>/<stem>.out" beside the structure.
std::string DnaFileBeside(const std::string& path) {
    // "dir/x.pdb.gz" gives the folder "dir" and the stem "x", hence "dir/x.out".
    const fs::path folder = fs::path(path).parent_path();
    return (folder / (InputStem(path) + ".out")).string();
}

// A file argument and its chains: "x.pdb:AB" is x.pdb with chains AB, unless a file is named
// "x.pdb:AB" itself.
std::pair<std::string, std::string> SplitChains(const std::string& argument) {
    if (Exists(argument)) return {argument, ""};
    // The last colon splits, so "a:b.pdb:AB" is the file "a:b.pdb" with chains "AB". A colon in
    // first place would leave no file name and is not split; "x.pdb:" gives empty chains, which
    // AddFile treats as none named.
    const std::size_t colon = argument.rfind(':');
    if (colon == std::string::npos || colon == 0) return {argument, ""};
    return {argument.substr(0, colon), argument.substr(colon + 1)};
}

std::vector<std::string> StructureFilesIn(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // increment(error) reports a failure through the code where ++ would throw. The loop then
    // stops and the error is raised below, so a partly read folder is never returned as complete.
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        // A code of its own keeps a failed check of one entry from ending the loop; such an entry
        // is kept as a file.
        std::error_code typeError;
        if (IsStructureFileName(name) && !fs::is_directory(entry->path(), typeError)) names.push_back(name);
    }
    if (error)
        ThrowComposed(folder + ": the folder cannot be read (" + error.message() + "). Check its permissions.");
    // Directory iteration has no defined order; sorting makes the input order the same on each
    // run.
    std::sort(names.begin(), names.end());
    std::vector<std::string> paths;
    const std::string joined = EndsWith(folder, "/") ? folder : folder + "/";
    for (const std::string& name : names) paths.push_back(joined + name);
    return paths;
}

// Reads the whole file just to count its models; the structure is dropped and LoadInput reads the
// file again.
int ModelCount(const std::string& path) {
    cPdbStructure structure;
    structure.Read(path);
    return static_cast<int>(structure.models.size());
}

void AddFile(const std::string& path, const std::string& chains, const tInputRules& rules,
             std::vector<tFrontInput>& inputs) {
    tFrontInput input;
    input.label = path;
    input.path = path;
    // Chains written after the file name take precedence over the general ones.
    input.chains = chains.empty() ? rules.chains : chains;
    if (rules.dnaBeside) {
        input.dnaFile = DnaFileBeside(path);
        if (!Exists(input.dnaFile))
            ThrowComposed(input.dnaFile + ": no 3DNA output beside " + path +
                          " (--3dna-beside looks for it there). Write it with 3DNA's find_pair and analyze, or leave "
                          "out --3dna-beside to use the built-in annotation.");
    }
    const int models = rules.allModels ? ModelCount(path) : 1;
    // A file in which no model is found still gives one input. One with 3 models gives the labels
    // "x.cif", "x.cif#2" and "x.cif#3" for the model indices 0, 1 and 2.
    for (int model = 0; model < std::max(models, 1); ++model) {
        input.model = model;
        input.label = model == 0 ? path : path + "#" + std::to_string(model + 1);
        inputs.push_back(input);
    }
}

// Whether the text looks like a structure at all: gzip, an mmCIF data block or a PDB atom record.
bool LooksLikeStructure(const std::string& path) {
    const structure_file::cFileText content(path);
    if (content.Problem() != structure_file::tReadProblem::None) return true;  // the reader says why
    const std::string_view text = content.View();
    if (structure_file::IsGzipped(text) || structure_file::IsMmcif(text)) return true;
    // A record name counts only at the start of the text or right after a line break, so the same
    // letters inside a line prove nothing.
    for (const char* record : {"ATOM  ", "HETATM"})
        if (text.rfind(record, 0) == 0 || text.find(std::string("\n") + record) != std::string_view::npos)
            return true;
    return false;
}

// Why a structure that failed to load did, in the words of these commands.
std::string LoadProblem(const tFrontInput& input, const std::string& message) {
    if (!LooksLikeStructure(input.path))
        return input.path + " is not a structure file: it holds no ATOM or HETATM records and no mmCIF data block. "
                            "Give PDB or mmCIF files (plain or gzipped).";
    if (message.rfind("No nucleotide residues found", 0) == 0) {
        // What follows the first line break of the loader's message is passed on to the user; a
        // message of one line adds nothing.
        const std::size_t lineEnd = message.find('\n');
        const std::string available = lineEnd == std::string::npos ? "" : " " + message.substr(lineEnd + 1);
        if (input.chains.empty())
            return input.path + " holds no nucleotides (residues with a P or C4' atom), so there is nothing to "
                                "compare. Give an RNA structure.";
        return input.path + ": the chains \"" + input.chains + "\" hold no nucleotides." + available +
               ". Name chains that hold nucleotides after the file name (FILE:CHAINS), or none to use them all.";
    }
    return input.path + ": " + message;
}

}  // namespace

std::string InputStem(const std::string& label) {
    std::string name = label;
    std::string model;
    const std::size_t hash = name.rfind('#');
    // A '#' followed by a slash belongs to a folder name, as in "run#1/x.pdb", and marks no model.
    if (hash != std::string::npos && name.find('/', hash) == std::string::npos) {
        model = "_model" + name.substr(hash + 1);
        name.resize(hash);
    }
    name = fs::path(name).filename().string();
    // "dir/x.cif.gz#2" has become "x.cif.gz" with "_model2" set aside; it loses ".gz", then
    // ".cif", and ends as "x_model2". A dot in first place is kept, so a name such as ".pdb" does
    // not become empty.
    if (EndsWith(Lower(name), ".gz")) name.resize(name.size() - 3);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name + model;
}

bool IsStructureFileName(const std::string& name) {
    std::string lower = Lower(name);
    if (EndsWith(lower, ".gz")) lower.resize(lower.size() - 3);
    // The name must be longer than the ending: "x.PDB.gz" is accepted, while ".pdb" alone is not.
    for (const char* ending : {".pdb", ".ent", ".cif", ".mmcif"})
        if (EndsWith(lower, ending) && lower.size() > std::string(ending).size()) return true;
    return false;
}

std::vector<tFrontInput> ExpandInputs(const std::vector<std::string>& arguments, const tInputRules& rules) {
    std::vector<tFrontInput> inputs;
    for (const std::string& argument : arguments) {
        // Folders are tested before the colon is looked for, so a folder with a colon in its name
        // still works.
        if (IsDirectory(argument)) {
            const std::vector<std::string> files = StructureFilesIn(argument);
            if (files.empty())
                ThrowComposed(argument + ": the folder holds no structure files (names ending in .pdb, .ent, .cif or "
                                         ".mmcif, optionally with .gz). Name the files, or a folder that holds them.");
            for (const std::string& file : files) AddFile(file, "", rules, inputs);
            continue;
        }
        const auto [path, chains] = SplitChains(argument);
        if (!Exists(path))
            ThrowComposed(path + ": no such file or folder. Check the path.");
        // A plain folder was handled above, so this is reached only when splitting off the chains
        // left a folder.
        if (IsDirectory(path))
            ThrowComposed(argument + ": chains can be named for a file only, not for a folder. Name the file.");
        AddFile(path, chains, rules, inputs);
    }
    return inputs;
}

cRNAStructure LoadInput(const tFrontInput& input, const tInputRules& rules, std::vector<std::string>& warnings) {
    tLoadNotes notes;
    try {
        cRNAStructure structure(input.path, input.dnaFile, input.chains, "", "", &notes, input.model);
        for (const std::string& warning : notes.warnings) {
            // A chain named on purpose that holds nothing is a mistake here, not a detail.
            if (!input.chains.empty() && warning.rfind(input.path + ": no nucleotides in chain", 0) == 0)
                ThrowComposed(warning);
            // The loader's note on a file of several models is replaced by one that names --all-models.
            if (warning.rfind(input.path + ": the file has ", 0) == 0 &&
                warning.ends_with(" models; only the first is compared."))
                continue;
            warnings.push_back(warning);
        }
        if (!rules.allModels && structure.models.size() > 1)
            warnings.push_back(input.path + " holds " + std::to_string(structure.models.size()) +
                               " models; only the first is used. Give --all-models to use each model.");
        return structure;
    } catch (const cMessageError& e) {
        // The error thrown above for an empty chain lands in this handler too. It already starts
        // with the path and is passed on unchanged; LoadProblem would put the path in front again.
        const std::string text = e.what();
        if (text.rfind(input.path + ": no nucleotides in chain", 0) == 0) throw;
        ThrowComposed(LoadProblem(input, text));
    }
}

std::vector<cRNAStructure> LoadInputs(const std::vector<tFrontInput>& inputs, const tInputRules& rules,
                                      std::vector<std::string>& warnings) {
    std::vector<cRNAStructure> structures(inputs.size());
    std::vector<std::vector<std::string>> noticed(inputs.size());
    std::vector<std::string> problems(inputs.size());
    // Each index writes only to its own slot of the three vectors, which were sized beforehand, so
    // the tasks need no lock. Exceptions are kept as text so that the error reported depends on
    // input order and not on which task fails first.
    ParallelFor(0, inputs.size(), [&](std::size_t i) {
        try {
            structures[i] = LoadInput(inputs[i], rules, noticed[i]);
        } catch (const std::exception& e) {
            problems[i] = e.what();
        }
    });
    for (const std::string& problem : problems)
        if (!problem.empty()) ThrowComposed(problem);
    // Reached only when no problem was recorded, so after a failure the caller's warnings are
    // unchanged.
    for (const auto& list : noticed) warnings.insert(warnings.end(), list.begin(), list.end());
    return structures;
}

}  // namespace zelvanor
