// The editor's start-up settings, as the command line hands them over.
#pragma once

#include <optional>
#include <string>

#include "terminal/capabilities/graphics_mode.hpp"
#include "terminal/text_sizing/text_sizing_mode.hpp"
#include "terminal/theme/theme.hpp"

namespace vt {

struct EditOptions {
    Theme theme;
    std::optional<std::string> file;  // raw bytes of the file argument, not necessarily UTF-8
    bool unicode = true;              // false: strict WP 5.1 saves
    TextSizingMode text_sizing = TextSizingMode::Auto;
    GraphicsMode graphics = GraphicsMode::Auto;
};

}  // namespace vt
