/*
 * Carries imported originals through a save and the next open of a WP 5.1 file. On saving, a
 * packet is built from the pictures and the prefix is rewritten if that packet differs from the
 * one present. On opening, the packet is found through the prefix index, checked from end to end
 * and turned into one slot per native picture. A slot's original is then imported and joined to
 * the picture read from the file. Both directions depend on counting pictures in the same order
 * and on fingerprinting the same WPG 1 bytes.
 */
#include "document/originals_packet/original_image_packet.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

#include "document/wp5/prefix/prefix_packet.hpp"
#include "document/wp5/prefix/rewrite_prefix.hpp"
#include "media/graphic/image_import.hpp"
#include "media/graphic/originals/fingerprint.hpp"

namespace vt {
namespace {

constexpr std::uint8_t kMagic[4] = {'V', 'T', 'O', 'B'};
constexpr std::uint8_t kWpgSignature[4] = {0xFF, 0x57, 0x50, 0x43};

bool has_wpg_signature(ByteView bytes) {
    return bytes.size() >= 4 && std::equal(bytes.begin(), bytes.begin() + 4, std::begin(kWpgSignature));
}

// Looks at byte 10 alone, so its callers test the signature as well.
bool is_wpg2(ByteView bytes) { return bytes.size() >= 11 && bytes[10] == 2; }

// The lengths are compared too, so a stored view that is not as long as the computed fingerprint
// does not match.
bool same_fingerprint(ByteView data, ByteView stored) {
    const auto computed = fingerprint_bytes(fingerprint_128(data));
    return std::equal(computed.begin(), computed.end(), stored.begin(), stored.end());
}

void append_fingerprint(Bytes& out, ByteView data) {
    const auto stored = fingerprint_bytes(fingerprint_128(data));
    out.insert(out.end(), stored.begin(), stored.end());
}

// The bytes of a type-22100 entry: the reader takes the first entry (none
// when that one lies outside the file), the writer the first that lies inside.
std::optional<ByteView> packet_bytes(const WpFile& file, bool skip_outside) {
    for (const PrefixIndexEntry& entry : file.index.entries) {
        if (entry.packet_type != kOriginalImagePacket) continue;
        // The sum is checked because offset and length come from the file: a wrapped 32-bit end
        // could look as if it lay inside.
        const auto end = checked_add<std::uint32_t>(entry.offset, entry.length);
        if (!end || *end > file.bytes.size()) {
            if (skip_outside) continue;
            return std::nullopt;
        }
        // This is a view into the file's bytes, not a copy, so it must not outlive them.
        return ByteView(file.bytes).subspan(entry.offset, entry.length);
    }
    return std::nullopt;
}

}  // namespace

IoResult<OriginalImageSlots> parse_original_image_packet(ByteView packet, std::span<const NativePicture> natives) {
    OriginalImageSlots slots(natives.size());
    const auto fail = [](const char* message) { return std::unexpected(IoError::invalid_data(message)); };
    // The size test comes first because the reads at offsets 4 and 8 need the full 12-byte header.
    if (packet.size() < 12 || packet.size() > kMaxOriginalImagePacket ||
        !std::equal(packet.begin(), packet.begin() + 4, std::begin(kMagic)) ||
        get_u32le(packet.data() + 4) != kOriginalImagePacketVersion) {
        return fail("Invalid VTOB original-image packet");
    }
    const std::uint32_t count = get_u32le(packet.data() + 8);
    if (count > kMaxOriginalImages) return fail("Too many original images");

    // The packet is at most 128 MiB, so positions below stay far from overflow.
    std::size_t p = 12;
    // At the top of each round p is at most the packet size, so the subtractions below cannot
    // wrap. An entry with a 100-byte original moves p from 12 to 152.
    for (std::uint32_t n = 0; n < count; ++n) {
        if (packet.size() - p < 8) return fail("Truncated original-image header");
        const std::uint32_t index = get_u32le(packet.data() + p);
        const std::uint32_t length = get_u32le(packet.data() + p + 4);
        if (packet.size() - p < kOriginalImageEntryHeader) return fail("Truncated image fingerprint");
        if (length > kMaxOriginalImageLength) return fail("Original image exceeds resource budget");
        // Subtracting the header that is known to fit, instead of adding the length to p, keeps
        // the comparison free of overflow.
        if (packet.size() - p - kOriginalImageEntryHeader < length) return fail("Truncated original image");
        const ByteView native_print = packet.subspan(p + 8, 16);
        const ByteView original_print = packet.subspan(p + 24, 16);
        const ByteView original = packet.subspan(p + kOriginalImageEntryHeader, length);
        // This is checked before the binding, so a damaged original fails the whole packet even if
        // its entry would have been left out.
        if (!same_fingerprint(original, original_print)) return fail("Original image checksum mismatch");
        // An index out of range, an empty native picture or a changed one leaves the slot null and
        // the entry is passed over without an error.
        if (index < natives.size() && natives[index] && same_fingerprint(*natives[index], native_print)) {
            if (slots[index]) return fail("Duplicate original-image binding");
            // The slot gets its own copy, so it stays valid after the packet's bytes are gone.
            slots[index] = std::make_shared<const Bytes>(original.begin(), original.end());
        }
        p += kOriginalImageEntryHeader + length;
    }
    if (p != packet.size()) return fail("Trailing original-image data");
    return slots;
}

IoResult<OriginalImageSlots> read_original_images(const WpFile& file, std::span<const NativePicture> natives) {
    const auto packet = packet_bytes(file, false);
    // A file without a usable packet is no error: the result still has one null slot per native
    // picture.
    if (!packet) return OriginalImageSlots(natives.size());
    return parse_original_image_packet(*packet, natives);
}

bool needs_original_entry(ByteView picture) { return !has_wpg_signature(picture) || is_wpg2(picture); }

std::expected<Bytes, WpFileError> build_original_image_packet(std::span<const OriginalImage> pictures) {
    // The count goes into the header ahead of the entries, so it must use the same test as the
    // loop below.
    const auto needed =
        static_cast<std::uint32_t>(std::count_if(pictures.begin(), pictures.end(), [](const OriginalImage& picture) {
            return needs_original_entry(picture.view());
        }));
    // Held to the reader's own limits: a packet the reader refuses would
    // lose every original on the next open.
    if (needed > kMaxOriginalImages) {
        return std::unexpected(WpFileError::prefix_rewrite("original image budget exceeded"));
    }
    Bytes packet(std::begin(kMagic), std::end(kMagic));
    put_u32le(packet, kOriginalImagePacketVersion);
    put_u32le(packet, needed);
    // The index counts pictures without an entry too: for a PNG, a WPG 1 and a JPEG the header
    // says 2 entries, with indexes 0 and 2.
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const OriginalImage& picture = pictures[i];
        const ByteView original = picture.view();
        if (!needs_original_entry(original)) continue;
        // Checked before the conversion, so an oversized original is refused without that work,
        // and the length fits the 32-bit field.
        if (original.size() > kMaxOriginalImageLength ||
            packet.size() + kOriginalImageEntryHeader + original.size() > kMaxOriginalImagePacket) {
            return std::unexpected(WpFileError::prefix_rewrite("original image budget exceeded"));
        }
        // One picture that cannot be converted fails the whole packet: without its WPG 1 bytes
        // there is no fingerprint to bind the entry by.
        const auto wpg1 = original_wpg1_bytes(picture);
        if (!wpg1 || !*wpg1)
            return std::unexpected(WpFileError::prefix_rewrite("cannot convert original image to WPG"));
        put_u32le(packet, static_cast<std::uint32_t>(i));
        put_u32le(packet, static_cast<std::uint32_t>(original.size()));
        // The native picture's fingerprint comes first, as the reader expects it at offset 8 of
        // the entry and the original's at 24.
        append_fingerprint(packet, **wpg1);
        append_fingerprint(packet, original);
        packet.insert(packet.end(), original.begin(), original.end());
    }
    return packet;
}

