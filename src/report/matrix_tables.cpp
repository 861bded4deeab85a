#include "report/matrix_tables.hpp"

#include <array>
#include <charconv>

#include <nlohmann/json.hpp>

#include "report/file_stems.hpp"

namespace zelvanor {

std::vector<std::string> UniqueNames(const std::vector<std::string>& names) {
    std::vector<std::string> cleaned = names;
    for (std::string& name : cleaned)
        for (char& c : name)
            if (c == '\t' || c == '\n' || c == '\r') c = ' ';

    // The rule that names the average task's PDB files, so a structure goes by one name in both.
    return InputFileStems(cleaned);
}

std::string ExactNumber(double value) {
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc() ? std::string(buffer.data(), end) : std::string("nan");
}

std::string MatrixTsv(const tNamedMatrix& matrix) {
    const std::vector<std::string> names = UniqueNames(matrix.names);
    std::string text = "name";
    for (const std::string& name : names) text += "\t" + name;
    text += "\n";
    for (std::size_t i = 0; i < names.size(); ++i) {
        text += names[i];
        for (std::size_t j = 0; j < names.size(); ++j) text += "\t" + ExactNumber(matrix.At(i, j));
        text += "\n";
    }
    return text;
}

std::string MatrixJson(const tNamedMatrix& matrix) {
    nlohmann::ordered_json json;
    json["names"] = UniqueNames(matrix.names);
    nlohmann::ordered_json rows = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < matrix.Size(); ++i) {
        nlohmann::ordered_json row = nlohmann::ordered_json::array();
        for (std::size_t j = 0; j < matrix.Size(); ++j) row.push_back(matrix.At(i, j));
        rows.push_back(std::move(row));
    }
    json["matrix"] = std::move(rows);
    // Invalid UTF-8 in a name (a path in another encoding) must not abort the writing.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace zelvanor
