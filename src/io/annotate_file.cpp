#include "io/annotate_file.hpp"

#include <istream>
#include <streambuf>
#include <vector>

#include "annotate/annotation_input.hpp"
#include "annotate/base_pair_annotation.hpp"
#include "base/input_paths.hpp"
#include "base/message_error.hpp"
#include "base/text_fields.hpp"
#include "io/mmcif_reader.hpp"
#include "io/structure_file.hpp"

namespace zelvanor {

namespace {

// The residues of the first model of an mmCIF text, as the annotation reads a PDB version of
// it, in the chains the chains text selects.
std::vector<tAnnotationResidue> MmcifResidues(const tMmcifAtoms& read, const std::string& chains,
                                              const std::string& path) {
    const std::string ids = chains.empty() ? std::string() : read.chainNames.SelectedIds(chains, path);
    // A PDB file gives model numbers only to files of several models.
    const int model = read.modelNumbers.size() > 1 ? text::ToInt(read.modelNumbers[0]) : 0;
    std::vector<tAnnotationResidue> residues;
    std::size_t record = 0;
    for (const tSiteAtom& site : read.atoms) {
        ++record;
        const tPdbAtom& atom = site.atom;
        if (site.model != 0 || !IsAnnotatedAltLoc(text::Upper(atom.altLoc))) continue;
        if (!chains.empty() && ids.find(atom.chainId) == std::string::npos) continue;
        const tAnnotationAtomFields fields{atom.atomName,      atom.residueName, atom.chainId, atom.residueNumber,
                                           atom.insertionCode, atom.coords,      model};
        if (!AddAnnotationAtom(residues, fields))
            ThrowComposed("atom record " + std::to_string(record) + " is an atom without a residue name");
    }
    return residues;
}

// A stream over text in memory without a copy of it: an unpacked gzip file may be large.
class cTextStreamBuffer : public std::streambuf {
public:
    explicit cTextStreamBuffer(std::string_view text) {
        char* begin = const_cast<char*>(text.data());  // only read: the buffer has no put area
        setg(begin, begin, begin + text.size());
    }
};

}  // namespace

std::string AnnotateModelAtoms(const std::vector<std::vector<tPdbAtom>>& chains, const cChainNames& names,
                               int modelNumber) {
    std::vector<tAnnotationResidue> residues;
    for (const auto& chain : chains)
        for (const tPdbAtom& atom : chain) {
            if (!IsAnnotatedAltLoc(text::Upper(atom.altLoc))) continue;
            const tAnnotationAtomFields fields{atom.atomName,      atom.residueName, atom.chainId, atom.residueNumber,
                                               atom.insertionCode, atom.coords,      modelNumber};
            if (!AddAnnotationAtom(residues, fields))
                ThrowComposed("model " + std::to_string(modelNumber) + " holds an atom without a residue name");
        }
    return AnnotateResidues(std::move(residues), names);
}

std::string AnnotateBasePairFile(const std::string& pdbPath, std::string_view chains) {
    const structure_file::cFileText content(pdbPath);
    if (content.Problem() == structure_file::tReadProblem::CannotOpen) ThrowComposed(pdbPath + " could not be opened.");
    if (content.Problem() == structure_file::tReadProblem::CannotRead) ThrowComposed(CannotReadText(pdbPath));
    const bool gzipped = structure_file::IsGzipped(content.View());
    const std::string unpacked = gzipped ? structure_file::ReadGzipped(pdbPath) : std::string();
    const std::string_view text = gzipped ? std::string_view(unpacked) : content.View();
    if (structure_file::IsMmcif(text)) {
        // Read by the mmCIF reader, whose messages name the file.
        const tMmcifAtoms read = ReadMmcifAtoms(text, pdbPath);
        try {
            return AnnotateResidues(MmcifResidues(read, std::string(chains), pdbPath), read.chainNames);
        } catch (const cMessageError& e) {
            ThrowComposed(pdbPath + ": " + e.what());
        }
    }
    try {
        cTextStreamBuffer buffer(text);
        std::istream lines(&buffer);
        return AnnotateBasePairs(lines, chains);
    } catch (const cMessageError& e) {
        ThrowComposed(pdbPath + ": " + e.what());
    }
}

}  // namespace zelvanor
