// The initial codes of a WP 5.1 file: the formatting codes of the prefix
// packet of type 3, in force from the start of the document.
#pragma once

#include <span>
#include <vector>

#include "document/formatting/catalog_font.hpp"
#include "document/formatting/format_code.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "document/wp5/prefix/prefix_packet.hpp"

namespace vt {

// The formatting codes of the first initial-codes packet in index order;
// empty when there is none or it does not lie within the file. Other codes
// of the packet are left out.
std::vector<FormatCode> decode_initial_codes(std::span<const CatalogFont> fonts, const WpFile& file);

}  // namespace vt
