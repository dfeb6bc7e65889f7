// Reading a WP 6.0 file into a Document. Every item of the document area
// becomes exactly one element with origin 1 keeping the item's bytes (an
// original-image reference and the box after it become one picture); what
// the program does not understand stays a Code element, labelled
// "WP6 {code}:{subgroup}", which the WP 6.0 writer puts back verbatim.
// Characters, breaks and attributes become their elements, formatting
// functions WP 5.1 formatting codes, boxes of the program's style pictures.
#pragma once

#include <expected>

#include "document/model/document.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "document/wp5/file/wp_file_error.hpp"

namespace vt {

// Fails, in this order, for a file that is not a WP 6.0 document (product
// type 1, file type 10, major version 2), an encrypted one, an unreadable
// prefix table, a document offset past the end, and any malformed item or
// undo-history item (0xF1) in the document area.
std::expected<Document, WpFileError> read_wp6_document(const WpFile& file);

// The check before a WP 6.0 document is converted to WP 5.1: the prefix
// table reads and holds only packets whose meaning the program knows.
std::expected<void, WpFileError> check_wp6_metadata_for_wp5(const WpFile& file);

}  // namespace vt
