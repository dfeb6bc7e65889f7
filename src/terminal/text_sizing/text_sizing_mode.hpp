// The --text-sizing choice: OSC 66 sized text, chosen independently of the
// graphics backend.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vt {

enum class TextSizingMode : std::uint8_t { Auto = 0, On = 1, Off = 2 };

struct TextSizingModeName {
    TextSizingMode mode;
    std::string_view name;  // the word after --text-sizing
};

inline constexpr std::array<TextSizingModeName, 3> kTextSizingModeNames{{
    {TextSizingMode::Auto, "auto"},
    {TextSizingMode::On, "on"},
    {TextSizingMode::Off, "off"},
}};

// The word that selects the mode.
std::string_view text_sizing_mode_text(TextSizingMode mode);
// The mode a word selects, if any (exact, case-sensitive).
std::optional<TextSizingMode> text_sizing_mode_from_text(std::string_view word);

}  // namespace vt
