// The preview backend in use, with the labels the status line shows in
// "Equation rendering: {}".
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace vt {

enum class GraphicsBackend : std::uint8_t { Text = 0, Kitty = 1, Sixel = 2, Braille = 3 };

inline constexpr std::array<std::string_view, 4> kGraphicsBackendLabels{"text", "Kitty", "Sixel", "Braille"};

constexpr std::string_view graphics_backend_label(GraphicsBackend backend) {
    return kGraphicsBackendLabels[static_cast<std::size_t>(backend)];
}

}  // namespace vt
