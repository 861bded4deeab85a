/*
 * Turns the engine's structures into Python objects and binds the calls that make them. The
 * helpers walk the first entry of the per-model tables and build fresh dicts, lists and arrays, so
 * changing a result in Python leaves the structure as it was. Residue ends are stored as chain and
 * residue indices and are resolved to names only here, which is why the helpers take the whole
 * structure along. The list loader and the annotator gather results and warnings in C++ containers
 * with the GIL released, and create Python objects after taking it back.
 */
#include <algorithm>
#include <filesystem>
#include <optional>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include "annotate/base_pair_annotation.hpp"
#include "average/structure_set.hpp"
#include "bindings.hpp"
#include "io/annotate_file.hpp"
#include "io/base_pair_lines.hpp"
#include "io/pdb_writer.hpp"
#include "model/residue_letters.hpp"

namespace zelvanor::python {

namespace {

// None and an empty path both become empty text, which the loader receives as no base-pair file
// given.
std::string Text(const std::optional<std::filesystem::path>& path) { return path ? path->string() : std::string(); }

// Resolves the stored indices to the residue's names, or gives None for an absent end. The indices
// are used without a bounds check, so the residue must come from this same structure.
py::object ResidueRecord(const PairResiude& residue, const cRNAStructure& structure) {
    if (!residue.IsPresent()) return py::none();
    const tPdbAtom& atom = structure.ntResidues[0][residue.chainIndex][residue.residueIndex];
    py::dict record;
    record["chain"] = structure.chainNames.RealName(atom.chainId);
    record["number"] = std::string(atom.residueNumber);
    // A blank code is the file format's way of saying none and becomes ''; a code such as 'A'
    // becomes a one-letter string.
    record["insertion_code"] = atom.insertionCode == ' ' ? std::string() : std::string(1, atom.insertionCode);
    record["name"] = std::string(atom.residueName);
    return record;
}

// Serves stem and head alike and keeps the engine's order. Both keys are set for each entry, so an
// entry with a single nucleotide has None under the other key instead of lacking it.
py::list GssuEntries(const std::vector<tPair>& entries, const cRNAStructure& structure) {
    py::list list;
    for (const tPair& entry : entries) {
        py::dict record;
        record["first"] = ResidueRecord(entry.first, structure);
        record["second"] = ResidueRecord(entry.second, structure);
        record["pair_type"] = entry.pairType;
        list.append(record);
    }
    return list;
}

// Every base pair once, its ends in chain and residue order, both ends in the structure.
py::list BasePairs(const cRNAStructure& structure) {
    // Pointers into structure.pairs spare copying the pairs; they hold because the structure is
    // const and outlives the list.
    std::vector<const tPair*> kept;
    for (const tPair& pair : structure.pairs) {
        // An end outside the loaded nucleotides has no usable place to compare, so this test has
        // to come before the one below.
        if (!pair.first.IsPresent() || !pair.second.IsPresent()) continue;
        const auto place = [](const PairResiude& r) { return std::make_pair(r.chainIndex, r.residueIndex); };
        // Places compare by chain index first, then by residue index. A pair listed in both
        // directions thus comes out once: (0, 5)-(1, 2) is kept and its mirror (1, 2)-(0, 5) is
        // dropped. A pair listed only with its later end first would not appear, so the list must
        // hold the forward direction.
        if (place(pair.first) < place(pair.second)) kept.push_back(&pair);
    }
    // Only the first end is compared. Being stable, the sort leaves several pairs of one
    // nucleotide in the order the structure lists them.
    std::stable_sort(kept.begin(), kept.end(), [](const tPair* a, const tPair* b) {
        return std::make_pair(a->first.chainIndex, a->first.residueIndex) <
               std::make_pair(b->first.chainIndex, b->first.residueIndex);
    });
    py::list list;
    for (const tPair* pair : kept) {
        py::dict record = BasePairRecord(*pair);
        // Set after BasePairRecord so that the names the file gives replace whatever one-character
        // ids the record may hold. An end with empty chain text is looked up as the blank chain.
        record["chain1"] = structure.chainNames.RealName(pair->first.chain.empty() ? ' ' : pair->first.chain[0]);
        record["chain2"] = structure.chainNames.RealName(pair->second.chain.empty() ? ' ' : pair->second.chain[0]);
        list.append(record);
    }
    return list;
}

// Maps each chain name to its letters, one letter per nucleotide in residue order. A structure
// without nucleotide tables gives an empty dict, and the test for that must precede the access to
// ntResidues[0].
py::dict Sequences(const cRNAStructure& structure) {
    py::dict sequences;
    if (structure.ntResidues.empty()) return sequences;
    for (const auto& chain : structure.ntResidues[0]) {
        // Besides leaving out chains without nucleotides, this guards chain[0] below, which
        // supplies the chain's id.
        if (chain.empty()) continue;
        std::string letters;
        for (const tPdbAtom& atom : chain) {
            std::string name(atom.residueName);
            // The letter lookup is given names right-justified to three characters: 'G' becomes '
            // G' and 'DG' becomes ' DG'. Names of three or more characters pass unchanged.
            if (name.size() < 3) name.insert(0, 3 - name.size(), ' ');
            const char letter = LetterOfResidueName(name);
            // A zero character means the name has no letter. Writing X instead of skipping it
            // keeps letter i at nucleotide i of the chain.
            letters.push_back(letter == '\0' ? 'X' : letter);
        }
        sequences[py::str(structure.chainNames.RealName(chain[0].chainId))] = letters;
    }
    return sequences;
}

// The atoms of the loaded model, chain after chain, as columns.
py::dict AtomColumns(const cRNAStructure& structure) {
    // The six lists grow together, one append each per atom, so entry k of each describes the same
    // atom. The walk has to follow the same order as the one in Coordinates, since Python matches
    // row k of the array with entry k here. Without a model the lists stay empty but all the keys
    // are still set.
    py::list chain, number, insertion, residue, atomName, element;
    if (!structure.models.empty())
        for (const auto& atoms : structure.models[0])
            for (const tPdbAtom& atom : atoms) {
                chain.append(structure.chainNames.RealName(atom.chainId));
                number.append(std::string(atom.residueNumber));
                insertion.append(atom.insertionCode == ' ' ? std::string() : std::string(1, atom.insertionCode));
                residue.append(std::string(atom.residueName));
                atomName.append(std::string(atom.atomName));
                element.append(std::string(atom.element));
            }
    py::dict columns;
    columns["chain"] = chain;
    columns["residue_number"] = number;
    columns["insertion_code"] = insertion;
    columns["residue_name"] = residue;
    columns["atom_name"] = atomName;
    columns["element"] = element;
    return columns;
}

}  // namespace

// Gives one row of x, y, z per atom of the first model, moved by the rotation and translation when
// a rotation is given. The translation is dereferenced whenever the rotation is not null, so pass
// both or neither. The array's size is fixed when it is made, hence one pass to count the atoms
// and a second to fill the rows; without a model the result has shape (0, 3).
py::array_t<double> Coordinates(const cRNAStructure& structure, const tMatrix3* rotation, const t3DCoords* translation) {
    std::size_t count = 0;
    if (!structure.models.empty())
        for (const auto& atoms : structure.models[0]) count += atoms.size();
    py::array_t<double> coordinates({count, std::size_t{3}});
    // This view skips bounds checks. Writing stays in range because the fill below walks the same
    // atoms that were counted above.
    auto cells = coordinates.mutable_unchecked<2>();
    std::size_t row = 0;
    if (!structure.models.empty())
        for (const auto& atoms : structure.models[0])
            for (const tPdbAtom& atom : atoms) {
                const t3DCoords point =
                    rotation != nullptr ? PlacedAsWritten(*rotation, *translation, atom.coords) : atom.coords;
                cells(row, 0) = point.x;
                cells(row, 1) = point.y;
                cells(row, 2) = point.z;
                ++row;
            }
    return coordinates;
}

// Registers the Structure class and the three module functions that read files. The list, dict and
// array properties are computed again on each access, so a Python loop should fetch them once and
// keep the result.
void BindStructures(py::module_& module) {
    // Held by shared_ptr so that a structure stays alive as long as Python or a C++ handle still
    // refers to it.
    py::class_<tLoadedStructure, std::shared_ptr<tLoadedStructure>>(module, "Structure", R"(
An RNA structure as the engine holds it: the nucleotides of the chosen chains of one
model, their base pairs and the GSSUs cut from them. Made by zelvanor.load or zelvanor.load_list.)")
        .def_property_readonly("name", &tLoadedStructure::DisplayName,
                               "The name the all-to-all matrix gives it: up to four characters of the file name (or "
                               "its HEADER code), '-' and the chains, e.g. '1_so-AB'.")
        .def_property_readonly("path", [](const tLoadedStructure& s) { return s.path; }, "The structure file.")
        .def_property_readonly("model", [](const tLoadedStructure& s) { return s.model; },
                               "Which model of the file was loaded, from 1.")
        .def_property_readonly("base_pair_file",
                               [](const tLoadedStructure& s) -> std::optional<std::string> {
                                   // Empty text is the mark for the built-in annotation, which
                                   // load_list stores as well; Python sees None.
                                   if (s.basePairFile.empty()) return std::nullopt;
                                   return s.basePairFile;
                               },
                               "The 3DNA file the base pairs were read from; None for the built-in annotation.")
        .def_property_readonly("chains",
                               [](const tLoadedStructure& s) {
                                   // Walks the chains in the same order as Sequences and skips
                                   // empty ones the same way, so these names line up with the keys
                                   // of that dict.
                                   std::vector<std::string> names;
                                   if (!s.structure.ntResidues.empty())
                                       for (const auto& chain : s.structure.ntResidues[0])
                                           if (!chain.empty()) names.push_back(s.structure.chainNames.RealName(chain[0].chainId));
                                   return names;
                               },
                               "The loaded chains with nucleotides, by the names the file gives them.")
        .def_property_readonly("nucleotide_count", [](const tLoadedStructure& s) { return s.structure.GetNtCount(); },
                               "Nucleotides (representative C4' or P atoms) of the loaded chains.")
        .def_property_readonly("sequences", [](const tLoadedStructure& s) { return Sequences(s.structure); },
                               "One-letter sequence per chain, {chain: 'GGCA...'}; X for a residue name without a letter.")
        .def_property_readonly("base_pairs", [](const tLoadedStructure& s) { return BasePairs(s.structure); },
                               "The base pairs between loaded nucleotides, each once, ordered by the first end: dicts "
                               "with the fields of zelvanor.annotate.")
        .def_property_readonly("gssus",
                               [](const tLoadedStructure& s) {
                                   // Stem and head entries refer to nucleotides by index, so the
                                   // structure goes along to resolve them. 'nucleotides' is the
                                   // engine's own count, not one derived from the entries listed
                                   // here.
                                   py::list list;
                                   for (const cHairpin& gssu : s.structure.gssus) {
                                       py::dict record;
                                       record["stem"] = GssuEntries(gssu.stem.pairs, s.structure);
                                       record["head"] = GssuEntries(gssu.head.pairs, s.structure);
                                       record["nucleotides"] = gssu.GetNtCount();
                                       list.append(record);
                                   }
                                   return list;
                               },
                               "The GSSUs in the engine's order: dicts with 'stem' and 'head' (entries with 'first' "
                               "and 'second' nucleotide, None where the entry has one, and 'pair_type') and "
                               "'nucleotides'.")
        .def_property_readonly("coordinates", [](const tLoadedStructure& s) { return Coordinates(s.structure, nullptr, nullptr); },
                               "The atoms of the loaded model as an (n, 3) float64 array, in the order of `atoms`.")
        .def_property_readonly("atoms", [](const tLoadedStructure& s) { return AtomColumns(s.structure); },
                               "The atoms of the loaded model as columns (pandas.DataFrame(structure.atoms)): chain, "
                               "residue_number, insertion_code, residue_name, atom_name, element.")
        .def("__repr__", [](const tLoadedStructure& s) {
            return "<zelvanor.Structure " + s.DisplayName() + ": " + std::to_string(s.structure.GetNtCount()) +
                   " nucleotides, " + std::to_string(s.structure.gssus.size()) + " GSSUs>";
        });

    module.def(
        "load",
        [](const std::filesystem::path& path, const std::optional<std::string>& chains, int model,
           const std::optional<std::filesystem::path>& basePairs) {
            // Missing chains and a missing base-pair file are passed on as empty text. The model
            // number goes through unchanged, with no range check at this point.
            return LoadStructure(path.string(), chains.value_or(""), Text(basePairs), model);
        },
        R"(Loads an RNA structure.

path        a PDB or mmCIF file, plain or gzipped (told apart by content).
chains      a chains text as the program takes it ('AB', or 'AA,AB' for longer names);
            None: every chain with nucleotides.
model       which model of a file of several (NMR ensembles, predictors' outputs), from 1;
            its base pairs are annotated from its own atoms.
base_pairs  the 3DNA output (find_pair + analyze) for the file; None: the built-in
            annotation (3DNA v2.3 compatible).

Returns a zelvanor.Structure. Raises zelvanor.Error with the program's message when the file
cannot be read or the chains hold no nucleotide; what the program warns about goes to Python's
warnings. The GIL is released while the file is read.)",
        py::arg("path"), py::arg("chains") = py::none(), py::arg("model") = 1, py::arg("base_pairs") = py::none());

    module.def(
        "load_list",
        [](const std::filesystem::path& listFile) {
            // Declared outside the block below because they are filled without the GIL and read
            // after it is back. Warnings are collected instead of issued on the spot, since
            // issuing one is a call into Python.
            std::vector<std::string> listWarnings;
            std::vector<tStructureLinks> entries;
            cStructureSet set;
            {
                const py::gil_scoped_release release;
                entries = ReadStructureListEntries(listFile.string(), &listWarnings);
                // The loop below pairs entries[i] with set.structures[i], so this call must leave
                // exactly one structure per entry, in list order.
                LoadStructures(entries, set);
            }
            Warn(listWarnings);
            Warn(set.warnings);
            py::list structures;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                auto loaded = std::make_shared<tLoadedStructure>();
                loaded->path = entries[i].pdbFile;
                // The list file's mark for no 3DNA file is stored as empty text, so that
                // base_pair_file reads None for it instead of the mark.
                loaded->basePairFile = UsesBuiltInAnnotation(entries[i].dnaFile) ? "" : entries[i].dnaFile;
                loaded->chains = entries[i].chains;
                // The set is local and its structures are not read again, so each can be moved out
                // instead of copied.
                loaded->structure = std::move(*set.structures[i]);
                structures.append(tStructureHandle(std::move(loaded)));
            }
            return structures;
        },
        R"(Loads the structures of a structure list file (the all-to-all task's --t-input-file:
groups of PDB file, 3DNA file or '-', chains, separated by blank lines), in parallel on the
engine's threads with the GIL released. Paths are relative to the working directory, as for
the program. Returns a list of zelvanor.Structure in list order.)",
        py::arg("list_file"));

    // Works from the annotation text alone: AnnotateBasePairFile writes the block and
    // ParseBasePairLines reads it back into pairs. Unlike the base_pairs property it neither
    // filters nor sorts, so the records follow the lines of the block.
    module.def(
        "annotate",
        [](const std::filesystem::path& path, const std::optional<std::string>& chains) {
            std::vector<tPair> pairs;
            {
                const py::gil_scoped_release release;
                pairs = ParseBasePairLines(AnnotateBasePairFile(path.string(), chains.value_or("")));
            }
            py::list records;
            for (const tPair& pair : pairs) records.append(BasePairRecord(pair));
            return records;
        },
        R"(The built-in base-pair annotation of a structure file (the block `zelvanor --annotate`
writes in 3DNA's layout), one dict per line of the block, in its order: chain1, number1,
name1, base1, pair_type ('-----', '-*---', '-**--', '-**+-'), base2, name2, number2, chain2,
helix ('|', 'x', '+' or ' '). chains: only those chains are read (None: all).)",
        py::arg("path"), py::arg("chains") = py::none());
}

}  // namespace zelvanor::python
