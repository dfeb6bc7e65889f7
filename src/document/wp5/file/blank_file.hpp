// The built-in blank WP 5.1 file (76 bytes): the start of every new document.
#pragma once

#include "base/bytes.hpp"
#include "document/wp5/file/wp_file.hpp"

namespace vt {

// The 76 stored bytes.
ByteView blank_ru51_bytes();

// The blank file as a parsed `WpFile`: two prefix packets (type 6 at 66,
// type 8 at 74), no warnings, an empty document area.
WpFile blank_ru51_file();

}  // namespace vt
