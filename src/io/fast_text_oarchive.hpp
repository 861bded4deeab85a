#pragma once

// A text output archive that writes exactly what boost::archive::text_oarchive writes, with
// its floating-point numbers formatted by std::to_chars instead of through the stream: the
// same "%.17e" text (to_chars is specified to match printf), at a fraction of the cost. A
// stored average is mostly coordinates, and formatting them was nearly all of its writing.

#include <ostream>

#include <boost/archive/detail/register_archive.hpp>
#include <boost/archive/text_oarchive.hpp>

namespace zelvanor {

class cFastTextOArchive : public boost::archive::text_oarchive_impl<cFastTextOArchive> {
public:
    explicit cFastTextOArchive(std::ostream& out) : text_oarchive_impl<cFastTextOArchive>(out, 0) { init(); }

protected:
    friend class boost::archive::detail::interface_oarchive<cFastTextOArchive>;
    friend class boost::archive::basic_text_oarchive<cFastTextOArchive>;
    friend class boost::archive::save_access;

    template <class T>
    void save(const T& t) {
        text_oarchive_impl<cFastTextOArchive>::save(t);
    }
    void save(const double& value);
};

}  // namespace zelvanor

BOOST_SERIALIZATION_REGISTER_ARCHIVE(zelvanor::cFastTextOArchive)
