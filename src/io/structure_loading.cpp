/*
 * Builds a structure from a coordinate file: a later model, if asked for, is moved to the front,
 * the atoms are cut down by chains, ranges and exclusions, one atom per nucleotide is picked, and
 * base pairs are tied to the picked residues by index. The steps share models, chainNames and
 * ntResidues, so their order matters. Selections work on models[0] and must come before the
 * picking, and pairs are read after it because their indices point into ntResidues. Chains are
 * compared by a one-character id, which chainNames translates to and from the names used in text.
 */
#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "annotate/base_pair_annotation.hpp"
#include "io/annotate_file.hpp"
#include "io/base_pair_lines.hpp"
#include "base/input_paths.hpp"
#include "base/message_error.hpp"
#include "model/rna_structure.hpp"
#include "model/pair_base_check.hpp"
#include "model/selection_checks.hpp"
#include "model/selection_text.hpp"
#include "io/structure_file.hpp"
#include "base/text_fields.hpp"

namespace zelvanor {

namespace {

// Keeps, in every model, the atoms (or chains) whose model-0 position is not marked. Positions
// that a shorter model lacks are simply not there to remove.
template <class T>
void RemoveMarked(std::vector<T>& items, const std::vector<bool>& marked) {
    // Kept items slide forward in place and keep their order: with marks {no, yes, no}, item 2
    // moves to slot 1 and the list shrinks to 2. The test kept != i spares an item a move onto
    // itself.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Items past the end of marked count as unmarked, so whatever a longer model has beyond
        // model 0 stays.
        if (i < marked.size() && marked[i]) continue;
        if (kept != i) items[kept] = std::move(items[i]);
        ++kept;
    }
    items.resize(kept);
}

// Model 0 decides for all models by position, not by residue identity: a mark at index 5 removes
// the sixth atom of this chain in each model that has one.
void RemoveMarkedAtoms(tModels& models, std::size_t chain, const std::vector<bool>& marked) {
    if (std::find(marked.begin(), marked.end(), true) == marked.end()) return;
    for (auto& model : models)
        if (chain < model.size()) RemoveMarked(model[chain], marked);
}

// Where each residue number first occurs in each chain of model 0 of ntResidues.
class cResidueLocator {
public:
    // The stored indices are positions in ntResidues[0], so a locator must be built after the
    // representative atoms are picked and is stale once they change.
    explicit cResidueLocator(const tModels& ntResidues) {
        if (ntResidues.empty()) return;
        const auto& model = ntResidues[0];
        for (std::size_t c = 0; c < model.size(); ++c) {
            if (model[c].empty()) continue;
            chainIndex_.emplace(model[c][0].chainId, static_cast<int>(c));  // first chain wins
        }
        residueIndex_.resize(model.size());
        for (std::size_t c = 0; c < model.size(); ++c)
            for (std::size_t r = 0; r < model[c].size(); ++r)
                residueIndex_[c].emplace(model[c][r].residueNumber, static_cast<int>(r));  // first wins
    }

    // Looks up the chain by the first character of its text, which must already be the internal
    // id. A residue that is not found keeps the indices it came with; one whose chain alone is
    // found gets only chainIndex.
    void Locate(PairResiude& residue) const {
        if (residue.chain.empty()) return;
        const auto chain = chainIndex_.find(residue.chain[0]);
        if (chain == chainIndex_.end()) return;
        residue.chainIndex = chain->second;
        const auto& numbers = residueIndex_[chain->second];
        // The insertion code is not part of the key, so residues that share a number all lead to
        // the first of them.
        const auto found = numbers.find(residue.number);
        if (found != numbers.end()) residue.residueIndex = found->second;
    }

private:
    std::unordered_map<char, int> chainIndex_;
    std::vector<std::unordered_map<std::string, int>> residueIndex_;
};

}  // namespace

