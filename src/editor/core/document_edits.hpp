// Edits of the open document made by the editor. Each goes through the
// document model and is noted in the change log with the stretch it
// replaced, so that the caches following the document redo only that much.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "document/model/edits.hpp"
#include "editor/core/editor_state.hpp"

namespace vt {

inline Document& open_document(EditorState& state) { return state.document.document; }
inline const Document& open_document(const EditorState& state) { return state.document.document; }

// Runs `edit` on the open document and notes it with the stretch it
// replaced.
template <class F>
void logged_edit(EditorState& state, EditedStretch stretch, F&& edit) {
    const std::uint64_t before = open_document(state).revision();
    edit(open_document(state));
    state.change_log.note(before, open_document(state).revision(), stretch);
}

// insert_text at the index (clamped), noted.
void edit_insert_text(EditorState& state, std::size_t index, std::string_view text, TextTab tab = TextTab::Character);
// insert_element at the index (clamped), noted.
void edit_insert_element(EditorState& state, std::size_t index, ElementKind kind);
// remove_element at the index, noted.
std::optional<Element> edit_remove_element(EditorState& state, std::size_t index);

// The open document is replaced as a whole (another file, a recovery
// snapshot, a note opened or closed): the generation advances and the
// caches start afresh.
void replace_open_document(EditorState& state, LoadedDocument document);

}  // namespace vt
