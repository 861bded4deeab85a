#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "io/atom_site_rows.hpp"
#include "model/chain_names.hpp"

namespace zelvanor {

class cPdbStructure;

// Fills structure from the _atom_site table of an mmCIF text, mapped onto the atom records
// exactly as the PDB reader fills them from the same structure written as PDB. Chain names
// longer than one character get one-character ids, kept in structure.chainNames. path names
// the file in messages and is the name of a structure without a PDB id code. Throws
// cMessageError naming path when the text is not mmCIF the reader can use.
void ReadMmcif(std::string_view text, const std::string& path, cPdbStructure& structure);

// The atoms of an mmCIF text in file order, every model and alternate location kept, with the
// chain ids (atom.chainId) and names ReadMmcif gives them. The views point into the text.
struct tMmcifAtoms {
    std::string pdbIdCode;  // empty when the entry id is no PDB id code
    std::deque<tSiteAtom> atoms;
    std::vector<std::string_view> modelNumbers;  // in order of first appearance
    cChainNames chainNames;
};
tMmcifAtoms ReadMmcifAtoms(std::string_view text, const std::string& path);

}  // namespace zelvanor