cRNAStructure::cRNAStructure(const std::string& pdbPath, const std::string& dnaPath, const std::string& chains,
                             const std::string& exclusions, const std::string& ranges,
                             tLoadNotes* notes, int model) {
    Read(pdbPath);
    // model counts from 0 while the message counts from 1: asking for index 1 of a one-model file
    // reports that model 2 was asked for.
    if (model > 0) {
        if (model >= static_cast<int>(models.size()))
            ThrowComposed(pdbPath + " has " + std::to_string(models.size()) + " models; model " +
                          std::to_string(model + 1) + " was asked for.");
        // Slot 0 is where the selections and warnings look, so the chosen model takes it and the
        // others are dropped.
        models[0] = std::move(models[static_cast<std::size_t>(model)]);
        models.resize(1);
    }
    // A later model is annotated from its own atoms, as read, before any selection.
    const std::string modelAnnotation =
        model > 0 && UsesBuiltInAnnotation(dnaPath) ? AnnotateModelAtoms(models[0], chainNames, model + 1) : "";
    // Stays null when the caller passes no notes, and the selection and pair checks below are then
    // skipped.
    std::vector<std::string>* warnings = nullptr;
    if (notes != nullptr) {
        notes->modelEndNames = modelEndNames;
        warnings = &notes->warnings;
    }
    // Set up before the selections, since SelectChains, ApplyRanges and ApplyExclusions all change
    // models.
    const cSelectionChecks checks(pdbPath, models, chainNames);
    const std::string noNucleotides = "No nucleotide residues found in " + pdbPath + ". Check your specification.\n" +
                                      checks.AvailableChainsLine();
    // Must precede the selections, which index models[0] without a test of their own.
    if (models.empty()) ThrowComposed(noNucleotides);

    if (!chains.empty()) SelectChains(chainNames.SelectedIds(chains, pdbPath));
    if (!ranges.empty()) ApplyRanges(ranges);
    if (!exclusions.empty()) ApplyExclusions(exclusions);
    PickRepresentativeAtoms();
    // A second test is needed because the selections may have removed every atom, or the file may
    // hold no P or C4' atom.
    if (ntResidues.empty()) ThrowComposed(noNucleotides);
    if (warnings != nullptr) {
        if (models.size() > 1)
            warnings->push_back(pdbPath + ": the file has " + std::to_string(models.size()) +
                                " models; only the first is compared.");
        checks.CheckChains(chains, *warnings);
        if (!ranges.empty()) checks.CheckRanges(chains, ranges, *warnings);
        if (!exclusions.empty()) checks.CheckExclusions(chains, exclusions, *warnings);
    }

    std::vector<tPair> readPairs;
    if (UsesBuiltInAnnotation(dnaPath)) {
        // Model 0 is annotated from the file itself, a later model from the text made above.
        // Either way the annotation may name residues that the selections removed; such pairs are
        // read but find no residue index.
        ReadPairs(model > 0 ? modelAnnotation : AnnotateBasePairFile(pdbPath), readPairs);
    } else {
        // A folder would read as empty, which must not pass for a file without pairs.
        const structure_file::cFileText content(dnaPath);
        if (content.Problem() == structure_file::tReadProblem::CannotOpen) ThrowFixed(CannotOpenText(dnaPath));
        if (content.Problem() == structure_file::tReadProblem::CannotRead) ThrowFixed(CannotReadText(dnaPath));
        ReadPairs(content.View(), readPairs);
        if (warnings != nullptr) {
            checks.CheckPairs(dnaPath, chains, readPairs, *warnings);
            CheckPairBases(dnaPath, pdbPath, ntResidues, chainNames, readPairs, *warnings);
        }
    }
    // Pairs are added only after the checks have seen the list as it was read.
    AddPairs(readPairs);

    ExtractGssus();
}

// Here chains holds internal one-character ids, already translated by SelectedIds. Empty chains
// are marked too, so they go along with the unselected ones.
void cRNAStructure::SelectChains(const std::string& chains) {
    const auto& model0 = models[0];
    std::vector<bool> marked(model0.size(), false);
    bool any = false;
    for (std::size_t i = 0; i < model0.size(); ++i) {
        marked[i] = model0[i].empty() || chains.find(model0[i][0].chainId) == std::string::npos;
        any = any || marked[i];
    }
    if (!any) return;
    for (auto& model : models) RemoveMarked(model, marked);
    // chainResidueNames runs parallel to the chains of model 0, so it loses the same positions.
    RemoveMarked(chainResidueNames, marked);
}

