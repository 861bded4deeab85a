#include "io/average_archive.hpp"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <sstream>
#include <string_view>
#include <vector>

#include <boost/archive/text_iarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

#include "io/atom_serialization.hpp"
#include "io/bounded_text_iarchive.hpp"
#include "io/fast_text_oarchive.hpp"
#include "model/index_check.hpp"
#include "base/message_error.hpp"
#include "base/output_file.hpp"

namespace zelvanor {

template <class Archive>
void serialize(Archive& ar, tStoredAverage& result, const unsigned int /*version*/) {
    ar & result.average;
    ar & result.names;
    ar & result.distances;
    ar & result.mean;
    ar & result.deviation;
}

namespace {

// Never called. Instantiating the serializers of a vector of structure pointers registers
// pointer serialization for cRNAStructure with both text archives, which switches its
// tracking on: the archive then carries the class's tracking flag and an object id per
// stored structure, the layout existing average files have.
[[maybe_unused]] void RegisterStructurePointers(cFastTextOArchive& out, boost::archive::text_iarchive& in,
                                                cBoundedTextIArchive& bounded) {
    std::vector<cRNAStructure*> pointers;
    out << pointers;
    in >> pointers;
    bounded >> pointers;
}

[[noreturn]] void ThrowReadProblem(const std::string& path, const std::string& reason) {
    ThrowComposed("There was a problem reading the average structure from " + path + ": " + reason);
}

// A text archive starts with the length of its signature and the signature. A file that
// starts with some other number is refused here, before that number is taken for the length
// of a text to read; anything else is left to the archive, which refuses it at once.
void CheckSignature(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t\n\v\f\r");
    if (start == std::string_view::npos || text[start] < '0' || text[start] > '9') return;
    const std::string_view signature = boost::archive::BOOST_ARCHIVE_SIGNATURE();
    const std::string expected = std::to_string(signature.size()) + " " + std::string(signature);
    if (text.substr(start, expected.size()) != expected)
        throw boost::archive::archive_exception(boost::archive::archive_exception::invalid_signature);
}

}  // namespace

void StoreAverage(const tStoredAverage& result, const std::string& path) {
    const std::unique_ptr<cOutputFile> out = cOutputFile::OpenOrNull(path);
    if (!out)
        ThrowComposed("There was a problem storing the average structure into " + path +
                      ". Does the output directory exist?");
    {
        cFastTextOArchive archive(out->Stream());
        archive << result;
    }  // the archive finishes before the file closes
    out->Close();
}

void RequireConsistentAverage(const tStoredAverage& result, const std::string& path) {
    const std::string problem = FindIndexProblem(result.average);
    if (!problem.empty())
        ThrowComposed("Program error: the average structure just built is inconsistent (its " + problem +
                      "), so it is not stored in " + path +
                      ". This is a fault of zelvanor, not of the input structures; please report it with the "
                      "list file and the run configuration.");
}

tStoredAverage LoadAverage(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) ThrowReadProblem(path, errno != 0 ? std::strerror(errno) : "the file could not be opened");
    // Read whole so that no length in it can ask for more than the file holds.
    std::ostringstream content;
    content << file.rdbuf();
    std::istringstream in(std::move(content).str());
    tStoredAverage result;
    try {
        CheckSignature(in.view());
        cBoundedTextIArchive archive(in);
        archive >> result;
    } catch (const std::exception& e) {
        ThrowReadProblem(path, e.what());
    }
    const std::string problem = FindIndexProblem(result.average);
    if (!problem.empty())
        ThrowReadProblem(path, "the stored structure is inconsistent (its " + problem +
                                   "); build the average again with the average task (-a)");
    return result;
}

}  // namespace zelvanor
