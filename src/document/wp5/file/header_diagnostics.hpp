// Warnings about a WP header's fields, as the inspect command prints them.
// Prefix index warnings are kept in the index and not repeated here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "document/wp5/file/wp_file.hpp"

namespace vt {

// The header fields of `file` judged against a file of `file_len` bytes:
// a document offset inside the header or past the end, then a nonzero
// reserved word in a WP 5.x file.
std::vector<std::string> header_diagnostics(const WpFile& file, std::uint64_t file_len);

}  // namespace vt