std::expected<WpFile, WpFileError> write_original_images(WpFile file, std::span<const OriginalImage> pictures,
                                                         bool strip) {
    // This view points into `file`, so the file must not be moved or changed before the comparison
    // below.
    const auto existing = packet_bytes(file, true);
    const std::uint16_t remove[] = {kOriginalImagePacket};
    if (strip) {
        if (!existing) return file;
        return rewrite_prefix(file, {}, remove);
    }
    const bool any_needed = std::any_of(pictures.begin(), pictures.end(), [](const OriginalImage& picture) {
        return needs_original_entry(picture.view());
    });
    if (!any_needed && !existing) return file;

    auto packet = build_original_image_packet(pictures);
    if (!packet) return std::unexpected(packet.error());
    // An identical packet leaves the file as it is, without a prefix rewrite.
    if (existing && std::equal(existing->begin(), existing->end(), packet->begin(), packet->end())) return file;
    if (any_needed) {
        const PrefixPacket put[] = {PrefixPacket{kOriginalImagePacket, std::move(*packet)}};
        return rewrite_prefix(file, put, {});
    }
    // No picture needs an entry here, so the packet built above is a bare 12-byte header; it is
    // dropped and the old packet removed.
    return rewrite_prefix(file, {}, remove);
}

IoResult<OriginalImage> original_image_for_graphic(const OriginalImage& picture, ByteView original) {
    auto image = import_image(original);
    if (!image) return std::unexpected(image.error());
    const ByteView imported = image->view();
    // Such a picture needs no entry, since it is its own native picture, so it cannot be a
    // retained original.
    if (has_wpg_signature(imported) && !is_wpg2(imported)) {
        return std::unexpected(IoError::invalid_data("Expected an original PNG/JPEG or WPG2 object"));
    }
    // The size first: a new size starts fresh rendition cells, and the
    // picture's own bytes already carry this size.
    image->set_display_size(picture.display_width(), picture.display_height());
    const ByteView own = picture.view();
    if (own.size() > 10 && own[10] == 2) {
        image->offer_wpg2_rendition(picture.bytes());
    } else {
        image->offer_wpg1_rendition(picture.bytes());
    }
    return image;
}

}  // namespace vt
