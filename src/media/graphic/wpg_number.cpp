/*
 * Converts between integers and the one-, three- and five-byte number forms. Reading picks the
 * form from the first byte and then the top bit of the next word; writing picks it by size.
 */
#include "media/graphic/wpg_number.hpp"

namespace vt {

std::optional<WpgNumber> parse_wpg_number(ByteView bytes, std::size_t position) {
    auto first = read_u8(bytes, position);
    if (!first) return std::nullopt;
    if (*first != 0xFF) return WpgNumber{*first, position + 1};
    auto word = read_u16le(bytes, position + 1);
    if (!word) return std::nullopt;
    // FF 2C 01 gives 0x012C, that is 300, with next three bytes on.
    if ((*word & 0x8000) == 0) return WpgNumber{*word, position + 3};
    auto low = read_u16le(bytes, position + 3);
    if (!low) return std::nullopt;
    // FF 01 80 00 00 gives 1 << 16, that is 65536.
    return WpgNumber{(static_cast<std::uint32_t>(*word & 0x7FFF) << 16) | *low, position + 5};
}

IoResult<WpgNumber> read_wpg_length(ByteView bytes, std::size_t position) {
    if (auto number = parse_wpg_number(bytes, position)) return *number;
    return std::unexpected(IoError::invalid_data("Truncated WPG2 record header"));
}

void write_wpg_length(Bytes& out, std::uint32_t number) {
    // 255 itself needs the longer form, because FF as first byte marks it.
    if (number < 0xFF) {
        out.push_back(static_cast<std::uint8_t>(number));
    } else if (number < 0x8000) {
        out.push_back(0xFF);
        put_u16le(out, static_cast<std::uint16_t>(number));
    } else {
        out.push_back(0xFF);
        put_u16le(out, static_cast<std::uint16_t>(0x8000 | (number >> 16)));
        put_u16le(out, static_cast<std::uint16_t>(number & 0xFFFF));
    }
}

}  // namespace vt
