#include "io/mmcif_reader.hpp"

// The only file that includes gemmi's CIF parser: its headers are heavy to compile.
#include <algorithm>
#include <array>
#include <cctype>
#include <gemmi/cif.hpp>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "io/atom_site_rows.hpp"
#include "base/message_error.hpp"
#include "io/model_builder.hpp"
#include "model/rna_structure.hpp"
#include "base/text_fields.hpp"

namespace zelvanor {

namespace cif = gemmi::cif;

namespace {

// Ids given to chains with longer names, in order of first appearance, skipping the ids of
// one-character chains. Printable, so that written PDB files stay readable.
constexpr std::string_view kIdPool =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!\"#$%&'()*+-./:;<=>?@[\\]^_`{|}~";

[[noreturn]] void Fail(const std::string& path, const std::string& problem) {
    ThrowComposed(path + " could not be read as mmCIF: " + problem);
}

// gemmi's document, except that the values of the atom table of the first data block are
// not copied into it: they become atom records as they are read. A large structure has
// hundreds of thousands of such values, and making a string of each costs more than parsing
// them.
struct tParsedText : cif::Document {
    explicit tParsedText(cAtomSiteRows& rows) : siteRows(rows) {}

    cAtomSiteRows& siteRows;
    // Set at the first value of each table.
    bool tableChecked = false;
    bool inSiteTable = false;

    bool StartsSiteTable(const cif::Loop& loop) const {
        if (siteRows.Started() || blocks.size() != 1 || items_ != &blocks.front().items) return false;
        return AtomSitePositions(loop.tags)[kX] >= 0;
    }
};

// gemmi's parsing actions, but for the values of the coordinate table.
template <typename Rule>
struct tAction : cif::Action<Rule> {};

template <>
struct tAction<cif::rules::str_loop> {
    template <typename Input>
    static void apply(const Input& in, tParsedText& out) {
        cif::Action<cif::rules::str_loop>::apply(in, out);
        out.tableChecked = false;
        out.inSiteTable = false;
    }
};

template <>
struct tAction<cif::rules::loop_value> {
    template <typename Input>
    static void apply(const Input& in, tParsedText& out) {
        if (!out.tableChecked) {
            out.tableChecked = true;
            const cif::Loop& loop = out.items_->back().loop;
            out.inSiteTable = out.StartsSiteTable(loop);
            if (out.inSiteTable) out.siteRows.Start(AtomSitePositions(loop.tags), loop.tags.size());
        }
        if (out.inSiteTable)
            out.siteRows.Add(in.string_view());
        else
            cif::Action<cif::rules::loop_value>::apply(in, out);
    }
};

template <>
struct tAction<cif::rules::loop> {
    template <typename Input>
    static void apply(const Input& in, tParsedText& out) {
        if (!out.inSiteTable) return cif::Action<cif::rules::loop>::apply(in, out);
        if (out.siteRows.ValueCount() % out.items_->back().loop.tags.size() != 0)
            throw tao::pegtl::parse_error("Wrong number of values in the loop", in);
        out.inSiteTable = false;
    }
};

// gemmi's check for duplicate names, on the blocks' names and within the first block, the only
// one read; the other blocks are dropped. gemmi's own check empties, for every block, a set as
// large as the number of blocks: a file of 400,000 small blocks took 200 s.
void CheckForDuplicates(cif::Document& document) {
    std::unordered_set<std::string> names;
    for (const cif::Block& block : document.blocks)
        if (!names.insert(gemmi::to_lower(block.name)).second && !block.name.empty())
            gemmi::fail(document.source + ": duplicate block name: ", block.name);
    if (document.blocks.size() > 1) document.blocks.erase(document.blocks.begin() + 1, document.blocks.end());
    cif::check_for_duplicates(document);
}

// As gemmi's read_memory, with the actions above.
void Parse(std::string_view text, const std::string& path, tParsedText& document) {
    tao::pegtl::memory_input<> in(text.data(), text.size(), path);
    document.source = in.source();
    tao::pegtl::parse<cif::rules::file, tAction, cif::Errors>(in, document);
    cif::check_for_missing_values(document);
    CheckForDuplicates(document);
}

// The atom table of the block, whether it is written as a loop (its values already read
// into rows) or, for a single atom, as separate items. False when the block has no atoms.
bool ReadAtomTable(cif::Block& block, const std::string& path, cAtomSiteRows& rows) {
    cif::Table table = block.find("_atom_site.", kAtomSiteTags);
    if (!table.ok()) {
        bool category = false;
        try {
            category = block.find_mmcif_category("_atom_site.").ok();
        } catch (const std::exception& e) {
            // The lookup refuses a loop that mixes categories, as in "Tag _atom_sete.Cartn_x in
            // loop with _atom_site.".
            Fail(path, "its _atom_site table is malformed (" + std::string(e.what()) +
                           "). Each loop holds the items of one category; check the item names.");
        }
        if (category) Fail(path, kNoAtomSiteCoordinates);
        return false;  // no atoms, as a PDB file without ATOM records
    }
    if (table.loop_item) {
        // A table without values was never started.
        const std::vector<std::string>& tags = table.loop_item->loop.tags;
        if (!rows.Started()) rows.Start(AtomSitePositions(tags), tags.size());
    } else {
        tAtomSitePositions positions;
        std::vector<std::string_view> values;
        for (int c = 0; c < kAtomSiteColumnCount; ++c) {
            positions[c] = table.has_column(c) ? static_cast<int>(values.size()) : -1;
            if (table.has_column(c)) values.push_back(block.items[table.positions[c]].pair[1]);
        }
        rows.Start(positions, values.size());
        for (std::string_view value : values) rows.Add(value);
    }
    rows.Check();
    return true;
}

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

// The chain of each atom: one-character names are their own ids, and longer names take ids no
// one-character chain uses.
class cChainIds {
public:
    cChainIds(const std::deque<tSiteAtom>& atoms, const std::string& path) {
        std::array<bool, 256> used{};
        for (const tSiteAtom& site : atoms)
            if (site.chainName.size() == 1) used[static_cast<unsigned char>(site.chainName[0])] = true;
        std::size_t nextId = 0;
        for (const tSiteAtom& site : atoms) {
            if (site.chainName.size() == 1) continue;
            auto [found, added] = ids_.emplace(site.chainName, ' ');
            if (!added) continue;
            while (nextId < kIdPool.size() && used[static_cast<unsigned char>(kIdPool[nextId])]) ++nextId;
            if (nextId == kIdPool.size())
                Fail(path, "it has more chains than " + std::to_string(kIdPool.size()) +
                               ", the most one structure can hold. Keep only the chains to compare.");
            found->second = kIdPool[nextId++];
        }
        if (ids_.empty()) return;
        for (std::size_t c = 0; c < used.size(); ++c)
            if (used[c]) names_.Add(static_cast<char>(c), std::string(1, static_cast<char>(c)));
        for (const auto& [name, id] : ids_) names_.Add(id, std::string(name));
    }

