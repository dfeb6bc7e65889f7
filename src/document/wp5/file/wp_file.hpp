// A WP document file held byte for byte: the whole file as read, its parsed
// header fields and its prefix index. Everything the program does not edit is
// written back from the stored bytes, so an unchanged file saves unchanged.
//
// Header (16 bytes, little-endian): magic FF 57 50 43, document offset (u32),
// product type, file type, major version (0 = WP 5.x, 2 = WP 6.x), minor
// version, encryption key (u16, 0 = none), reserved word (u16). The prefix
// lies between byte 16 and the document offset; the document area (the code
// stream) runs from the document offset to the end of the file.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <vector>

#include "base/bytes.hpp"
#include "document/wp5/file/file_bytes.hpp"
#include "document/wp5/file/wp5_header_error.hpp"
#include "document/wp5/file/wp_file_error.hpp"
#include "document/wp5/prefix/prefix_index.hpp"
#include "document/wp5/stream/code_token.hpp"

namespace vt {

struct WpFile {
    // The walked prefix index; empty for files whose major version is not 0.
    PrefixIndex index;
    // The whole file as read, shared with the document decoded from it.
    FileBytes bytes;
    // Stands in for the document area once a save has encoded new codes;
    // shared, like the bytes, by the copies of the file (a recovery
    // snapshot's, the next save's).
    std::optional<FileBytes> replacement;
    // Header fields, read once when the value is built; not kept in step with
    // `bytes`.
    std::uint32_t document_offset = 0;
    std::uint16_t encryption_key = 0;
    std::uint16_t reserved_word = 0;
    std::uint8_t product_type = 0;
    std::uint8_t file_type = 0;
    std::uint8_t major_version = 0;
    std::uint8_t minor_version = 0;

    friend bool operator==(const WpFile&, const WpFile&) = default;
};

// Checks the size and the magic only; the other header fields are taken as
// they are, and a document offset past the end still parses.
std::expected<WpFile, Wp5HeaderError> parse_wp_file(Bytes bytes);
// The same for bytes already shared, which the file then shares too.
std::expected<WpFile, Wp5HeaderError> parse_wp_file(FileBytes bytes);

// Where a WP 6.x file's prefix index begins: the reserved word, or byte 16,
// right after the header, where the word is below 16 (older files leave it
// 0 and begin the index there).
std::uint32_t wp6_index_offset(const WpFile& file);

// The current document area: the replacement when set, else the stored bytes
// from the document offset on.
std::expected<Bytes, WpFileError> document_area(const WpFile& file);
// The same without a copy: a view into the file, valid while it is unchanged.
std::expected<ByteView, WpFileError> document_area_view(const WpFile& file);

// The tokens of the document area; WP 6.x files are refused.
std::expected<std::vector<CodeToken>, WpFileError> document_tokens(const WpFile& file);

// Keeps `area` as the new document area. Fails, leaving the file unchanged,
// when the document offset lies past the end of the file.
std::expected<void, WpFileError> set_document_area(WpFile& file, Bytes area);

// The file as it now stands: the stored bytes, or the stored prefix followed
// by the replacement area (for WP 6.x with the file-size word updated).
Bytes wp_file_bytes(const WpFile& file);
// The same, reusing the file's own buffer (already in memory, and as long as
// the file) instead of building a new one.
Bytes wp_file_bytes(WpFile&& file);

// The same as the stretches already in memory that it is made of, one after
// another (the stored bytes, or the stored prefix and the replacement), to
// write it without building it; none for a WP 6.x file with a replacement,
// whose header changes. Valid while the file is unchanged.
std::optional<std::vector<ByteView>> wp_file_stretches(const WpFile& file);

// Whether wp_file_bytes(file) would equal `bytes`, without building it.
bool same_file_bytes(const WpFile& file, ByteView bytes);

}  // namespace vt
