#pragma once

#include <string>
#include <string_view>

namespace zelvanor {

class cPdbStructure;

// Fills structure from the _atom_site table of an mmCIF text, mapped onto the atom records
// exactly as the PDB reader fills them from the same structure written as PDB. Chain names
// longer than one character get one-character ids, kept in structure.chainNames. path names
// the file in messages and is the name of a structure without a PDB id code. Throws
// cMessageError naming path when the text is not mmCIF the reader can use.
void ReadMmcif(std::string_view text, const std::string& path, cPdbStructure& structure);

}  // namespace zelvanor
