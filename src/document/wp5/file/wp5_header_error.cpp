#include "document/wp5/file/wp5_header_error.hpp"

#include <fmt/format.h>

namespace vt {

std::string Wp5HeaderError::message() const {
    switch (kind) {
        case Wp5HeaderErrorKind::TooShort:
            return fmt::format("file is {} bytes; a WP 5.x header needs at least {}", actual, kWpHeaderSize);
        case Wp5HeaderErrorKind::BadMagic:
            return fmt::format("not a WP 5.x file: expected ff 57 50 43, found {:02x} {:02x} {:02x} {:02x}", found[0],
                               found[1], found[2], found[3]);
    }
    return {};
}

}  // namespace vt
