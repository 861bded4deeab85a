#include "io/fast_text_oarchive.hpp"

#include <charconv>

#include <boost/archive/archive_exception.hpp>

// The library's text archive templates, compiled for this archive as well.
#include <boost/archive/impl/archive_serializer_map.ipp>
#include <boost/archive/impl/basic_text_oarchive.ipp>
#include <boost/archive/impl/text_oarchive_impl.ipp>

namespace boost::archive {
template class detail::archive_serializer_map<zelvanor::cFastTextOArchive>;
template class basic_text_oarchive<zelvanor::cFastTextOArchive>;
template class text_oarchive_impl<zelvanor::cFastTextOArchive>;
}  // namespace boost::archive

namespace zelvanor {

void cFastTextOArchive::save(const double& value) {
    // What the library's archive does: a separator, then the number in scientific notation with
    // 17 digits after the point (its precision of max_digits10 under std::scientific).
    newtoken();
    if (os.fail()) throw boost::archive::archive_exception(boost::archive::archive_exception::output_stream_error);
    constexpr int kDigitsAfterPoint = 17;
    char text[32];  // "-d.<17 digits>e+ddd" at the longest
    const std::to_chars_result end =
        std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, kDigitsAfterPoint);
    os.write(text, end.ptr - text);
}

}  // namespace zelvanor
