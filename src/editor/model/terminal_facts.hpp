// What the editor learns about its terminal while it runs: the cell size in
// pixels and where it came from, the graphics backend, the text sizing and
// keyboard probes and their answers.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "editor/model/graphics_backend.hpp"
#include "terminal/capabilities/cursor_position_report.hpp"
#include "terminal/capabilities/pixel_reports.hpp"
#include "terminal/input/input_parser.hpp"

namespace vt {

// Where the cell size in pixels came from.
enum class PixelSource : std::uint8_t { CellReport = 0, WindowSize = 1, Unknown = 2 };

// The OSC 66 probe while it runs: its deadline and the cursor positions
// reported so far (at most 3).
struct TextSizingProbe {
    InputInstant deadline;
    std::vector<CursorPosition> positions;
};

// How the terminal sends keys it has no byte for (Ctrl+Enter, Ctrl+
// Backspace): not at all, the kitty keyboard protocol with flag 1 pushed, or
// xterm's modifyOtherKeys in mode 1 (also what tmux turns its extended keys
// on with).
enum class KeyboardMode : std::uint8_t { Legacy, KittyFlags, ModifyOtherKeys };

// The keyboard probe while it runs: its deadline, and the mode chosen once
// the terminal has answered (the kitty flags, or the device attributes with
// no flags before them).
struct KeyboardProbe {
    InputInstant deadline;
    std::optional<KeyboardMode> answer;
};

// What the editor has learned about its terminal.
struct TerminalFacts {
    std::uint16_t term_width = 80;
    std::uint16_t term_height = 25;
    std::uint16_t cell_width_px = 0;
    std::uint16_t cell_height_px = 0;
    PixelSource pixel_source = PixelSource::Unknown;
    std::optional<WindowPixels> window_pixels;
    GraphicsBackend graphics_backend = GraphicsBackend::Text;
    std::optional<InputInstant> graphics_probe_deadline;
    bool kitty_query_ok = false;
    bool sixel_in_attributes = false;
    bool attributes_seen = false;
    GraphicsBackend fallback_backend = GraphicsBackend::Text;
    std::optional<TextSizingProbe> text_sizing_probe;
    bool text_sizing_active = false;
    std::optional<KeyboardProbe> keyboard_probe;
    KeyboardMode keyboard_mode = KeyboardMode::Legacy;
    // The next device attributes answer is tmux's own, to the keyboard
    // probe, while the graphics probe's goes through the passthrough.
    bool attributes_for_keyboard_only = false;
};

}  // namespace vt
