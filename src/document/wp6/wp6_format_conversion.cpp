/*
 * Turns one formatting code into WP 6.0 function bytes by testing its kind against each form that
 * can be written, and works out where a tab lands. Single values go through word_function and
 * function to the shared encoder, and settings that WP 6.0 splits in two go through pair. Only
 * fonts touch the resource table, since their functions refer to a descriptor by PID. Encoder
 * faults become file errors on the way out, so callers see one error type.
 */
#include "document/wp6/wp6_format_conversion.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "document/wp6/prefix/wp6_font_descriptor.hpp"
#include "document/wp6/wp6_fault.hpp"
#include "document/wp6/wp6_function.hpp"
#include "document/wp6/wp6_vocabulary.hpp"

namespace vt {

namespace {

namespace fk = format_kind;

using Converted = std::expected<Bytes, WpFileError>;

Converted function(std::uint8_t code, std::uint8_t subgroup, std::span<const std::uint16_t> pids, ByteView data) {
    auto bytes = encode_wp6_function(code, subgroup, pids, data);
    if (!bytes) return std::unexpected(wp6_error(bytes.error()));
    return std::move(*bytes);
}

Converted word_function(std::uint8_t code, std::uint8_t subgroup, std::uint16_t value) {
    Bytes data;
    put_u16le(data, value);
    return function(code, subgroup, {}, data);
}

// Two functions, one after the other.
Converted pair(Converted first, Converted second) {
    // The first error wins, and no bytes of the other half are returned, so a half-written setting
    // never reaches the caller.
    if (!first) return first;
    if (!second) return second;
    first->insert(first->end(), second->begin(), second->end());
    return first;
}

// The descriptor is interned before the functions are built because both carry its PID. A table
// entry made here stays even if encoding then fails.
Converted font_functions(const fk::Font& font, Wp6Resources& table) {
    const std::string name = font.name.value_or("Courier");
    // The search is case-sensitive and matches anywhere in the name, so "Courier New" counts as
    // fixed pitch and "monospace" does not.
    const bool fixed_pitch = name.find("Mono") != std::string::npos || name.find("Courier") != std::string::npos;
    auto descriptor = wp6_font_descriptor(name, fixed_pitch);
    if (!descriptor) return std::unexpected(descriptor.error());
    auto pid = intern_wp6_resource(table, 0x00, wp6::kFontDescriptorPacket, std::move(*descriptor));
    if (!pid) return std::unexpected(pid.error());
    Bytes data;
    // The size stands in the first and last word because font_code reads the last for one subgroup
    // and the first for the other. The four words also make up the 8 bytes it requires.
    const std::uint16_t words[] = {font.size, 0, 0, font.size};
    append_u16_words(data, words);
    const std::uint16_t pids[] = {*pid};
    return pair(function(wp6::kFontChange, wp6::kFontSizeLastGroup, pids, data),
                function(wp6::kFontChange, wp6::kFontSizeFirstGroup, pids, data));
}

}  // namespace

std::expected<Bytes, WpFileError> convert_format_code_wp6(const FormatCode& code, Wp6Resources& table) {
    if (const auto* height = std::get_if<fk::LineHeight>(&code.kind)) {
        return word_function(wp6::kLineFormat, wp6::kLineHeightGroup, height->height);
    }
    if (const auto* margins = std::get_if<fk::LeftRightMargins>(&code.kind)) {
        return pair(word_function(wp6::kMarginLeftRight, 0, margins->left),
                    word_function(wp6::kMarginLeftRight, 1, margins->right));
    }
    if (const auto* spacing = std::get_if<fk::LineSpacing>(&code.kind)) {
        Bytes data;
        // Widens 8 fraction bits to 16: 0x0180 (1.5) becomes 0x00018000. line_code shifts it back.
        put_u32le(data, std::uint32_t{spacing->spacing} << 8);
        return function(wp6::kLineFormat, wp6::kLineSpacingGroup, {}, data);
    }
    if (const auto* margins = std::get_if<fk::TopBottomMargins>(&code.kind)) {
        return pair(word_function(wp6::kMarginTopBottom, 0, margins->top),
                    word_function(wp6::kMarginTopBottom, 1, margins->bottom));
    }
    if (const auto* justification = std::get_if<fk::Justification>(&code.kind)) {
        const std::uint8_t value = justification->justification.byte();
        // Values from 4 up are refused here, matching the range line_code accepts when reading.
        if (value >= 4) return std::unexpected(wp6_error(Wp6Fault::UnsupportedJustification));
        const std::uint8_t data[] = {value};
        return function(wp6::kLineFormat, wp6::kJustificationGroup, {}, data);
    }
    if (const auto* font = std::get_if<fk::Font>(&code.kind)) return font_functions(*font, table);
    if (const auto* tab = std::get_if<fk::TabAlign>(&code.kind)) {
        // Any other tab falls through to the NoFormatConversion error below.
        if (is_wp6_left_tab(*tab)) {
            return function(wp6::kTab, wp6::kTabGroup, {}, {});
        }
    }
    return std::unexpected(wp6_error(Wp6Fault::NoFormatConversion));
}

bool is_wp6_left_tab(const fk::TabAlign& tab) {
    return tab.align_type == 0 && tab.auto_ && !tab.right && !tab.bit4;
}

std::uint16_t wp6_tab_stop(const FormatState& format, std::uint32_t after) {
    constexpr std::uint32_t kHalfInch = 600;
    // The first match in list order is returned, so it is the nearest stop only when the tabs are
    // sorted by position. Stops at or left of the left margin are passed over.
    for (const TabStop& stop : format.tabs)
        if (stop.position > after && stop.position > format.left_margin) return stop.position;
    const std::uint32_t margin = format.left_margin;
    // The separate case for positions left of the margin keeps the unsigned subtraction from
    // wrapping. With a margin of 1200, 1500 gives 1800, and 1800 itself gives 2400, because a tab
    // must always move on.
    const std::uint32_t past = after < margin ? margin + kHalfInch : margin + ((after - margin) / kHalfInch + 1) * kHalfInch;
    // A margin near the 16-bit limit plus half an inch would wrap to a small position without this
    // cap.
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(past, 0xFFFF));
}

}  // namespace vt
