#pragma once

// A text input archive that reads the same files as boost::archive::text_iarchive but never
// trusts a length or count of the file further than the bytes left in it: a string or
// collection longer than the rest of the file fails at once with the library's own
// "input stream error", and collections grow only as their elements are read.

#include <cstddef>
#include <istream>
#include <string>
#include <utility>
#include <vector>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/detail/register_archive.hpp>
#include <boost/archive/text_iarchive.hpp>
#include <boost/serialization/collection_size_type.hpp>
#include <boost/serialization/item_version_type.hpp>
#include <boost/serialization/library_version_type.hpp>
#include <boost/serialization/nvp.hpp>

namespace zelvanor {

class cBoundedTextIArchive : public boost::archive::text_iarchive_impl<cBoundedTextIArchive> {
public:
    // The stream must read from memory (or any buffer that knows how much is left).
    explicit cBoundedTextIArchive(std::istream& in) : text_iarchive_impl<cBoundedTextIArchive>(in, 0) { init(); }

    // Throws the library's input stream error when count items cannot fit in what is left.
    void ExpectAtMost(std::size_t count) {
        const std::streamsize left = is.rdbuf()->in_avail();
        if (left < 0 || count > static_cast<std::size_t>(left))
            throw boost::archive::archive_exception(boost::archive::archive_exception::input_stream_error);
    }

protected:
    friend class boost::archive::detail::interface_iarchive<cBoundedTextIArchive>;
    friend class boost::archive::basic_text_iarchive<cBoundedTextIArchive>;
    friend class boost::archive::load_access;

    template <class T>
    void load(T& t) {
        text_iarchive_impl<cBoundedTextIArchive>::load(t);
    }
    void load(boost::serialization::collection_size_type& count) {
        text_iarchive_impl<cBoundedTextIArchive>::load(count);
        ExpectAtMost(count);
    }
    void load(std::string& s);
};

// Chosen over the library's vector loading for this archive: that one reserves (and for
// default-constructible elements constructs) as many elements as the file says before
// reading any of them.
template <class T, class Allocator>
void load(cBoundedTextIArchive& ar, std::vector<T, Allocator>& items, const unsigned int /*version*/) {
    boost::serialization::collection_size_type count;
    ar >> boost::serialization::make_nvp("count", count);
    if (boost::serialization::library_version_type(3) < ar.get_library_version()) {
        boost::serialization::item_version_type itemVersion(0);
        ar >> boost::serialization::make_nvp("item_version", itemVersion);
    }
    items.clear();
    for (std::size_t i = 0; i < count; ++i) {
        T item{};
        ar >> boost::serialization::make_nvp("item", item);
        items.push_back(std::move(item));
        ar.reset_object_address(&items.back(), &item);
    }
}

}  // namespace zelvanor

BOOST_SERIALIZATION_REGISTER_ARCHIVE(zelvanor::cBoundedTextIArchive)
