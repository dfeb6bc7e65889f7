// The editor's start-up settings and the parser of `edit`'s arguments.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "main/arguments.hpp"
#include "theme/theme.hpp"

namespace vt {

// The preview backend: auto lets the editor probe the terminal, the others
// force a backend or switch previews off.
enum class GraphicsMode : std::uint8_t { Auto = 0, Kitty = 1, Sixel = 2, Braille = 3, None = 4 };
// The word that selects each mode after --graphics.
std::string_view graphics_mode_text(GraphicsMode mode);

// OSC 66 sized text, chosen independently of the graphics backend.
enum class TextSizingMode : std::uint8_t { Auto = 0, On = 1, Off = 2 };
// The word that selects each mode after --text-sizing.
std::string_view text_sizing_mode_text(TextSizingMode mode);

struct EditOptions {
    Theme theme;
    std::optional<Argument> file;  // raw bytes of the file argument
    bool unicode = true;           // false: strict WP 5.1 saves
    TextSizingMode text_sizing = TextSizingMode::Auto;
    GraphicsMode graphics = GraphicsMode::Auto;
};

// A preset theme by name, or the text of the lookup's error.
std::expected<Theme, std::string> theme_from_preset(std::string_view name);

// Reads the options of `edit` (the words after it, possibly none); gives
// the settings or the error text of the first failure.
std::expected<EditOptions, std::string> read_edit_options(const ArgumentList& arguments);

}  // namespace vt
