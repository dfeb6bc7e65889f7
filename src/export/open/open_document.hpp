// Opening a document by path. The file name alone decides the reader: a
// Markdown name is read as UTF-8 text and imported onto the blank WP 5.1
// file, any other name is read as a WP file and decoded. The file is read
// once, whole; nothing is written and nothing survives a failed open.
#pragma once

#include <expected>
#include <filesystem>

#include "export/open/loaded_document.hpp"
#include "export/open/open_error.hpp"

namespace vt {

// The file is read as a regular file (read_regular_file: no FIFO, device
// or socket, exactly the size it had when opened). A failure keeps its
// cause, and its message() is that cause's text alone: the system's read
// error unchanged; "{path}: not a regular file", "{path}: file is too large
// to read into memory" and "{path}: file changed size while it was read"
// (the path display-safe); for a Markdown name, text that is not UTF-8; for
// a WP name, the header check's and the decoder's refusals.
std::expected<LoadedDocument, OpenError> open_document(const std::filesystem::path& path);

// The same for bytes the caller has read (through checks of its own): the
// path's name decides the reader.
std::expected<LoadedDocument, OpenError> open_document_bytes(const std::filesystem::path& path, Bytes bytes);

}  // namespace vt