    char IdOf(std::string_view name) const { return name.size() == 1 ? name[0] : ids_.at(name); }
    const cChainNames& Names() const { return names_; }

private:
    std::unordered_map<std::string_view, char> ids_;
    cChainNames names_;
};

}  // namespace

tMmcifAtoms ReadMmcifAtoms(std::string_view text, const std::string& path) {
    cAtomSiteRows rows(path, text);
    tParsedText document(rows);
    try {
        Parse(text, path, document);
    } catch (const std::exception& e) {
        // The parser's message starts with the path and the line; it says what is wrong there.
        ThrowComposed(std::string(e.what()) + "\n" + path +
                      " is not a well-formed mmCIF file. Check that it is complete.");
    }
    if (document.blocks.empty()) Fail(path, "it holds no data block.");
    cif::Block& block = document.blocks[0];
    tMmcifAtoms read;
    read.pdbIdCode = PdbIdCode(block);
    if (!ReadAtomTable(block, path, rows)) return read;

    const cChainIds chains(rows.Atoms(), path);
    read.chainNames = chains.Names();
    for (tSiteAtom& site : rows.Atoms()) site.atom.chainId = chains.IdOf(site.chainName);
    read.atoms = std::move(rows.Atoms());
    read.modelNumbers = rows.ModelNumbers();
    return read;
}

void ReadMmcif(std::string_view text, const std::string& path, cPdbStructure& structure) {
    tMmcifAtoms read = ReadMmcifAtoms(text, path);
    structure.name = read.pdbIdCode;
    structure.chainNames = read.chainNames;
    std::vector<cModelBuilder> builders(read.modelNumbers.size());
    std::vector<std::size_t> atomsOfModel(builders.size(), 0);
    for (const tSiteAtom& site : read.atoms) ++atomsOfModel[site.model];
    for (std::size_t m = 0; m < builders.size(); ++m) builders[m].Reserve(atomsOfModel[m]);
    for (tSiteAtom& site : read.atoms) {
        cModelBuilder& builder = builders[site.model];
        if (builder.Accepts(site.atom.altLoc)) builder.Add(std::move(site.atom));
    }
    for (cModelBuilder& builder : builders) {
        auto [models, residueNames] = builder.Finish();
        structure.models.push_back(std::move(models));
        for (auto& names : residueNames) structure.chainResidueNames.push_back(std::move(names));
    }
}

}  // namespace zelvanor
