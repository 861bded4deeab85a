#include "io/bounded_text_iarchive.hpp"

// The library's text archive templates, compiled for this archive as well.
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_text_iarchive.ipp>
#include <boost/archive/impl/text_iarchive_impl.ipp>

namespace boost::archive {
template class detail::archive_serializer_map<zelvanor::cBoundedTextIArchive>;
template class basic_text_iarchive<zelvanor::cBoundedTextIArchive>;
template class text_iarchive_impl<zelvanor::cBoundedTextIArchive>;
}  // namespace boost::archive

namespace zelvanor {

void cBoundedTextIArchive::load(std::string& s) {
    std::size_t size = 0;
    *this->This() >> size;
    is.get();  // the space after the length
    ExpectAtMost(size);
    s.resize(size);
    if (size > 0) is.read(s.data(), static_cast<std::streamsize>(size));
}

}  // namespace zelvanor
