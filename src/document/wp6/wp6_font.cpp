/*
 * Looks a PID up in the resource table, checks the packet it finds, extracts the name and passes
 * it with the size to font_change_code; a packet that fails a check gives no code.
 */
#include "document/wp6/wp6_font.hpp"

#include <string>

#include "document/formatting/format_builders.hpp"
#include "document/wp6/wp6_vocabulary.hpp"

namespace vt {

namespace {

constexpr std::size_t kNameLengthAt = 22;
constexpr std::size_t kNameAt = 24;

}  // namespace

std::optional<FormatCode> read_wp6_font(const Wp6Resources& table, std::uint16_t pid, std::uint16_t size) {
    const Wp6Resource* descriptor = table.find(pid);
    // Requiring 24 bytes keeps the two-byte length read at offset 22 in bounds.
    if (!descriptor || descriptor->packet_type != wp6::kFontDescriptorPacket || descriptor->data.size() < kNameAt) {
        return std::nullopt;
    }
    const ByteView data(descriptor->data);
    const std::size_t length = get_u16le(&data[kNameLengthAt]);
    std::string name;
    if (length == 0) {
        name = "Courier";
    } else {
        // A length of 8 needs a packet of at least 32 bytes. An odd length would let the last
        // two-byte read run past the checked end.
        if (length % 2 != 0 || kNameAt + length > data.size()) return std::nullopt;
        for (std::size_t at = kNameAt; at < kNameAt + length; at += 2) {
            const std::uint16_t unit = get_u16le(&data[at]);
            if (unit == 0) break;
            if (unit < 0x20 || unit > 0x7E) return std::nullopt;
            name.push_back(static_cast<char>(unit));
        }
    }
    return font_change_code(name, size);
}

}  // namespace vt
