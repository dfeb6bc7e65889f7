/*
 * Checks a font name and lays out its descriptor packet, where the pitch changes just two fields.
 */
#include "document/wp6/prefix/wp6_font_descriptor.hpp"

#include <algorithm>
#include <initializer_list>

#include "document/wp6/wp6_fault.hpp"

namespace vt {

std::expected<Bytes, WpFileError> wp6_font_descriptor(std::string_view name, bool fixed_pitch) {
    const bool printable = std::ranges::all_of(name, [](char c) { return c >= 0x20 && c <= 0x7E; });
    // The empty name needs its own test, because all_of accepts an empty range.
    if (name.empty() || name.size() > kWp6FontNameMaxLength || !printable) {
        return std::unexpected(wp6_error(Wp6Fault::FontDescriptorName));
    }
    Bytes out;
    out.reserve(26 + 2 * name.size());
    for (const std::uint16_t word : std::initializer_list<std::uint16_t>{60, 7700, 5900, 2700, 0}) {
        put_u16le(out, word);
    }
    put_u16le(out, fixed_pitch ? 1 : 0);
    out.insert(out.end(), {0x01, 0x00, 0x70, 0x60, 0x00, static_cast<std::uint8_t>(fixed_pitch ? 0x25 : 0x24), 0x00,
                           0x00, 0x00, 0x10});
    // The length counts bytes, not characters, and includes the closing zero: a name of 7
    // characters gives 16.
    put_u16le(out, static_cast<std::uint16_t>(2 * name.size() + 2));
    for (const char c : name) put_u16le(out, static_cast<std::uint8_t>(c));
    put_u16le(out, 0);
    return out;
}

}  // namespace vt
