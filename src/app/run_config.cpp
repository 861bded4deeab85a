/*
 * Holds the process-wide run configuration and comparison parameters, and fills the configuration
 * from a "Key: value" file. ReadRunConfig opens the file and lets a cConfigReader go through it
 * line by line; the reader writes straight into the shared instance and collects a warning for
 * each line it can't fully use, so a bad line never stops the reading. ApplyRunConfig also reports
 * the warnings and sets the thread limit. CurrentBuilderSettings joins both stores into one value,
 * so it must be called after they have been filled.
 */
#include "app/run_config.hpp"

#include <fstream>
#include <initializer_list>
#include <sstream>

#include <boost/algorithm/string/case_conv.hpp>
#include <boost/algorithm/string/predicate.hpp>
#include <boost/algorithm/string/trim.hpp>

#include "app/task_services.hpp"
#include "base/input_paths.hpp"
#include "base/parallel_for.hpp"
#include "base/quoted_value.hpp"

namespace zelvanor {

tRunConfig& GetRunConfig() {
    static tRunConfig config;
    return config;
}

namespace {
// A function-local static is built on first use, so the order in which source files initialise
// their globals does not matter.
tDravexParameters& CurrentParametersStore() {
    static tDravexParameters parameters;
    return parameters;
}
}  // namespace

// Returns a copy: a caller that holds one does not see a later SetCurrentParameters.
tDravexParameters CurrentParameters() { return CurrentParametersStore(); }

// The assignment takes no lock, so it must not run while another thread reads the parameters.
void SetCurrentParameters(const tDravexParameters& parameters) { CurrentParametersStore() = parameters; }

// A snapshot of both stores. The thread count, njAlgorithm, highlight and script are not part of
// it; callers that need those read GetRunConfig.
tBuilderSettings CurrentBuilderSettings() {
    const tRunConfig& config = GetRunConfig();
    tBuilderSettings settings;
    settings.parameters = CurrentParameters();
    settings.meanKind = config.meanKind;
    settings.mergeOrder = config.mergeOrder;
    settings.diverMean = config.diverMean;
    settings.diverParent = config.diverParent;
    return settings;
}

namespace {

// Stream extraction from the start of the value: leading digits are enough, none gives 0.
// `whole` tells whether the value was read to its end.
template <class T>
T LeadingNumber(const std::string& value, bool& whole) {
    std::istringstream in(value);
    T number{};
    // A number too large for T fails here as well: 99999999999 read as a 32-bit integer gives 0
    // and whole = false.
    if (!(in >> number)) {
        whole = false;
        return T{};
    }
    // Text left after the number clears the flag: "8 CORES" returns 8 with whole = false, while
    // "8" returns 8 with true.
    whole = in.peek() == std::char_traits<char>::eof();
    return number;
}

// Streams the number because std::to_string would print 0.5 as 0.500000 in a warning.
template <class T>
std::string NumberText(T number) {
    std::ostringstream text;
    text << number;
    return text.str();
}

// Used only for the messages of UnknownKey. A key added to ReadLine must be added here too, or it
// is missing from the hints.
const char* const kKnownKeys[] = {"Threads:", "HalfRotation:", "Algo:", "Merge:", "Mean:",
                                  "DiverMean:", "DiverParent:", "Highlight:", "Script:"};

// Reads the lines and collects what looks wrong in them.
class cConfigReader {
public:
    cConfigReader(const std::string& fileName, tRunConfig& config) : fileName_(fileName), config_(config) {}

    void Read(std::istream& in) {
        std::string line;
        while (std::getline(in, line)) {
            ++lineNumber_;
            ReadLine(line);
        }
    }

    // Moves the list out, so call it once, after Read.
    std::vector<std::string> TakeWarnings() { return std::move(warnings_); }

private:
    // Handles one line. When a key is repeated, the later line overwrites the earlier one, except
    // that Choose leaves the field alone when it doesn't know the word.
    void ReadLine(const std::string& line) {
        // Only the first colon separates key and value, so a value may contain colons itself.
        const std::size_t colon = line.find(':');
        const std::string trimmed = boost::algorithm::trim_copy(line);
        if (colon == std::string::npos) {
            if (!trimmed.empty() && trimmed[0] != '#')
                Warn(text::QuotedValue(trimmed) + " is not a \"Key: value\" line; it is ignored.");
            return;
        }
        // The key keeps its colon and any leading blanks, so " Threads:" matches no branch below
        // and ends in UnknownKey.
        const std::string key = line.substr(0, colon + 1);
        const std::string written = boost::algorithm::trim_copy(line.substr(colon + 1));
        // Matching uses the upper-cased value, which makes words such as "arithm" acceptable; the
        // warnings quote the text as written.
        const std::string value = boost::algorithm::to_upper_copy(written);

        if (key == "Threads:") {
            config_.threads = Number<std::int32_t>(key, written, value, "0 (the scheduler's choice)");
        } else if (key == "Algo:") {
            Choose(key, written, value, {"STANDARD", "RECALC", "ALL"}, config_.njAlgorithm);
        } else if (key == "Merge:") {
            Choose(key, written, value, {"ALTERNATING", "PATTERN"}, config_.mergeOrder);
        } else if (key == "Mean:") {
            Choose(key, written, value, {"MIN", "ARITHM", "GEOM"}, config_.meanKind);
        } else if (key == "DiverMean:") {
            config_.diverMean = Number<double>(key, written, value, "0");
        } else if (key == "DiverParent:") {
            config_.diverParent = Number<double>(key, written, value, "0");
        } else if (key == "Highlight:") {
            config_.highlight = value;
        } else if (key == "Script:") {
            // Only the first character counts: "1" and "10" switch it on; "0", "TRUE" and an empty
            // value switch it off.
            config_.script = !value.empty() && value[0] == '1';
        } else if (key != "HalfRotation:") {
            // "HalfRotation:" is accepted and has no effect.
            UnknownKey(key);
        }
    }

