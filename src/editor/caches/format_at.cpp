/*
 * Finds what is in force at an index by taking the state the screen layout noted before the
 * index's chunk and reading on from the chunk's start, so the layout is refreshed first in both
 * functions.
 */
#include "editor/caches/format_at.hpp"

#include <algorithm>

#include "editor/caches/refresh_screen_layout.hpp"
#include "editor/core/document_edits.hpp"

namespace vt {

FormatState format_state_before(EditorState& state, std::size_t index) {
    const ScreenLayout& layout = refresh_screen_layout(state);
    const ElementStore& elements = open_document(state).elements;
    const std::size_t end = std::min(index, elements.size());
    const auto [format, chunk_start] = layout.format_before_chunk_of(end);
    FormatState out = *format;
    for (auto it = elements.begin() + static_cast<std::ptrdiff_t>(chunk_start); it.index() < end; ++it) {
        if (const auto* code = std::get_if<element_kind::Format>(&it->kind)) apply_format_code(out, *code->code);
    }
    return out;
}

bool cursor_in_table(EditorState& state) {
    if (state.cursor == 0) return false;
    const ScreenLayout& layout = refresh_screen_layout(state);
    const ElementStore& elements = open_document(state).elements;
    const std::size_t end = std::min(state.cursor, elements.size());
    const auto [seen, chunk_start] = layout.table_code_before_chunk_of(end);
    // Goes backwards so that the nearest code decides: the first definition or table off met gives
    // the answer, and the state noted before the chunk counts only when this stretch holds
    // neither.
    for (std::size_t i = end; i > chunk_start; --i) {
        const auto* code = std::get_if<element_kind::Format>(&elements[i - 1].kind);
        if (code == nullptr) continue;
        if (std::holds_alternative<format_kind::TableDefinition>(code->code->kind)) return true;
        if (std::holds_alternative<format_kind::TableOff>(code->code->kind)) return false;
    }
    return seen == TableCodeSeen::Definition;
}

}  // namespace vt
