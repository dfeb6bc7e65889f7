// The no-op round trip of a WP file: its bytes rebuilt three ways without
// any edit, each compared with the bytes read.
#pragma once

#include <expected>
#include <string>

#include "base/bytes.hpp"

namespace vt {

// In order, the first failure deciding: the header check; the raw file
// written back; the decoded elements encoded again against the document
// area (WP 5.x only); the complete native save against the whole file.
// Gives nothing on success, else the failure's text.
std::expected<void, std::string> verify_roundtrip_bytes(const Bytes& bytes);

}  // namespace vt
