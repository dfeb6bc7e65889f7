// Building the WP file of a save: the prefix font catalogue, the native
// graphics packet and the original-image packet are updated only where they
// changed, the elements are encoded and put in as the new document area.
// Saving a decoded, unchanged WP 5.1 document gives back the file it came
// from byte for byte.
#pragma once

#include <expected>

#include "document/model/document.hpp"
#include "document/wp5/encode/save_error.hpp"
#include "document/wp5/encode/save_policy.hpp"
#include "document/wp5/file/wp_file.hpp"

namespace vt {

// The new file for `document` saved in the format of `file`. The document
// is not changed; the file is taken by value, so that a caller done with it
// can hand it over instead of having it copied. A file whose document offset lies inside the 16-byte
// header saves only when the header bytes stay as they are.
std::expected<WpFile, SaveError> encode_for_save(const Document& document, WpFile file, SavePolicy policy);

// The new file for `document` in the target format, converting between
// WP 5.1 and WP 6.0 where needed.
std::expected<WpFile, SaveError> save_as_format(const Document& document, const WpFile& file, SaveTarget target,
                                                SavePolicy policy);

}  // namespace vt
