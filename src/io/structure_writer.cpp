/*
 * Writes the first model of a structure, rotated and shifted, as PDB or mmCIF text, and tells
 * which of the two formats an existing file has. Both formats take their chains from the same
 * filter and their coordinates from the same placing function, so they differ in layout and chain
 * naming but not in which atoms are written or where. The text is complete in memory before the
 * output file is touched.
 */
#include "io/structure_writer.hpp"

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gemmi/cifdoc.hpp>
#include <gemmi/to_cif.hpp>

#include "base/output_file.hpp"
#include "base/text_fields.hpp"
#include "io/pdb_writer.hpp"
#include "io/structure_file.hpp"

namespace zelvanor {

namespace {

// The chains of the first model that are written.
std::vector<const std::vector<tPdbAtom>*> WrittenChains(const cPdbStructure& structure, const std::string& chainIds) {
    // The pointers refer into structure, which must stay alive and unchanged while they are used.
    // Empty chains are skipped, so callers may take the first and last atom of each chain. A
    // structure without models gives an empty list.
    std::vector<const std::vector<tPdbAtom>*> chains;
    if (structure.models.empty()) return chains;
    for (const auto& chain : structure.models[0])
        if (!chain.empty() && (chainIds.empty() || chainIds.find(chain[0].chainId) != std::string::npos))
            chains.push_back(&chain);
    return chains;
}

std::string PdbText(const cPdbStructure& structure, const tMatrix3& rotation, const t3DCoords& translation,
                    const std::string& chainIds) {
    std::string text;
    // One counter serves atoms and TER lines alike, so a TER takes the number after its chain's
    // last atom.
    int serial = 0;
    char line[512];
    for (const std::vector<tPdbAtom>* chain : WrittenChains(structure, chainIds)) {
        for (const tPdbAtom& atom : *chain) {
            const t3DCoords at = PlacedAsWritten(rotation, translation, atom.coords);
            // The serial wraps to fit its five columns: 99999 is followed by 0, then 1. The name
            // is cut to four characters for the same reason, and the B factor is written as zero.
            std::snprintf(line, sizeof line, "%-6s%5d %-4.4s%c%3s %c%4s%c   %8.3f%8.3f%8.3f%6.2f%6.2f          %2s\n",
                          atom.isAtom ? "ATOM" : "HETATM", ++serial % 100000, atom.atomName.c_str(), atom.altLoc,
                          atom.residueName.c_str(), atom.chainId, atom.residueNumber.c_str(), atom.insertionCode, at.x,
                          at.y, at.z, atom.occupancy, 0.0, atom.element.c_str());
            text += line;
        }
        // The TER line repeats the residue of the chain's last atom.
        const tPdbAtom& last = chain->back();
        std::snprintf(line, sizeof line, "TER   %5d      %3s %c%4s%c\n", ++serial % 100000, last.residueName.c_str(),
                      last.chainId, last.residueNumber.c_str(), last.insertionCode);
        text += line;
    }
    text += "END\n";
    return text;
}

// An empty value would leave a hole in the table row, so it becomes CIF's \".\" placeholder; gemmi
// quotes other values where the syntax calls for it.
std::string Field(const std::string& value) { return value.empty() ? "." : gemmi::cif::quote(value); }

std::string Fixed3(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.3f", value);
    return text;
}

std::string MmcifText(const cPdbStructure& structure, const tMatrix3& rotation, const t3DCoords& translation,
                      const std::string& chainIds) {
    gemmi::cif::Document document;
    document.blocks.emplace_back("superposed");
    // loop refers to storage inside document, so nothing else may be added to the document while
    // rows are being filled in.
    gemmi::cif::Loop& loop = document.blocks[0].init_mmcif_loop(
        "_atom_site.", {"group_PDB", "id", "type_symbol", "label_atom_id", "label_alt_id", "label_comp_id",
                        "label_asym_id", "label_seq_id", "pdbx_PDB_ins_code", "Cartn_x", "Cartn_y", "Cartn_z",
                        "occupancy", "B_iso_or_equiv", "auth_seq_id", "auth_asym_id", "pdbx_PDB_model_num"});
    int serial = 0;
    for (const std::vector<tPdbAtom>* chain : WrittenChains(structure, chainIds)) {
        for (const tPdbAtom& atom : *chain) {
            const t3DCoords at = PlacedAsWritten(rotation, translation, atom.coords);
            // mmCIF has room for the full chain name, where the PDB text carries the one-character
            // id.
            const std::string chainName = structure.chainNames.RealName(atom.chainId);
            const std::string altLoc = atom.altLoc == ' ' ? std::string() : std::string(1, atom.altLoc);
            const std::string insertion =
                atom.insertionCode == ' ' ? std::string("?") : std::string(1, atom.insertionCode);
            char occupancy[32];
            std::snprintf(occupancy, sizeof occupancy, "%.2f", atom.occupancy);
            // The values must follow the order and number of the tags above, 17 each. The serial
            // does not wrap here. label_seq_id is left as \".\", so the residue number stands in
            // auth_seq_id, and both chain columns get the same name.
            loop.add_row({atom.isAtom ? "ATOM" : "HETATM", std::to_string(++serial), Field(text::Trim(atom.element.str())),
                          Field(text::Trim(atom.atomName.str())), Field(altLoc), Field(atom.residueName.str()),
                          Field(chainName), ".", insertion, Fixed3(at.x), Fixed3(at.y), Fixed3(at.z), occupancy, "0.00",
                          Field(atom.residueNumber.str()), Field(chainName), "1"});
        }
    }
    std::ostringstream text;
    gemmi::cif::write_cif_to_stream(text, document, gemmi::cif::Style::Pdbx);
    return text.str();
}

}  // namespace

// Gzip is tested first, because the mmCIF test needs the unpacked text. The whole file is unpacked
// for that, and an error thrown by ReadGzipped passes on to the caller.
tStructureFormat FileFormatOf(const std::string& path) {
    const structure_file::cFileText content(path);
    if (content.Problem() != structure_file::tReadProblem::None) return tStructureFormat::Pdb;
    if (structure_file::IsGzipped(content.View()))
        return structure_file::IsMmcif(structure_file::ReadGzipped(path)) ? tStructureFormat::Mmcif
                                                                         : tStructureFormat::Pdb;
    return structure_file::IsMmcif(content.View()) ? tStructureFormat::Mmcif : tStructureFormat::Pdb;
}

void WriteMovedStructure(const cPdbStructure& structure, const tMatrix3& rotation, const t3DCoords& translation,
                         const std::string& path, tStructureFormat format, const std::string& chainIds) {
    // The argument is composed before WriteTextFile is called, so an exception while composing
    // leaves the file at path as it was.
    WriteTextFile(path, format == tStructureFormat::Mmcif ? MmcifText(structure, rotation, translation, chainIds)
                                                          : PdbText(structure, rotation, translation, chainIds));
}

}  // namespace zelvanor