    // Returns whatever LeadingNumber could read and warns if that was not the whole value:
    // "Threads: 8 cores" sets 8 with a warning, "Threads: many" sets 0 and the warning shows
    // noneText. The earlier setting is replaced in both cases.
    template <class T>
    T Number(const std::string& key, const std::string& written, const std::string& value, const char* noneText) {
        bool whole = false;
        const T number = LeadingNumber<T>(value, whole);
        if (!whole)
            Warn(key + " " + text::QuotedValue(written) + " is not a number; " + (number == T{} ? noneText : NumberText(number)) +
                 " is used.");
        return number;
    }

    // Sets the field to the enum value whose number is the word's position, so the words must be
    // listed in the enum's order, counted from 0: for "Mean:", GEOM stores the value 2. An unknown
    // word leaves the field unchanged.
    template <class tEnum>
    void Choose(const std::string& key, const std::string& written, const std::string& value,
                std::initializer_list<const char*> words, tEnum& field) {
        int index = 0;
        for (const char* word : words) {
            if (value == word) {
                field = static_cast<tEnum>(index);
                return;
            }
            ++index;
        }
        std::string list;
        for (const char* word : words) list += (list.empty() ? "" : ", ") + std::string(word);
        // The field's present value serves as an index into the same words, to name the setting
        // that stays in force.
        Warn(key + " " + text::QuotedValue(written) + " is not one of " + list + "; " + *(words.begin() + static_cast<int>(field)) +
             " is kept.");
    }

    void UnknownKey(const std::string& key) {
        const std::string bare = boost::algorithm::trim_copy(key);
        for (const char* known : kKnownKeys) {
            // Comparing without case and outer blanks finds near misses: "threads:" gets the hint
            // "Threads:". The line is not applied even then.
            if (boost::algorithm::iequals(bare, known)) {
                Warn("unknown key " + text::QuotedValue(key) + " (keys are case-sensitive and start the line: did you mean \"" +
                     known + "\"?); the line is ignored.");
                return;
            }
        }
        std::string list;
        for (const char* known : kKnownKeys) list += (list.empty() ? "" : " ") + std::string(known);
        Warn("unknown key " + text::QuotedValue(key) + "; the line is ignored. Known keys: " + list);
    }

    void Warn(const std::string& text) {
        warnings_.push_back(fileName_ + " line " + std::to_string(lineNumber_) + ": " + text);
    }

    // Both references must outlive the reader; in ReadRunConfig they do.
    const std::string& fileName_;
    tRunConfig& config_;
    int lineNumber_ = 0;
    std::vector<std::string> warnings_;
};

}  // namespace

std::vector<std::string> ReadRunConfig(const std::string& fileName) {
    // An empty name means that no configuration was asked for, so there is no warning.
    if (fileName.empty()) return {};
    std::ifstream in(fileName);
    // Some platforms let a folder be opened as a stream, so the stream state alone is not enough.
    if (!in || IsFolder(fileName))
        return {fileName + ": the run configuration cannot be opened; the default settings are used." +
                RelativePathNote(fileName)};

    // Fields whose keys are absent from the file keep the values they already have; only
    // halfRotation is reset.
    tRunConfig& config = GetRunConfig();
    config.halfRotation = false;
    cConfigReader reader(fileName, config);
    reader.Read(in);
    return reader.TakeWarnings();
}

// With an empty name no file is read, but the thread limit is still applied from the present
// configuration.
void ApplyRunConfig(const std::string& fileName) {
    ReportWarnings(ReadRunConfig(fileName));
    // A non-positive count (the default -1, or an unreadable "Threads:" value 0) leaves the
    // choice to OpenMP: one thread per processor the process may run on.
    LimitParallelism(GetRunConfig().threads);
}

}  // namespace zelvanor
