#pragma once

#include <string>
#include <vector>

#include "model/rna_structure.hpp"

namespace zelvanor {

// The structure inputs of the subcommands (score, matrix, compare, average, align): files and
// folders named on the command line, each file optionally followed by ":CHAINS".

// How every input is read unless it says otherwise.
struct tInputRules {
    std::string chains;       // chains text for inputs without ":CHAINS"; empty: every chain with nucleotides
    bool dnaBeside = false;   // base pairs from the 3DNA output "<stem>.out" beside each structure
    bool allModels = false;   // every model of a file as an input of its own
};

// One structure to load.
struct tFrontInput {
    std::string label;    // the path as given (joined to its folder's path as given), "#k" for model k >= 2
    std::string path;     // the file to read
    std::string chains;   // chains text; empty: every chain that holds nucleotides
    std::string dnaFile;  // 3DNA output; empty: the built-in annotation
    int model = 0;        // which model of the file, from 0
};

// The name a file or input goes by in written file names and pictures: the file name without its
// folder and its endings ("x" for "dir/x.pdb.gz"), "_model<k>" added for model k ("x.cif#2").
std::string InputStem(const std::string& label);

// True for names ending in .pdb, .ent, .cif or .mmcif, optionally followed by .gz (any case).
bool IsStructureFileName(const std::string& name);

// The inputs the arguments name, in order: a file as it is, a folder as its structure files in
// name order. With allModels a file of several models gives one input per model. Throws
// cMessageError for a path that does not exist, a folder without structure files, or a 3DNA
// file that --3dna-beside does not find.
std::vector<tFrontInput> ExpandInputs(const std::vector<std::string>& arguments, const tInputRules& rules);

// Loads an input. The messages name the file, say what is wrong and what to do: a file that is
// not a structure, chains that are absent or hold no nucleotides, a structure without
// nucleotides. What loading noticed that does not stop it is added to warnings (a file of
// several models of which only the first is used, 3DNA pairs that name no residue).
cRNAStructure LoadInput(const tFrontInput& input, const tInputRules& rules, std::vector<std::string>& warnings);

// Loads every input in parallel (one per task); the first input in order that fails ends the
// loading with its message. Warnings come in input order.
std::vector<cRNAStructure> LoadInputs(const std::vector<tFrontInput>& inputs, const tInputRules& rules,
                                      std::vector<std::string>& warnings);

}  // namespace zelvanor
