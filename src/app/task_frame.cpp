/*
 * Holds the steps a task takes around its own work: settings and output folders first, then the
 * structures, with the log as an optional extra. A load that fails leaves through an exception
 * with an introduction put before its message, while a folder or log that cannot be used is
 * reported through the return value.
 */
#include "app/task_frame.hpp"

#include "app/run_config.hpp"
#include "app/set_loading.hpp"
#include "app/task_services.hpp"
#include "base/message_error.hpp"

namespace zelvanor {

bool StartTask(const std::string& configurationFile, const std::vector<std::string>& outputFiles) {
    if (!configurationFile.empty()) ApplyRunConfig(configurationFile);
    return PrepareOutputFolders(outputFiles);
}

cStructureSet LoadTaskSet(const tSetSource& source, tLoadWording wording) {
    cStructureSet set;
    try {
        if (source.xmlEntries != nullptr)
            LoadStructureEntries(*source.xmlEntries, set);
        else
            set = LoadStructureList(source.listFile);
    } catch (const cMessageError& e) {
        // This handler stands before the general one because it needs IsFixed() to tell constant
        // texts from composed ones; under the Plain wording the answer makes no difference.
        const bool apart = wording == tLoadWording::ConstantTextsApart && e.IsFixed();
        ThrowComposed((apart ? "There was a problem when parsing: " : "There was a problem parsing: ") +
                      std::string(e.what()));
    } catch (const std::exception& e) {
        ThrowComposed("There was a problem parsing: " + std::string(e.what()));
    }
    ReportWarnings(set.warnings);
    return set;
}

void RequireStructures(const cStructureSet& set) {
    if (set.count == 0) ThrowComposed("Error: size of the input dataset cannot be 0");
}

std::unique_ptr<cOutputFile> OpenTaskLog(const std::string& logPath) {
    if (logPath.empty()) return nullptr;
    std::unique_ptr<cOutputFile> log = cOutputFile::OpenOrNull(logPath);
    if (!log) std::cerr << "There was a problem opening the log file " << logPath << "." << std::endl;
    return log;
}

}  // namespace zelvanor
