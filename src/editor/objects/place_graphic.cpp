/*
 * Writes sixel data in one piece or text rows one by one, each at its own cursor position.
 */
#include "editor/objects/place_graphic.hpp"

#include <algorithm>

#include "editor/core/editor_state.hpp"
#include "terminal/sixel/sixel_image.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

void place_graphic(TerminalOutput& out, EditorState& state, const GraphicPayload& payload, std::uint32_t column,
                   std::uint32_t row, std::uint32_t rows) {
    const auto clamp16 = [](std::uint64_t value) {
        return static_cast<std::uint16_t>(std::min<std::uint64_t>(value, 65535));
    };
    if (const auto* sixel = std::get_if<SixelBytes>(&payload)) {
        out.move_to(column, row);
        out.flush();
        out.raw(tmux_wrap(cursor_payload(sixel->bytes, clamp16(column), clamp16(row))));
        // The recorded range ends at the screen's bottom: row 20 with 8 rows on a 25 row terminal
        // gives 20 to 25.
        const std::uint64_t end = std::min<std::uint64_t>(std::uint64_t{row} + rows, state.terminal.term_height);
        state.image_rows.emplace_back(clamp16(row), clamp16(end));
        return;
    }
    const auto& text = std::get<TextRows>(payload).rows;
    // Stops at the shorter of the space given and the rows in the payload, so neither is overrun.
    for (std::uint32_t i = 0; i < rows && i < text.size(); ++i) {
        out.move_to(column, clamp16(std::uint64_t{row} + i));
        out.raw(text[i]);
    }
}

}  // namespace vt
