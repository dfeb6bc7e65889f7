// A probe document as the bytes of a WP 5.1 file.
#pragma once

#include <expected>

#include "base/bytes.hpp"
#include "document/model/document.hpp"
#include "document/wp5/encode/save_error.hpp"

namespace vt {

// The document encoded onto the built-in blank WP 5.1 file, extension
// records allowed, as a save would write it.
std::expected<Bytes, SaveError> probe_file_bytes(const Document& document);

}  // namespace vt
