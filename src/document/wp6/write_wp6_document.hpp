// Writing a Document as a complete WP 6.0 file.
//
// A document read from a WP 6.0 file keeps that file's prefix resources and
// writes every unchanged item back verbatim, so an unedited WP 6.0 file
// saves byte for byte; any other document gets a default prefix, the
// document prologue and its initial codes, and every element is encoded.
// Elements with no WP 6.0 form fail the save with their index.
#pragma once

#include <cstddef>
#include <expected>

#include "document/model/document.hpp"
#include "document/wp5/encode/save_error.hpp"
#include "document/wp5/encode/save_policy.hpp"
#include "document/wp5/file/wp_file.hpp"

namespace vt {

// The new file. `source` is the file the document was loaded with; its
// major version (2 for WP 6.x) decides between the two cases. It is taken
// by value, so that a caller done with it can hand it over instead of
// having it copied.
std::expected<WpFile, SaveError> write_wp6_document(const Document& document, WpFile source, SavePolicy policy);

// The same for a recovery snapshot (Unicode and originals allowed), where
// the elements WP 6.0 has no form for are kept in their WP 5.1 form
// ("document/wp6/wp6_kept_element.hpp"); those that would not read back
// as they are still fail.
std::expected<WpFile, SaveError> write_wp6_recovery_snapshot(const Document& document, WpFile source);

// The `Conversion` error of an element that has no WP 6.0 form.
SaveError wp6_no_conversion_error(std::size_t index);

}  // namespace vt
