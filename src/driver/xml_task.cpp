/*
 * Rejects an XML task file with a fixed message, before touching the options or structures.
 */
#include "driver/xml_task.hpp"

#include "structure/message_error.hpp"

namespace zelvanor {

void ReadXmlTask(const std::string&, tOptionMap&, std::vector<tStructureLinks>&) {
    ThrowFixed("XML task files are not supported in this build.");
}

}  // namespace zelvanor
