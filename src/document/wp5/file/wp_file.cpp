/*
 * Parses a WP file into header fields, prefix index and shared bytes, and gives it back as one
 * buffer, as stretches or as a comparison. An edit never touches the stored bytes:
 * `set_document_area` puts the new area in `replacement`, which from then on takes precedence over
 * the stored area. Output is then the stored bytes up to the document offset followed by the
 * replacement. WP 6.x files with a replacement take a path of their own, because a size word in
 * their header may have to change.
 */
#include "document/wp5/file/wp_file.hpp"

#include <algorithm>

#include "base/huge_pages.hpp"
#include "document/wp5/file/disk_bytes.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"

namespace vt {

namespace {

constexpr std::uint8_t kMagic[4] = {0xFF, 0x57, 0x50, 0x43};
// The WP 6.x header's file-length word, where the index does not begin
// before its end.
constexpr std::size_t kWp6LengthWordAt = 20;
constexpr std::size_t kWp6LengthWordEnd = 24;

// An offset equal to the file size is not past the end; the area is then empty.
bool offset_past_end(const WpFile& file) { return file.bytes.size() < file.document_offset; }

}  // namespace

std::expected<WpFile, Wp5HeaderError> parse_wp_file(Bytes bytes) { return parse_wp_file(FileBytes(std::move(bytes))); }

std::expected<WpFile, Wp5HeaderError> parse_wp_file(FileBytes bytes) {
    // The size check comes first, since the magic test and the field reads below reach up to byte
    // 15 unchecked.
    if (bytes.size() < kWpHeaderSize) return std::unexpected(Wp5HeaderError::too_short(bytes.size()));
    if (!std::equal(std::begin(kMagic), std::end(kMagic), bytes.begin())) {
        return std::unexpected(Wp5HeaderError::bad_magic({bytes[0], bytes[1], bytes[2], bytes[3]}));
    }
    WpFile file;
    file.document_offset = get_u32le(&bytes[4]);
    file.product_type = bytes[8];
    file.file_type = bytes[9];
    file.major_version = bytes[10];
    file.minor_version = bytes[11];
    file.encryption_key = get_u16le(&bytes[12]);
    file.reserved_word = get_u16le(&bytes[14]);
    // Must run before the move below, which leaves `bytes` without a buffer to view. The document
    // offset is passed on unchecked; the index parser limits itself to the smaller of it and the
    // file size.
    if (file.major_version == 0) file.index = parse_prefix_index(bytes.view(), file.document_offset);
    file.bytes = std::move(bytes);
    return file;
}

// A reserved word of 0 gives 16, while a word of 512 gives 512.
std::uint32_t wp6_index_offset(const WpFile& file) {
    return file.reserved_word < kWpHeaderSize ? static_cast<std::uint32_t>(kWpHeaderSize) : file.reserved_word;
}

std::expected<Bytes, WpFileError> document_area(const WpFile& file) {
    auto area = document_area_view(file);
    if (!area) return std::unexpected(area.error());
    return Bytes(area->begin(), area->end());
}

std::expected<ByteView, WpFileError> document_area_view(const WpFile& file) {
    // The replacement is returned without an offset check, as it does not depend on where the
    // stored area begins.
    if (file.replacement) return file.replacement->view();
    if (offset_past_end(file)) {
        return std::unexpected(WpFileError::invalid_document_offset(file.document_offset, file.bytes.size()));
    }
    return ByteView(file.bytes).subspan(file.document_offset);
}

std::expected<std::vector<CodeToken>, WpFileError> document_tokens(const WpFile& file) {
    // Tested before the replacement, so a WP 6.x file is refused even after a new area has been
    // set.
    if (file.major_version != 0) {
        return std::unexpected(WpFileError::unsupported("WP 6.0 requires its own document-code parser"));
    }
    if (file.replacement) return tokenize_codes(file.replacement->view());
    if (offset_past_end(file)) {
        return std::unexpected(WpFileError::invalid_document_offset(file.document_offset, file.bytes.size()));
    }
    return tokenize_codes(ByteView(file.bytes).subspan(file.document_offset));
}

std::expected<void, WpFileError> set_document_area(WpFile& file, Bytes area) {
    // Checked before anything is assigned, so a failure keeps an earlier replacement too. Success
    // drops that earlier replacement and leaves the stored bytes and the document offset as they
    // were.
    if (offset_past_end(file)) {
        return std::unexpected(WpFileError::invalid_document_offset(file.document_offset, file.bytes.size()));
    }
    file.replacement = std::move(area);
    return {};
}

Bytes wp_file_bytes(const WpFile& file) {
    if (!file.replacement) return Bytes(file.bytes.begin(), file.bytes.end());
    // The offset is clamped because a file whose offset lies past its end still parses; without
    // this the prefix copy would run beyond the buffer.
    const std::size_t kept = std::min<std::size_t>(file.bytes.size(), file.document_offset);
    Bytes out;
    reserve_large(out, kept + file.replacement->size());
    out.insert(out.end(), file.bytes.begin(), file.bytes.begin() + static_cast<std::ptrdiff_t>(kept));
    out.insert(out.end(), file.replacement->begin(), file.replacement->end());
    // The word is written only when the output reaches byte 24 and the index starts there or
    // later. With an index at 512, bytes 20 to 23 receive the new total size; with one at 16 they
    // are left alone.
    if (file.major_version == 2 && out.size() >= kWp6LengthWordEnd && wp6_index_offset(file) >= kWp6LengthWordEnd) {
        // The file-size word of the WP 6.x header; a file whose index begins
        // at byte 16 has none (those bytes belong to the index).
        set_u32le(&out[kWp6LengthWordAt], static_cast<std::uint32_t>(out.size()));
    }
    return out;
}

Bytes wp_file_bytes(WpFile&& file) {
    if (!file.replacement) return std::move(file.bytes).take();
    // A buffer the document still shares gives only its prefix.
    if (file.major_version == 2 || !file.bytes.sole_holder()) return wp_file_bytes(static_cast<const WpFile&>(file));
    // Here the buffer has one holder, so it is moved out, cut to the prefix and extended. For a
    // 1000-byte file with offset 300 and a 50-byte replacement, the result is 300 + 50 = 350
    // bytes.
    Bytes out = std::move(file.bytes).take();
    out.resize(std::min<std::size_t>(out.size(), file.document_offset));
    out.insert(out.end(), file.replacement->begin(), file.replacement->end());
    return out;
}

std::optional<std::vector<ByteView>> wp_file_stretches(const WpFile& file) {
    // The views point into the file's own buffers, which outlive the value.
    const std::optional<DiskBytes> disk = wp_file_disk_bytes(file);
    if (!disk) return std::nullopt;
    return disk->stretches();
}

bool same_file_bytes(const WpFile& file, ByteView bytes) {
    if (!file.replacement) return std::ranges::equal(file.bytes.view(), bytes);
    // The size word may differ from the stored one, so the stored prefix cannot be compared
    // directly.
    if (file.major_version == 2) return std::ranges::equal(ByteView(wp_file_bytes(file)), bytes);
    const std::size_t kept = std::min<std::size_t>(file.bytes.size(), file.document_offset);
    // The length test must stay first: it guarantees that `bytes` holds the whole prefix and that
    // `subspan(kept)` is in range.
    return bytes.size() == kept + file.replacement->size() &&
           std::equal(file.bytes.begin(), file.bytes.begin() + static_cast<std::ptrdiff_t>(kept), bytes.begin()) &&
           std::ranges::equal(file.replacement->view(), bytes.subspan(kept));
}

}  // namespace vt
