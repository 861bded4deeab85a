#include "structure/average_archive.hpp"

#include <cerrno>
#include <cstring>
#include <exception>
#include <fstream>
#include <memory>
#include <vector>

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/map.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

#include "structure/message_error.hpp"
#include "structure/output_file.hpp"

namespace zelvanor {

// The superpositions are not stored: an average read back serves only as a reference.
template <class Archive>
void serialize(Archive& ar, MAResult& result, const unsigned int /*version*/) {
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
[[maybe_unused]] void RegisterStructurePointers(boost::archive::text_oarchive& out,
                                                boost::archive::text_iarchive& in) {
    std::vector<cRNAStructure*> pointers;
    out << pointers;
    in >> pointers;
}

[[noreturn]] void ThrowReadProblem(const std::string& path, const std::string& reason) {
    ThrowComposed("There was a problem reading the average structure from " + path + ": " + reason);
}

}  // namespace

bool StoreAverage(const MAResult& result, const std::string& path) {
    const std::unique_ptr<cOutputFile> out = cOutputFile::OpenOrNull(path);
    if (!out) return false;
    {
        boost::archive::text_oarchive archive(out->Stream());
        archive << result;
    }  // the archive finishes before the file closes
    out->Close();
    return true;
}

MAResult LoadAverage(const std::string& path) {
    std::ifstream in(path);
    if (!in) ThrowReadProblem(path, errno != 0 ? std::strerror(errno) : "the file could not be opened");
    MAResult result;
    try {
        boost::archive::text_iarchive archive(in);
        archive >> result;
    } catch (const std::exception& e) {
        ThrowReadProblem(path, e.what());
    }
    return result;
}

}  // namespace zelvanor
