/*
 * Stores a run of matrix rows as JSON text, reads it back, and computes the fingerprint that
 * identifies the inputs behind the rows. WriteBlock builds the head fields as one object and then
 * splices in the rows; ReadBlock parses the whole file and checks fields and rows before it
 * returns, turning JSON errors and bad distances into one kind of message. Distances pass through
 * DistanceJson and DistanceFromJson, which must stay in step for values that are not finite.
 */
#include "report/all_to_all_block.hpp"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>

#include "report/matrix_tables.hpp"
#include "annotate/base_pair_annotation.hpp"
#include "base/message_error.hpp"
#include "base/output_file.hpp"
#include "base/quoted_value.hpp"

namespace zelvanor {

namespace {

const char* const kFormat = "zelvanor all-to-all block";
// ReadBlock accepts this version alone, neither older nor newer, so a change of layout needs a new
// number.
constexpr int kVersion = 1;

// 64-bit FNV-1a: the digest only has to tell sets apart that were mixed up by accident.
class cFnv1a {
public:
    void Add(const std::string& bytes) {
        AddLength(bytes.size());
        for (const char c : bytes) Mix(static_cast<unsigned char>(c));
    }
    std::string Hex() const {
        static const char* const kDigits = "0123456789abcdef";
        std::string text(16, '0');
        // The lowest four bits go to the last place, so the most significant digit comes first and
        // leading zeros stay: a hash of 0x1f gives fourteen zeros and then 1f.
        for (int k = 0; k < 16; ++k) text[static_cast<std::size_t>(15 - k)] = kDigits[(hash_ >> (4 * k)) & 0xfu];
        return text;
    }

private:
    // Each piece is preceded by its length, so that "ab"+"c" and "a"+"bc" differ.
    void AddLength(std::size_t length) {
        // Taken low byte first by shifting, so the result does not depend on the byte order of the
        // machine.
        for (int k = 0; k < 8; ++k) Mix(static_cast<unsigned char>((length >> (8 * k)) & 0xffu));
    }
    void Mix(unsigned char byte) {
        // FNV-1a takes the xor before the multiplication; the product wraps modulo 2^64, as
        // unsigned arithmetic defines.
        hash_ ^= byte;
        hash_ *= 0x100000001b3ULL;
    }
    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) ThrowComposed("the file " + path + " could not be read to fingerprint the structure list.");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// JSON has no infinity or NaN; such a distance is kept as its text.
nlohmann::ordered_json DistanceJson(double value) {
    return std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(ExactNumber(value));
}

// Reverses DistanceJson. A value that is neither number nor string makes get throw a JSON
// exception, and an unknown text throws invalid_argument; ReadBlock catches both.
double DistanceFromJson(const nlohmann::json& value) {
    if (value.is_number()) return value.get<double>();
    const std::string text = value.get<std::string>();
    if (text == "inf") return std::numeric_limits<double>::infinity();
    if (text == "-inf") return -std::numeric_limits<double>::infinity();
    if (text == "nan" || text == "-nan") return std::numeric_limits<double>::quiet_NaN();
    throw std::invalid_argument("the distance " + text::QuotedValue(text) + " is not a number");
}

[[noreturn]] void ThrowNotABlock(const std::string& path, const std::string& why) {
    ThrowComposed(path + " is not an all-to-all block written by 'zelvanor -t --t-shard' (" + why + ").");
}

void Require(bool condition, const std::string& path, const std::string& why) {
    if (!condition) ThrowNotABlock(path, why);
}

// A whole number from 0 up that an int holds; anything else is not a block.
int Count(const nlohmann::json& json, const char* key, const std::string& path) {
    const nlohmann::json& value = json.at(key);
    // The type is tested first, and 2.0 fails it because it parses as a floating-point number. The
    // range is tested as long long, before get<int> could narrow the value.
    Require(value.is_number_integer() && value.get<long long>() >= 0 &&
                value.get<long long>() <= std::numeric_limits<int>::max(),
            path, std::string(key) + " is not a count");
    return value.get<int>();
}

}  // namespace

std::string ListFingerprint(const std::string& listFile, const std::vector<tStructureLinks>& entries,
                            const tDravexParameters& parameters) {
    cFnv1a digest;
    digest.Add(FileBytes(listFile));
    // Entries are digested in list order, so the same structures in another order give another
    // fingerprint. Ranges and exclusions count as written, without being parsed.
    for (const tStructureLinks& entry : entries) {
        digest.Add(FileBytes(entry.pdbFile));
        // A structure annotated by the program itself has no 3DNA file: its marker stands instead.
        digest.Add(UsesBuiltInAnnotation(entry.dnaFile) ? entry.dnaFile : FileBytes(entry.dnaFile));
        digest.Add(entry.ranges);
        digest.Add(entry.exclusions);
    }
    // The values carry no names, only their position: reordering, adding or dropping one changes
    // the fingerprints, and blocks written before no longer match.
    for (const double value : {double(parameters.p_neck_shift), parameters.p_identical_pair_nt_type_modifier,
                               parameters.p_identical_pair_sse_type_modifier, parameters.p_pair_distance_threshold,
                               double(parameters.p_top_k_gssu), double(parameters.p_no_head_step_ratio_divisor),
                               double(parameters.p_early_termination), parameters.p_rotation_penalty})
        digest.Add(ExactNumber(value));
    return "fnv1a64:" + digest.Hex();
}

void WriteBlock(const std::string& path, const tAllToAllBlock& block) {
    nlohmann::ordered_json json;
    json["format"] = kFormat;
    json["version"] = kVersion;
    json["list"] = block.listFile;
    json["fingerprint"] = block.fingerprint;
    json["structures"] = block.structureCount;
    json["names"] = block.names;
    // Rows are counted from 1 in the file, as a reader counts the printed rows.
    json["first_row"] = block.firstRow + 1;
    json["last_row"] = block.EndRow();
    // One row per line, so that the file can be looked at with head and grep.
    const auto dump = [](const nlohmann::ordered_json& value) {
        // Indent -1 keeps the value on a single line, and the replace handler substitutes a
        // character for invalid UTF-8, where the default would throw.
        return value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    };
    std::string text = dump(json);
    text.pop_back();  // the closing brace; the rows follow
    text += ",\"rows\":[";
    for (std::size_t r = 0; r < block.rowTexts.size(); ++r) {
        nlohmann::ordered_json distances = nlohmann::ordered_json::array();
        // Row texts and distances are parallel: rowTexts sets the count, so distances must hold at
        // least as many entries.
        for (const double value : block.distances[r]) distances.push_back(DistanceJson(value));
        const nlohmann::ordered_json row = {{"text", block.rowTexts[r]}, {"distances", std::move(distances)}};
        // The comma goes before every row but the first; with no rows the text still closes as a
        // valid empty array.
        text += (r ? ",\n" : "\n") + dump(row);
    }
    text += "\n]}\n";

    WriteTextFile(path, text);
}

tAllToAllBlock ReadBlock(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) ThrowComposed("the block file " + path + " could not be opened.");
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception&) {
        ThrowNotABlock(path, "it is not complete JSON");
    }

    tAllToAllBlock block;
    try {
        // The is_object test comes first because value() throws on anything but an object.
        Require(json.is_object() && json.value("format", "") == kFormat, path, "no block format tag");
        Require(
            Count(json, "version", path) == kVersion, path,
            "format version " + json.at("version").dump() + ", this program reads version " + std::to_string(kVersion));
        block.listFile = json.at("list").get<std::string>();
        block.fingerprint = json.at("fingerprint").get<std::string>();
        block.structureCount = Count(json, "structures", path);
        block.names = json.at("names").get<std::vector<std::string>>();
        // Back to counting from 0: first_row 5 and last_row 7 give firstRow 4 and need 7 - 4 = 3
        // rows. A first_row of 0 gives -1 and is refused below.
        block.firstRow = Count(json, "first_row", path) - 1;
        const int lastRow = Count(json, "last_row", path);
        const nlohmann::json& rows = json.at("rows");
        const int n = block.structureCount;
        Require(n >= 0 && static_cast<int>(block.names.size()) == n, path, "the names do not match the set's size");
        // lastRow equal to firstRow is accepted and means a block without rows.
        Require(block.firstRow >= 0 && lastRow >= block.firstRow && lastRow <= n && rows.is_array() &&
                    static_cast<int>(rows.size()) == lastRow - block.firstRow,
                path, "its rows do not match first_row and last_row");
        for (const nlohmann::json& row : rows) {
            block.rowTexts.push_back(row.at("text").get<std::string>());
            std::vector<double> distances;
            for (const nlohmann::json& value : row.at("distances")) distances.push_back(DistanceFromJson(value));
            Require(static_cast<int>(distances.size()) == n, path, "a row does not hold one distance per structure");
            block.distances.push_back(std::move(distances));
        }
    } catch (const nlohmann::json::exception& e) {
        ThrowNotABlock(path, e.what());
    } catch (const std::invalid_argument& e) {
        ThrowNotABlock(path, e.what());
    }
    return block;
}

}  // namespace zelvanor
