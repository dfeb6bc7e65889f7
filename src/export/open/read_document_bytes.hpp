// Reading a document file whole, once.
#pragma once

#include <filesystem>

#include "base/bytes.hpp"
#include "base/io_error.hpp"

namespace vt {

// The file's bytes, or the system's error unchanged (not found, permission
// denied, is a directory, ...).
IoResult<Bytes> read_document_bytes(const std::filesystem::path& path);

}  // namespace vt
