// The --graphics choice: auto lets the editor probe the terminal, the others
// force a preview backend or switch previews off.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vt {

enum class GraphicsMode : std::uint8_t { Auto = 0, Kitty = 1, Sixel = 2, Braille = 3, None = 4 };

struct GraphicsModeName {
    GraphicsMode mode;
    std::string_view name;  // the word after --graphics
};

inline constexpr std::array<GraphicsModeName, 5> kGraphicsModeNames{{
    {GraphicsMode::Auto, "auto"},
    {GraphicsMode::Kitty, "kitty"},
    {GraphicsMode::Sixel, "sixel"},
    {GraphicsMode::Braille, "braille"},
    {GraphicsMode::None, "none"},
}};

// The word that selects the mode.
std::string_view graphics_mode_text(GraphicsMode mode);
// The mode a word selects, if any (exact, case-sensitive).
std::optional<GraphicsMode> graphics_mode_from_text(std::string_view word);

}  // namespace vt