// Keeps only atoms inside an interval of their chain; a chain with no interval loses all its
// atoms. The emptied chain stays in the list, so c keeps pointing at the right chain throughout
// the loop.
void cRNAStructure::ApplyRanges(const std::string& ranges) {
    const auto intervals = ParseRanges(ranges);
    const std::size_t chainCount = models[0].size();
    for (std::size_t c = 0; c < chainCount; ++c) {
        const auto& atoms = models[0][c];
        std::vector<bool> marked(atoms.size(), true);
        for (std::size_t a = 0; a < atoms.size(); ++a) {
            const auto list = intervals.find(chainNames.SelectionName(atoms[a].chainId));
            if (list == intervals.end()) continue;
            const int number = DigitsValue(atoms[a].residueNumber);
            for (const tInterval& interval : list->second) {
                // Both ends belong to the interval: 10 to 20 keeps residues 10 and 20.
                if (interval.low <= number && number <= interval.high) {
                    marked[a] = false;
                    break;
                }
            }
        }
        RemoveMarkedAtoms(models, c, marked);
    }
}

void cRNAStructure::ApplyExclusions(const std::string& exclusions) {
    // The added semicolons give the first and last entries the same delimiters as the others.
    // Residue 1 of chain A becomes \";A-1;\", which is not found in \";A-12;\".
    const std::string wrapped = ";" + exclusions + ";";
    const std::size_t chainCount = models[0].size();
    for (std::size_t c = 0; c < chainCount; ++c) {
        const auto& atoms = models[0][c];
        std::vector<bool> marked(atoms.size(), false);
        std::string key;
        for (std::size_t a = 0; a < atoms.size(); ++a) {
            // Only the part after the chain name is put in upper case, since chain names may
            // differ by case alone.
            key = ";" + chainNames.SelectionName(atoms[a].chainId) + text::Upper("-" + atoms[a].residueNumber + ";");
            marked[a] = wrapped.find(key) != std::string::npos;
        }
        RemoveMarkedAtoms(models, c, marked);
    }
}

// Takes C4' for each nucleotide, or P where it has no C4'. Chains and models without either atom
// leave no entry, so indices into ntResidues need not equal those into models.
void cRNAStructure::PickRepresentativeAtoms() {
    ntResidues.clear();
    for (const auto& model : models) {
        std::vector<std::vector<tPdbAtom>> ntModel;
        for (const auto& chain : model) {
            std::vector<tPdbAtom> picked;
            for (const tPdbAtom& atom : chain) {
                const bool isP = atom.atomName == " P  ";
                const bool isC4 = atom.atomName == " C4'";
                if (!isP && !isC4) continue;
                // Only the last pick is compared, so the atoms of a residue must stand together. A
                // C4' replaces the pick, a P never does: P then C4' gives C4', and so does C4'
                // then P.
                if (!picked.empty() && text::Trim(picked.back().residueNumber) == text::Trim(atom.residueNumber) &&
                    picked.back().insertionCode == atom.insertionCode) {
                    if (isC4) picked.back() = atom;
                } else {
                    picked.push_back(atom);
                }
            }
            if (picked.empty()) continue;
            // A chain id that comes up again later in the model is appended to its first chain, so
            // each id has one entry per model.
            auto same = std::find_if(ntModel.begin(), ntModel.end(), [&](const std::vector<tPdbAtom>& existing) {
                return !existing.empty() && existing[0].chainId == picked[0].chainId;
            });
            if (same != ntModel.end())
                same->insert(same->end(), picked.begin(), picked.end());
            else
                ntModel.push_back(std::move(picked));
        }
        if (!ntModel.empty()) ntResidues.push_back(std::move(ntModel));
    }
}

void cRNAStructure::ReadPairs(std::string_view text, std::vector<tPair>& readPairs) const {
    const cResidueLocator locator(ntResidues);
    for (tPair& pair : ParseBasePairLines(text)) {
        // The file's chain name has to become the internal id before Locate, which compares ids.
        pair.first.chain = chainNames.IdText(pair.first.chain);
        pair.second.chain = chainNames.IdText(pair.second.chain);
        locator.Locate(pair.first);
        locator.Locate(pair.second);
        // Pairs are kept even when a residue was not found, so the checks can see them.
        readPairs.push_back(std::move(pair));
    }
}

}  // namespace zelvanor
