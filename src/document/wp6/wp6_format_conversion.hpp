// The WP 6.0 form of formatting codes: line height, margins, line spacing,
// justification, fonts and the plain left tab have one; every other kind
// fails with a fixed text.
#pragma once

#include <expected>

#include "base/bytes.hpp"
#include "document/formatting/format_code.hpp"
#include "document/wp5/file/wp_file_error.hpp"
#include "document/wp6/prefix/wp6_resources.hpp"

namespace vt {

// The bytes of one or two WP 6.0 functions for the code; a font change adds
// its descriptor to the table unless an equal one is there.
std::expected<Bytes, WpFileError> convert_format_code_wp6(const FormatCode& code, Wp6Resources& table);

}  // namespace vt
