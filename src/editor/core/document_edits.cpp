/*
 * Wraps the document model's edits so that each is logged with its position and the numbers of
 * elements removed and inserted. Those numbers must match what the edit does, since the caches
 * rely on them.
 */
#include "editor/core/document_edits.hpp"

#include <algorithm>

#include "base/utf8.hpp"
#include "document/model/edits.hpp"

namespace vt {

void edit_insert_text(EditorState& state, std::size_t index, std::string_view text, TextTab tab) {
    // Clamped before logging, so the log and the edit use the same position.
    const std::size_t at = std::min(index, open_document(state).elements.size());
    // One element a scalar (an invalid sequence is one U+FFFD).
    const std::size_t count = is_valid_utf8(text) ? utf8_scalar_count(text) : utf8_scalar_count(utf8_lossy(text));
    logged_edit(state, {at, 0, count}, [&](Document& document) { insert_text(document, at, text, tab); });
}

void edit_insert_element(EditorState& state, std::size_t index, ElementKind kind) {
    const std::size_t at = std::min(index, open_document(state).elements.size());
    logged_edit(state, {at, 0, 1}, [&](Document& document) { insert_element(document, at, std::move(kind)); });
}

std::optional<Element> edit_remove_element(EditorState& state, std::size_t index) {
    std::optional<Element> removed;
    // An index past the end is logged as removing 0 elements.
    const bool inside = index < open_document(state).elements.size();
    logged_edit(state, {index, inside ? 1u : 0u, 0},
                [&](Document& document) { removed = remove_element(document, index); });
    return removed;
}

void replace_open_document(EditorState& state, LoadedDocument document) {
    state.document = std::move(document);
    ++state.document_generation;
    state.change_log.reset();
}

}  // namespace vt
