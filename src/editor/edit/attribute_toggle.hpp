// Switching a text attribute on or off at the cursor or over the block (F6,
// F8 and the Size and Appearance menus).
#pragma once

#include <cstdint>
#include <string_view>

namespace vt {

struct EditorState;

inline constexpr std::string_view kSizeWithoutSizedText = "; saved, screen size unchanged (OSC 66 unavailable)";

// `attribute` in the program's order (16 for another WP attribute, with its
// number in `wp_attribute`). Over a block: on at its start, its old state
// at its end. Elsewhere: off when on before the cursor (stepping over an
// off code right there), else an on and off pair with the cursor between.
// Reports "{name} on" or "{name} off" in the status.
void toggle_attribute(EditorState& state, std::uint8_t attribute, std::uint8_t wp_attribute);

}  // namespace vt
