/*
 * Writes a reference and the models placed onto it as structure files, then two viewer scripts
 * that load them. The reference and the models go through one list with the reference at index 0,
 * and file stems, colours and script entries follow that order. Each structure is written with its
 * own rotation and translation and the ids of its nucleotide chains.
 */
#include "app/superposed_files.hpp"

#include <filesystem>

#include "app/front_inputs.hpp"
#include "base/output_file.hpp"
#include "io/structure_writer.hpp"
#include "report/matrix_tables.hpp"
#include "report/trace_colours.hpp"
#include "report/viewer_scripts.hpp"

namespace zelvanor {

namespace {

// The chains that hold nucleotides: those selected, whether named or found.
std::string NucleotideChainIds(const cRNAStructure& structure) {
    // Only the first entry of ntResidues is read, and a chain without residues is passed over
    // because the id is taken from its first residue.
    std::string ids;
    if (!structure.ntResidues.empty())
        for (const auto& chain : structure.ntResidues[0])
            if (!chain.empty()) ids += chain[0].chainId;
    return ids;
}

}  // namespace

std::vector<std::string> WriteSuperposedFolder(const std::string& folder, const tPlacedStructure& reference,
                                               const std::vector<tPlacedStructure>& models) {
    std::vector<const tPlacedStructure*> all{&reference};
    for (const tPlacedStructure& model : models) all.push_back(&model);
    std::vector<std::string> stems;
    for (std::size_t k = 0; k < all.size(); ++k) stems.push_back(InputStem(all[k]->label) + (k == 0 ? "" : "_superposed"));
    // Made unique over the whole list before anything is written, since two inputs with the same
    // stem would otherwise overwrite each other.
    stems = UniqueNames(stems);

    // The reference is black, as the average of the average task; the models take the trace
    // colours of the other tasks.
    cColourGenerator generator;
    const std::vector<std::string> colours = MakeTraceColours(static_cast<int>(models.size()), generator);
    std::vector<tViewerModel> viewed;
    std::vector<std::string> written;
    const std::filesystem::path where(folder);
    for (std::size_t k = 0; k < all.size(); ++k) {
        const tStructureFormat format = FileFormatOf(all[k]->path);
        const std::string file = stems[k] + (format == tStructureFormat::Mmcif ? ".cif" : ".pdb");
        const std::string path = (where / file).string();
        WriteMovedStructure(*all[k]->structure, all[k]->rotation, all[k]->translation, path, format,
                            NucleotideChainIds(*all[k]->structure));
        written.push_back(path);
        // The scripts get the bare file name, not the path. colours has one entry per model and
        // none for the reference, hence k - 1: the first model, k = 1, takes colours[0].
        viewed.push_back({file, k == 0 ? tRgb{0, 0, 0} : ParseRgbText(colours[k - 1])});
    }
    const std::string scripts = (where / InputStem(reference.label)).string();
    WriteTextFile(scripts + ".pml", PymolScript(viewed));
    WriteTextFile(scripts + ".cxc", ChimeraxScript(viewed));
    written.push_back(scripts + ".pml");
    written.push_back(scripts + ".cxc");
    return written;
}

}  // namespace zelvanor
