/*
 * Walks the prefix index to the first initial-codes packet, cuts its bytes into tokens and decodes
 * them with the help of the font list.
 */
#include "document/formatting/initial_codes.hpp"

#include "document/formatting/format_decode.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"

namespace vt {

std::vector<FormatCode> decode_initial_codes(std::span<const CatalogFont> fonts, const WpFile& file) {
    std::vector<FormatCode> codes;
    for (const PrefixIndexEntry& entry : file.index.entries) {
        if (entry.packet_type != kInitialCodesPacket) continue;
        // Both fields are read from the file, so an unchecked 32-bit sum could wrap: 0xFFFFFFF0 +
        // 0x20 would give 0x10.
        auto end = checked_add<std::uint32_t>(entry.offset, entry.length);
        if (!end || *end > file.bytes.size()) return codes;
        ByteView packet = ByteView(file.bytes).subspan(entry.offset, entry.length);
        for (const CodeToken& token : tokenize_codes(packet))
            if (auto code = decode_format_code(fonts, token)) codes.push_back(std::move(*code));
        return codes;
    }
    return codes;
}

}  // namespace vt
