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
#include "base/coordinate_limits.hpp"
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

// The first atom, among the atoms and the representative atoms, whose coordinates are not finite
// or too large to be real, in words; empty when there is none.
std::string FindCoordinateProblem(const cRNAStructure& structure) {
    const auto find = [](const tModels& models, const char* what) -> std::string {
        for (std::size_t m = 0; m < models.size(); ++m)
            for (std::size_t c = 0; c < models[m].size(); ++c)
                for (std::size_t a = 0; a < models[m][c].size(); ++a) {
                    const tPdbAtom& atom = models[m][c][a];
                    const int axis = FirstUnusableAxis(atom.coords);
                    if (axis < 0) continue;
                    const double values[3] = {atom.coords.x, atom.coords.y, atom.coords.z};
                    return std::string(what) + " " + std::to_string(a + 1) + " of chain " + std::to_string(c + 1) +
                           " of model " + std::to_string(m + 1) + " (atom \"" + atom.atomName.str() +
                           "\" of residue " + atom.chainId + "-" + atom.residueNumber.str() +
                           ") of the stored structure: " + UnusableCoordinateText(axis, values[axis]);
                }
        return std::string();
    };
    std::string problem = find(structure.models, "atom");
    if (problem.empty()) problem = find(structure.ntResidues, "representative atom");
    return problem;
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
    const std::string coordinates = FindCoordinateProblem(result.average);
    if (!coordinates.empty())
        ThrowReadProblem(path, coordinates + ", which no structure has: the file is damaged. Build the average "
                                             "again with the average task (-a).");
    return result;
}

}  // namespace zelvanor
