/*
 * Reduces a structure to what the assessment metrics compare: for each selected nucleotide, its
 * identity and its heavy atoms. Atoms of the first model are grouped under a text key of chain,
 * number and insertion code, and the nucleotides then fetch their group by the same key, so both
 * passes must build it alike. Chain offsets recorded on the way turn a chain and residue position
 * into one flat index.
 */
#include "metrics/metric_residues.hpp"

#include <string>
#include <unordered_map>

#include "base/text_fields.hpp"

namespace zelvanor {

namespace {

std::string ResidueKey(char chainId, const cShortText& number, char insertionCode) {
    std::string key(1, chainId);
    key += number.view();
    key += '|';
    key += insertionCode;
    return key;
}

}  // namespace

int tMetricResidue::AtomIndex(const cShortText& atomName) const {
    for (std::size_t a = 0; a < atoms.size(); ++a)
        if (atoms[a].name == atomName) return static_cast<int>(a);
    return -1;
}

int tMetricStructure::ResidueOf(int chainIndex, int residueIndex) const {
    // The last entry of chainStarts is the total, not a chain. With starts {0, 5, 8}, chain 1
    // residue 2 gives 7, while residue 3 gives 8, which is past the chain's end and becomes -1.
    if (chainIndex < 0 || residueIndex < 0 || chainIndex + 1 >= static_cast<int>(chainStarts.size())) return -1;
    const int index = chainStarts[static_cast<std::size_t>(chainIndex)] + residueIndex;
    return index < chainStarts[static_cast<std::size_t>(chainIndex) + 1] ? index : -1;
}

bool IsHeavyAtom(const tPdbAtom& atom) {
    const std::string element = text::Upper(text::Trim(atom.element.str()));
    if (!element.empty()) return element != "H" && element != "D";
    // Without an element the first character that is neither blank nor digit decides: "1H5'" is
    // hydrogen, " C3'" is heavy. A name with no such character is not counted as heavy.
    for (char c : atom.atomName.view()) {
        if (c == ' ' || (c >= '0' && c <= '9')) continue;
        return c != 'H' && c != 'h' && c != 'D' && c != 'd';
    }
    return false;
}

tMetricStructure MetricStructureOf(const cRNAStructure& structure) {
    tMetricStructure result;
    if (structure.ntResidues.empty() || structure.models.empty()) return result;
    // The heavy atoms of every residue of the first model, found by chain, number and insertion
    // code; a residue that occurs twice keeps the atoms of its first occurrence.
    std::unordered_map<std::string, std::vector<tMetricAtom>> atomsOf;
    std::string previousKey;
    std::vector<tMetricAtom>* current = nullptr;
    for (const auto& chain : structure.models[0]) {
        for (const tPdbAtom& atom : chain) {
            const std::string key = ResidueKey(atom.chainId, atom.residueNumber, atom.insertionCode);
            // A changed key starts a new run of atoms. If the key was met before, current stays
            // null and the whole run is skipped. The pointer survives later insertions because
            // unordered_map does not move its elements when it rehashes.
            if (current == nullptr || key != previousKey) {
                previousKey = key;
                const auto [place, isNew] = atomsOf.try_emplace(key);
                current = isNew ? &place->second : nullptr;
            }
            if (current == nullptr || !IsHeavyAtom(atom)) continue;
            bool seen = false;
            for (const tMetricAtom& kept : *current) seen = seen || kept.name == atom.atomName;
            if (!seen) current->push_back({atom.atomName, atom.coords});
        }
    }
    const auto& chains = structure.ntResidues[0];
    for (std::size_t c = 0; c < chains.size(); ++c) {
        result.chainStarts.push_back(static_cast<int>(result.residues.size()));
        for (const tPdbAtom& nucleotide : chains[c]) {
            tMetricResidue residue;
            residue.chainId = nucleotide.chainId;
            residue.number = nucleotide.residueNumber;
            residue.insertionCode = nucleotide.insertionCode;
            residue.name = nucleotide.residueName;
            residue.chainOrder = static_cast<int>(c);
            const auto found = atomsOf.find(ResidueKey(nucleotide.chainId, nucleotide.residueNumber,
                                                       nucleotide.insertionCode));
            // Copied, not moved, since another nucleotide may look up the same key. Without a
            // match the atoms stay empty and c3Prime becomes -1.
            if (found != atomsOf.end()) residue.atoms = found->second;
            residue.c3Prime = residue.AtomIndex(cShortText(" C3'"));
            result.residues.push_back(std::move(residue));
        }
    }
    // The closing total gives the last chain its upper bound in ResidueOf.
    result.chainStarts.push_back(static_cast<int>(result.residues.size()));
    return result;
}

}  // namespace zelvanor
