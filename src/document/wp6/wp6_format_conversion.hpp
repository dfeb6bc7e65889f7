// The WP 6.0 form of formatting codes: line height, margins, line spacing,
// justification, fonts and the plain left tab have one; every other kind
// fails with a fixed text.
#pragma once

#include <expected>

#include "base/bytes.hpp"
#include "document/formatting/format_code.hpp"
#include "document/formatting/format_state.hpp"
#include "document/wp5/file/wp_file_error.hpp"
#include "document/wp6/prefix/wp6_resources.hpp"

namespace vt {

// The bytes of one or two WP 6.0 functions for the code; a font change adds
// its descriptor to the table unless an equal one is there.
std::expected<Bytes, WpFileError> convert_format_code_wp6(const FormatCode& code, Wp6Resources& table);

// Whether a tab code is the plain left tab, which WP 6.0 writes as its tab
// function.
bool is_wp6_left_tab(const format_kind::TabAlign& tab);

// The position (1/1200 inch from the paper's left edge) of the stop a tab
// at `after` goes to: the first stop of the tab set right of it, else the
// next half inch from the left margin.
std::uint16_t wp6_tab_stop(const FormatState& format, std::uint32_t after);

}  // namespace vt
