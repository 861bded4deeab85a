#include "structure/mmcif_reader.hpp"

// The only file that includes gemmi: its headers are heavy to compile.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <gemmi/cif.hpp>
#include <gemmi/numb.hpp>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "structure/message_error.hpp"
#include "structure/model_builder.hpp"
#include "structure/rna_structure.hpp"
#include "structure/text_fields.hpp"

namespace zelvanor {

namespace cif = gemmi::cif;

namespace {

// Columns of _atom_site, in the order asked of gemmi. Author items come before their label
// fallbacks, as the PDB format carries the author's chain, numbering and names.
enum tColumn {
    kX,
    kGroup,
    kElement,
    kAuthAtom,
    kLabelAtom,
    kAltLoc,
    kAuthResidue,
    kLabelResidue,
    kAuthChain,
    kLabelChain,
    kAuthNumber,
    kLabelNumber,
    kInsertion,
    kY,
    kZ,
    kOccupancy,
    kModel
};

// gemmi finds the table by its first item, which therefore cannot be optional.
const std::vector<std::string> kTags = {
    "Cartn_x",       "?group_PDB",         "?type_symbol",       "?auth_atom_id", "?label_atom_id",
    "?label_alt_id", "?auth_comp_id",      "?label_comp_id",     "?auth_asym_id", "?label_asym_id",
    "?auth_seq_id",  "?label_seq_id",      "?pdbx_PDB_ins_code", "?Cartn_y",      "?Cartn_z",
    "?occupancy",    "?pdbx_PDB_model_num"};

// Ids given to chains with longer names, in order of first appearance, skipping the ids of
// one-character chains. Printable, so that written PDB files stay readable.
constexpr std::string_view kIdPool =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!\"#$%&'()*+-./:;<=>?@[\\]^_`{|}~";

const char* kNoCoordinates = "the _atom_site table has no coordinates (Cartn_x, Cartn_y, Cartn_z).";

[[noreturn]] void Fail(const std::string& path, const std::string& problem) {
    ThrowComposed(path + " could not be read as mmCIF: " + problem);
}

class cAtomSiteReader {
public:
    cAtomSiteReader(cif::Table& table, const std::string& path) : table_(table), path_(path) {
        const auto requireOne = [&](int a, int b, const char* what) {
            if (!table_.has_column(a) && !table_.has_column(b))
                Fail(path_,
                     std::string("the _atom_site table has no ") + what + ". Write the file with full atom records.");
        };
        requireOne(kAuthAtom, kLabelAtom, "atom names (auth_atom_id or label_atom_id)");
        requireOne(kAuthResidue, kLabelResidue, "residue names (auth_comp_id or label_comp_id)");
        requireOne(kAuthChain, kLabelChain, "chain names (auth_asym_id or label_asym_id)");
        requireOne(kAuthNumber, kLabelNumber, "residue numbers (auth_seq_id or label_seq_id)");
        if (!table_.has_column(kY) || !table_.has_column(kZ)) Fail(path_, kNoCoordinates);
    }

    // The value of the author item, or of the label item when the author item is absent or
    // left unknown in this row; quotes removed, "?" and "." read as empty.
    std::string Text(cif::Table::Row& row, int author, int label = -1) const {
        if (row.has(author) && !cif::is_null(row[author])) return cif::as_string(row[author]);
        if (label >= 0 && row.has(label)) return cif::as_string(row[label]);
        return std::string();
    }

