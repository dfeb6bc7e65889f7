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
// or socket, exactly the size it had when opened), once; a WP name's file
// that is plainly no WP file is refused from its first bytes, before the
// rest is read. A failure keeps its
// cause, and its message() is that cause's text alone: the system's read
// error unchanged; "{path}: not a regular file" and "{path}: file changed
// size while it was read" (the path display-safe); for a Markdown name, text that is not UTF-8; for
// a WP name, the header check's and the decoder's refusals.
//
// Before a document is decoded, what it would cost (export/open/open_cost)
// is held against the memory there is (base/memory_room): a file that would
// cost more is refused with kind TooLarge, read no further than it takes to
// tell; memory running out while it is read or decoded fails with kind
// OutOfMemory. Both name the file and its size.
std::expected<LoadedDocument, OpenError> open_document(const std::filesystem::path& path);

// The read of open_document alone, with its checks and refusals (the
// system's errors and "not a regular file" without the path), the cost judged for a Markdown or a WP file as
// `markdown` says: for a reader that needs the file's bytes as they are.
std::expected<Bytes, OpenError> read_document_bytes(const std::filesystem::path& path, bool markdown);

// open_document for a file the caller has opened (through checks of its
// own) at offset 0: `path` names it in messages and decides the reader.
std::expected<LoadedDocument, OpenError> open_document_file(const std::filesystem::path& path, int fd);

// The same for bytes the caller has read (through checks of its own): the
// path's name decides the reader, and the cost is judged before decoding.
std::expected<LoadedDocument, OpenError> open_document_bytes(const std::filesystem::path& path, Bytes bytes);

}  // namespace vt
