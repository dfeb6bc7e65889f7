/*
 * Converts between the native graphics packet and a list of separately held pictures. The reader
 * finds the packet through the prefix index and walks the size table and the picture data in step;
 * the writer lays out the same count, table and data. Both apply the same limits, so what the
 * writer accepts stays within the reader's budget.
 */
#include "document/wp5/native_graphics/native_graphics.hpp"

#include "document/wp5/prefix/prefix_packet.hpp"

namespace vt {

namespace {

constexpr const char* kBudget = "Native graphics exceed resource budget";

// Position of the first picture's bytes: after the count and the size table.
std::uint64_t table_end(std::uint64_t count) { return 2 + 4 * count; }

}  // namespace

// The entry's listed length is not used: the packet's end is the document offset. Each picture is
// copied into a buffer of its own, so the result does not depend on `file` staying alive.
IoResult<std::vector<NativePicture>> read_native_graphics(const WpFile& file) {
    const PrefixIndexEntry* entry = nullptr;
    for (const auto& e : file.index.entries) {
        if (e.packet_type == kNativeGraphicsPacket) {
            entry = &e;
            break;
        }
    }
    if (!entry) return std::vector<NativePicture>{};
    // Both bounds are needed before the `subspan` below: the first keeps the length subtraction
    // from wrapping, the second keeps the packet inside the stored bytes.
    if (file.document_offset < entry->offset || file.document_offset > file.bytes.size()) {
        return std::unexpected(IoError::invalid_data("Invalid graphic prefix"));
    }
    const ByteView packet = ByteView(file.bytes).subspan(entry->offset, file.document_offset - entry->offset);
    if (packet.size() < 2) return std::unexpected(IoError::invalid_data("Truncated WPG"));
    const std::uint16_t count = get_u16le(packet.data());
    if (count > kMaxNativePictures) return std::unexpected(IoError::invalid_data("Too many native graphics"));

    std::vector<NativePicture> pictures;
    pictures.reserve(count);
    // `data` is the running position of the next picture. With two pictures of 5 and 7 bytes the
    // table ends at 2 + 4 * 2 = 10, so they occupy 10 to 14 and 15 to 21, and the packet needs at
    // least 22 bytes.
    std::uint64_t data = table_end(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t size_at = 2 + 4 * i;
        if (size_at + 4 > packet.size()) return std::unexpected(IoError::invalid_data("Truncated graphic index"));
        const std::uint64_t size = get_u32le(packet.data() + size_at);
        // Sizes are checked before any copy, so a large declared size allocates nothing. The sums
        // are 64-bit and cannot wrap for 32-bit sizes.
        if (size > kMaxNativePictureSize || data + size > kMaxNativeGraphicsSize) {
            return std::unexpected(IoError::invalid_data(kBudget));
        }
        if (data + size > packet.size()) return std::unexpected(IoError::invalid_data("Truncated native graphic"));
        const auto first = packet.begin() + static_cast<std::ptrdiff_t>(data);
        pictures.push_back(std::make_shared<const Bytes>(first, first + static_cast<std::ptrdiff_t>(size)));
        data += size;
    }
    return pictures;
}

// A null picture is written as size 0 with no data, which keeps the later pictures at their
// positions in the list. It reads back as an empty buffer, not as null.
IoResult<Bytes> write_native_graphics(const std::vector<NativePicture>& pictures) {
    if (pictures.size() > kMaxNativePictures) return std::unexpected(IoError::invalid_data(kBudget));
    // The same bound as the reader's: every picture within 16 MiB, and the
    // count, the size table and the pictures within 128 MiB.
    std::uint64_t total = table_end(pictures.size());
    // The whole list is measured first, so nothing is built for a refused list and the narrowing
    // casts below lose no bits.
    for (const auto& picture : pictures) {
        const std::uint64_t size = picture ? picture->size() : 0;
        if (size > kMaxNativePictureSize) return std::unexpected(IoError::invalid_data(kBudget));
        total += size;
        if (total > kMaxNativeGraphicsSize) return std::unexpected(IoError::invalid_data(kBudget));
    }
    Bytes out;
    out.reserve(total);
    put_u16le(out, static_cast<std::uint16_t>(pictures.size()));
    for (const auto& picture : pictures) put_u32le(out, static_cast<std::uint32_t>(picture ? picture->size() : 0));
    for (const auto& picture : pictures) {
        if (picture) out.insert(out.end(), picture->begin(), picture->end());
    }
    return out;
}

}  // namespace vt