    double Number(cif::Table::Row& row, int column, int rowIndex, const char* what) const {
        const double value = cif::as_number(row[column]);
        if (std::isnan(value))
            Fail(path_, "atom record " + std::to_string(rowIndex + 1) + " has no readable " + what + " (\"" +
                            row[column] + "\").");
        return value;
    }

private:
    cif::Table& table_;
    const std::string& path_;
};

// The four-character atom-name field as the PDB format places a name: a one-letter element
// leaves column 13 blank unless the name fills all four columns.
std::string PaddedAtomName(const std::string& name, const std::string& element) {
    std::string field;
    if (name.size() < 4 && element.size() == 1 && text::Upper(name[0]) == text::Upper(element[0])) field = " ";
    field += name;
    if (field.size() < 4) field.resize(4, ' ');
    return field;
}

// The element field, right-aligned in two columns and upper case as in PDB files.
std::string ElementField(const std::string& element) {
    if (element.empty()) return element;
    return text::Upper(element.size() == 1 ? " " + element : element.substr(0, 2));
}

char FirstOrBlank(const std::string& value) { return value.empty() ? ' ' : value[0]; }

struct tSiteAtom {
    tPdbAtom atom;
    std::string chainName;
    std::size_t model;
};

std::string PdbIdCode(cif::Block& block) {
    // An entry id that looks like a PDB id code names the structure as a HEADER record would;
    // anything else (converters use the file name) leaves the path as the name.
    const std::string* id = block.find_value("_entry.id");
    if (!id) return std::string();
    const std::string code = cif::as_string(*id);
    const bool looksLikeCode =
        code.size() == 4 && text::IsDigit(code[0]) &&
        std::all_of(code.begin(), code.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    return looksLikeCode ? code : std::string();
}

// The _atom_site table with the columns of kTags; not ok() when the block has no such table.
cif::Table AtomSiteTable(cif::Block& block, const std::string& path) {
    try {
        cif::Table table = block.find("_atom_site.", kTags);
        if (!table.ok() && block.find_mmcif_category("_atom_site.").ok()) Fail(path, kNoCoordinates);
        return table;
    } catch (const cMessageError&) {
        throw;
    } catch (const std::exception& e) {
        // The lookup refuses a loop that mixes categories, as in "Tag _atom_sete.Cartn_x in
        // loop with _atom_site.".
        Fail(path, "its _atom_site table is malformed (" + std::string(e.what()) +
                       "). Each loop holds the items of one category; check the item names.");
    }
}

}  // namespace

void ReadMmcif(std::string_view text, const std::string& path, cPdbStructure& structure) {
    cif::Document document;
    try {
        document = cif::read_memory(text.data(), text.size(), path.c_str());
    } catch (const std::exception& e) {
        // The parser's message starts with the path and the line; it says what is wrong there.
        ThrowComposed(std::string(e.what()) + "\n" + path +
                      " is not a well-formed mmCIF file. Check that it is complete.");
    }
    if (document.blocks.empty()) Fail(path, "it holds no data block.");
    cif::Block& block = document.blocks[0];
    structure.name = PdbIdCode(block);

    cif::Table table = AtomSiteTable(block, path);
    if (!table.ok()) return;  // no atoms, as a PDB file without ATOM records
    const cAtomSiteReader reader(table, path);

    std::vector<tSiteAtom> sites;
    sites.reserve(table.length());
    std::vector<std::string> modelNumbers;
    std::unordered_map<std::string, std::size_t> modelIndex;
    for (std::size_t i = 0; i < table.length(); ++i) {
        cif::Table::Row row = table[static_cast<int>(i)];
        const int n = static_cast<int>(i);
        tSiteAtom site;
        tPdbAtom& atom = site.atom;
        const std::string element = reader.Text(row, kElement);
        atom.atomName = PaddedAtomName(reader.Text(row, kAuthAtom, kLabelAtom), element);
        atom.altLoc = FirstOrBlank(reader.Text(row, kAltLoc));
        atom.residueName = text::Trim(reader.Text(row, kAuthResidue, kLabelResidue));
        site.chainName = text::Trim(reader.Text(row, kAuthChain, kLabelChain));
        atom.residueNumber = text::WithoutChar(reader.Text(row, kAuthNumber, kLabelNumber), ' ');
        atom.insertionCode = FirstOrBlank(reader.Text(row, kInsertion));
        atom.coords = {reader.Number(row, kX, n, "Cartn_x"), reader.Number(row, kY, n, "Cartn_y"),
                       reader.Number(row, kZ, n, "Cartn_z")};
        // An absent occupancy means a fully occupied site.
        atom.occupancy = row.has2(kOccupancy) ? reader.Number(row, kOccupancy, n, "occupancy") : 1.0;
        atom.element = ElementField(element);
        atom.isAtom = reader.Text(row, kGroup) != "HETATM";
        const std::string model = reader.Text(row, kModel);
        const auto [found, added] = modelIndex.emplace(model, modelNumbers.size());
        if (added) modelNumbers.push_back(model);
        site.model = found->second;
        sites.push_back(std::move(site));
    }

    // One-character names are their own ids; a blank name is chain A, as in PDB files.
    std::vector<bool> used(256, false);
    for (tSiteAtom& site : sites) {
        if (site.chainName.empty()) site.chainName = "A";
        if (site.chainName.size() == 1) used[static_cast<unsigned char>(site.chainName[0])] = true;
    }
    std::unordered_map<std::string, char> ids;
    std::size_t nextId = 0;
    for (tSiteAtom& site : sites) {
        if (site.chainName.size() == 1) {
            site.atom.chainId = site.chainName[0];
            continue;
        }
        auto [found, added] = ids.emplace(site.chainName, ' ');
        if (added) {
            while (nextId < kIdPool.size() && used[static_cast<unsigned char>(kIdPool[nextId])]) ++nextId;
            if (nextId == kIdPool.size())
                Fail(path, "it has more chains than " + std::to_string(kIdPool.size()) +
                               ", the most one structure can hold. Keep only the chains to compare.");
            found->second = kIdPool[nextId++];
        }
        site.atom.chainId = found->second;
    }
    if (!ids.empty()) {
        for (std::size_t c = 0; c < used.size(); ++c)
            if (used[c]) structure.chainNames.Add(static_cast<char>(c), std::string(1, static_cast<char>(c)));
        for (const auto& [name, id] : ids) structure.chainNames.Add(id, name);
    }

    std::vector<cModelBuilder> builders(modelNumbers.size());
    for (tSiteAtom& site : sites) {
        cModelBuilder& builder = builders[site.model];
        if (builder.Accepts(site.atom.altLoc)) builder.Add(std::move(site.atom));
    }
    for (cModelBuilder& builder : builders) {
        auto [chains, residueNames] = builder.Finish();
        structure.models.push_back(std::move(chains));
        for (auto& names : residueNames) structure.chainResidueNames.push_back(std::move(names));
    }
}

}  // namespace zelvanor
