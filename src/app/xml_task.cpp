/*
 * Reads an XML task file into an option map and a structure list, and sets the comparison
 * parameters on the way. The file is parsed in memory, its task type picks the prefix for the
 * option names, then the arguments and parameters are read, and last the element named after the
 * type, which an all-to-all task does not need. Elements and attributes are looked up by name, and
 * a required one that is absent throws, while an unknown parameter only adds a warning.
 */
#include "app/xml_task.hpp"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/trim.hpp>
#include <boost/program_options/variables_map.hpp>

#include "app/required_option.hpp"
#include "compare/parameters.hpp"
#include "app/run_config.hpp"
#include "rapidxml.hpp"
#include "base/message_error.hpp"
#include "base/quoted_value.hpp"

namespace po = boost::program_options;

namespace zelvanor {

namespace {

using tXmlNode = rapidxml::xml_node<>;

// The reader looks every element and attribute up by name; a task file that lacks one is
// reported with a text naming what is missing.
const tXmlNode& RequiredChild(const tXmlNode& parent, const char* name) {
    const tXmlNode* child = parent.first_node(name);
    if (child == nullptr)
        ThrowComposed(std::string("the element <") + parent.name() + "> has no <" + name + "> element");
    return *child;
}

std::string RequiredAttribute(const tXmlNode& node, const char* name) {
    const rapidxml::xml_attribute<>* attribute = node.first_attribute(name);
    if (attribute == nullptr)
        ThrowComposed(std::string("the element <") + node.name() + "> has no '" + name + "' attribute");
    return std::string(attribute->value(), attribute->value_size());
}

// The children of an element: the first child with the given name and every following
// sibling element, whatever its name.
template <class Visit>
void ForEachChild(const tXmlNode& parent, const char* firstName, Visit visit) {
    // Elements before the first match are skipped. Without a match visit never runs, so an empty
    // list is accepted. The type test passes over text and other nodes between the elements.
    for (const tXmlNode* node = parent.first_node(firstName); node != nullptr; node = node->next_sibling())
        if (node->type() == rapidxml::node_element) visit(*node);
}

void InsertOption(tOptionMap& options, const std::string& key, const boost::any& value) {
    // map::insert keeps an existing entry: the first value for a key wins.
    options.insert(std::make_pair(key, po::variable_value(value, false)));
}

// The empty result for an unknown type is also how ReadXmlTask recognises one it must refuse.
std::string TaskPrefix(const std::string& type) {
    if (type == "pairwise") return "p-";
    if (type == "average") return "a-";
    if (type == "align") return "l-";
    if (type == "all-to-all") return "t-";
    return "";
}

// strtol and atof-then-truncate, saturated to the int range so that no conversion overflows.
int Saturate(long value) {
    // A long can be wider than an int: where it has 64 bits, 3000000000 becomes 2147483647 here
    // instead of losing its high bits in the cast.
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

int IntegerByStrtol(const std::string& text) { return Saturate(std::strtol(text.c_str(), nullptr, 10)); }

// Reads a fraction or an exponent and drops the fraction: 2.9 gives 2 and 1e3 gives 1000, where
// IntegerByStrtol gives 1 for 1e3.
int IntegerByAtof(const std::string& text) {
    const double value = std::atof(text.c_str());
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    if (std::isnan(value)) return 0;
    if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(value);
}

// These three are divisors or counts inside the comparison; zero or a negative value has no
// meaning there.
int PositiveParameter(const std::string& name, const std::string& text, int value) {
    // The test sees the converted number, so 0.9 is refused too: IntegerByAtof turns it into 0.
    // The message shows both the text and that 0.
    if (value <= 0)
        ThrowComposed("the parameter " + name + " must be positive, but its value " + text::QuotedValue(text) + " gives " +
                      std::to_string(value));
    return value;
}

template <class T>
std::string NumberText(T value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

// Sets the named parameter from its text; returns the value it now has, as text, and nothing
// for a name that is not a parameter.
std::optional<std::string> OverrideParameter(tDravexParameters& parameters, const std::string& name,
                                             const std::string& text) {
    // The returned text is made from the field after the assignment, so a warning names the value
    // in force, in whatever type the field has.
    const auto set = [](auto& field, auto value) {
        field = value;
        return NumberText(field);
    };
    // The conversion differs by name, so the same text can give different values: 1e3 is 1 for
    // p_early_termination, which goes through strtol, and 1000 for p_top_k_gssu, which goes
    // through atof.
    if (name == "p_neck_shift") return set(parameters.p_neck_shift, IntegerByStrtol(text));
    if (name == "p_identical_pair_nt_type_modifier")
        return set(parameters.p_identical_pair_nt_type_modifier, std::atof(text.c_str()));
    if (name == "p_identical_pair_sse_type_modifier")
        return set(parameters.p_identical_pair_sse_type_modifier, std::atof(text.c_str()));
    if (name == "p_pair_distance_threshold")
        return set(parameters.p_pair_distance_threshold, std::atof(text.c_str()));
    if (name == "p_top_k_gssu") return set(parameters.p_top_k_gssu, PositiveParameter(name, text, IntegerByAtof(text)));
    if (name == "p_no_head_step_ratio_divisor")
        return set(parameters.p_no_head_step_ratio_divisor, PositiveParameter(name, text, IntegerByAtof(text)));
    if (name == "p_early_termination")
        return set(parameters.p_early_termination, PositiveParameter(name, text, IntegerByStrtol(text)));
    if (name == "p_rotation_penalty") return set(parameters.p_rotation_penalty, std::atof(text.c_str()));
    return std::nullopt;
}

// Whether the whole text, blanks around it aside, reads as a number. Any other text still
// gives one (its leading digits, or 0), as it always has; the caller warns with it.
bool IsWholeNumber(const std::string& text) {
    const std::string trimmed = boost::algorithm::trim_copy(text);
    // Without this test empty text would pass, because strtod leaves end on the terminating null
    // at once.
    if (trimmed.empty()) return false;
    char* end = nullptr;
    std::strtod(trimmed.c_str(), &end);
    // strtod stops at the first character it cannot use: 12x leaves end on x and abc leaves it on
    // a, so both fail. The trim is needed because strtod skips leading blanks but not trailing
    // ones.
    return end != nullptr && *end == '\0';
}

void WarnUnlessNumber(std::vector<std::string>* warnings, const std::string& fileName, const std::string& what,
                      const std::string& text, const std::string& used) {
    if (warnings != nullptr && !IsWholeNumber(text))
        warnings->push_back(fileName + ": " + what + " value " + text::QuotedValue(text) + " is not a number; " + used + " is used.");
}

// All six attributes must be present, though they may be empty. Only exclusions and ranges are
// raised to upper case; chain, id and the two file names keep their case.
tStructureLinks StructureEntry(const tXmlNode& node) {
    tStructureLinks entry;
    entry.chains = RequiredAttribute(node, "chain");
    entry.exclusions = boost::algorithm::to_upper_copy(RequiredAttribute(node, "exclusions"));
    entry.id = RequiredAttribute(node, "id");
    entry.pdbFile = RequiredAttribute(node, "pdbfile");
    entry.ranges = boost::algorithm::to_upper_copy(RequiredAttribute(node, "ranges"));
    entry.dnaFile = RequiredAttribute(node, "ssfile");
    return entry;
}

}  // namespace

// Replaces what options held but appends to structures, so a caller that wants only this file's
// entries passes an empty vector. warnings may be null, and then none are collected.
void ReadXmlTask(const std::string& fileName, tOptionMap& options, std::vector<tStructureLinks>& structures,
                 std::vector<std::string>* warnings) {
    std::ifstream in(fileName);
    if (!in) ThrowFixed("Unable to open the XML input file.");
    options.clear();

    // Line ends are dropped: the lines are joined without a separator.
    std::string text;
    for (std::string line; std::getline(in, line);) text += line;
    // rapidxml parses in place: it writes into the buffer and its nodes point into it. The buffer
    // therefore has to be a changeable copy, end with a null character and outlive doc.
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');

    rapidxml::xml_document<> doc;
    try {
        doc.parse<0>(buffer.data());
    } catch (const rapidxml::parse_error& e) {
        ThrowComposed(std::string("the file is not well-formed XML (") + e.what() + " at character " +
                      std::to_string(e.where<char>() - buffer.data()) + ")");
    }
    const tXmlNode* rootNode = doc.first_node();
    if (rootNode == nullptr) ThrowComposed("the file holds no root element");
    const tXmlNode& root = *rootNode;

    const tXmlNode& task = RequiredChild(root, "task");
    const tXmlNode& arguments = RequiredChild(root, "arguments");
    const tXmlNode& parameterList = RequiredChild(root, "dravex-parameters");
    const std::string type = RequiredAttribute(task, "type");
    const std::string prefix = TaskPrefix(type);
    if (prefix.empty())
        ThrowComposed("the task type " + text::QuotedValue(type) + " is not one of pairwise, average, align, all-to-all");

    InsertOption(options, type, boost::any(std::string()));

    ForEachChild(arguments, "argument", [&](const tXmlNode& argument) {
        const std::string name = RequiredAttribute(argument, "name");
        const std::string value = RequiredAttribute(argument, "value");
        // An argument x of a pairwise task becomes p-x. configuration-file is the one name that
        // takes no prefix.
        InsertOption(options, name == "configuration-file" ? name : prefix + name, boost::any(value));
    });

    // Works on a copy of the current parameters, so those the file does not name keep their
    // values. The copy is set only after the whole list is read, and a refused value throws before
    // that. Of two entries with one name the later wins, unlike with the options.
    tDravexParameters parameters = CurrentParameters();
    ForEachChild(parameterList, "parameter", [&](const tXmlNode& parameter) {
        const std::string name = RequiredAttribute(parameter, "name");
        const std::string value = RequiredAttribute(parameter, "value");
        const std::optional<std::string> used = OverrideParameter(parameters, name, value);
        if (used)
            WarnUnlessNumber(warnings, fileName, "the parameter " + text::QuotedValue(name), value, *used);
        else if (warnings != nullptr)
            warnings->push_back(fileName + ": the parameter " + text::QuotedValue(name) +
                                " is not one this program knows; it is ignored. Check its spelling.");
    });
    SetCurrentParameters(parameters);

    const bool hasTypeElement = type == "pairwise" || type == "average" || type == "align";
    if (hasTypeElement) {
        const tXmlNode& typeElement = RequiredChild(root, type.c_str());
        ForEachChild(RequiredChild(typeElement, "structures"), "structure",
                     [&](const tXmlNode& structure) { structures.push_back(StructureEntry(structure)); });
        if (type == "align")
            InsertOption(options, "l-input-file",
                         boost::any(RequiredAttribute(RequiredChild(typeElement, "average-structure"), "file")));
        if (type == "align" || type == "average") {
            const std::string threshold = RequiredAttribute(RequiredChild(typeElement, "align-threshold"), "value");
            // Stored as a double, unlike the text options, and has to be read back as one. Text
            // that is no number, such as abc, counts as 0, and the warning below says so.
            const double value = std::atof(threshold.c_str());
            WarnUnlessNumber(warnings, fileName, "the align-threshold", threshold, NumberText(value));
            InsertOption(options, prefix + "align-threshold", boost::any(value));
        }
    }

    po::notify(options);
}

}  // namespace zelvanor
