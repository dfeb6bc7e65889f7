// The OSC 66 size steps the editor draws text with: whole-number scale,
// fractional scale and vertical alignment, one table entry for every size
// class, small-capital state and script position.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vt {

struct TextScale {
    std::uint8_t scale = 1;        // the "s" key: 1 or 2
    std::uint8_t numerator = 0;    // the "n" key; 0 with denominator 0 when there is no fraction
    std::uint8_t denominator = 0;  // the "d" key; otherwise 1 <= numerator < denominator <= 15
    std::uint8_t vertical = 1;     // the "v" key: 0 top (superscript), 1 bottom

    // The four fields in one word, the scale in the lowest byte.
    constexpr std::uint32_t packed() const {
        return std::uint32_t{scale} | (std::uint32_t{numerator} << 8) | (std::uint32_t{denominator} << 16) |
               (std::uint32_t{vertical} << 24);
    }
    friend bool operator==(const TextScale&, const TextScale&) = default;
};

inline constexpr std::uint8_t kVerticalTop = 0;
inline constexpr std::uint8_t kVerticalBottom = 1;

enum class SizeClass : std::uint8_t { Fine = 0, Small = 1, Normal = 2, Large = 3, VeryLarge = 4, ExtraLarge = 5 };
enum class ScriptPosition : std::uint8_t { None = 0, Superscript = 1, Subscript = 2 };

inline constexpr std::size_t kTextScaleCount = 36;
using TextScaleTable = std::array<TextScale, kTextScaleCount>;

// The entry of a size class, small-capital state and script position:
// size class * 6 + small capital * 3 + script.
constexpr std::size_t text_scale_index(SizeClass size, bool small_capital, ScriptPosition script) {
    return static_cast<std::size_t>(size) * 6 + (small_capital ? 3 : 0) + static_cast<std::size_t>(script);
}

// Computes the table: the size factor (0.6, 0.8, 1, 1.2, 1.5, 2), times 0.8
// for a small capital and 0.6 for either script, is split into the
// whole-number scale (2 from large on) and a target fraction, which becomes
// the nearest n/d with d from 2 to 15, the first of equally near fractions
// kept; a target of exactly 1 has no fraction.
TextScaleTable build_text_scale_table();

// The process-wide table, built on first use under a one-time guard and
// read-only afterwards.
const TextScaleTable& text_scale_table();

}  // namespace vt
