/*
 * Lets a note, header or footer be edited as if it were the open document. edit_subdocument parks
 * the main document, its history, cursor and block in state.subdocument_edit and opens a copy of
 * the body; finish_subdocument brings them back and records the stored body as one change.
 * fold_open_subdocument does the same store on copies and leaves the state alone. Both place the
 * body through store_into, so they agree on where it goes.
 */
#include "editor/subdocuments/subdocument_editing.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <limits>

#include "document/history/history.hpp"
#include "document/model/edits.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/edit/cursor_edits.hpp"
#include "editor/menus/menu_table.hpp"

namespace vt {

namespace {

// Null for any other element or kind. The pointer leads into the element's own record, so it must
// be used before the store changes.
const Subdocument* subdocument_of(const Element& element, SubdocumentKind kind) {
    const auto* held = std::get_if<element_kind::Subdocument>(&element.kind);
    if (held == nullptr || held->subdocument->kind != kind) return nullptr;
    return &*held->subdocument;
}

// The index of the subdocument of the kind nearest the cursor, the earlier
// on a tie.
std::optional<std::size_t> nearest_subdocument(const ElementStore& elements, SubdocumentKind kind, std::size_t cursor) {
    std::optional<std::size_t> best;
    std::size_t best_distance = 0;
    elements.for_each_stored([&](std::size_t index, const Element& element) {
        if (subdocument_of(element, kind) == nullptr) return true;
        // The smaller is taken from the larger because the indexes are unsigned.
        const std::size_t distance = index > cursor ? index - cursor : cursor - index;
        // The strict comparison keeps the earlier one: with the cursor at 10 and candidates at 7
        // and 13, both are 3 away and 7 stays.
        if (!best || distance < best_distance) {
            best = index;
            best_distance = distance;
        }
        return index <= cursor;  // past the cursor distances only grow
    });
    return best;
}

// Counts the notes of the kind in the whole document, wherever the cursor is: three present give
// 4. The cap keeps the cast from wrapping to 0.
std::uint16_t next_note_number(const ElementStore& elements, SubdocumentKind kind) {
    std::size_t count = 0;
    elements.for_each_stored([&](std::size_t, const Element& element) {
        if (subdocument_of(element, kind) != nullptr) ++count;
        return true;
    });
    return static_cast<std::uint16_t>(std::min<std::size_t>(count + 1, std::numeric_limits<std::uint16_t>::max()));
}

// The open document becomes `document` as a whole.
void swap_in(EditorState& state, Document document) {
    open_document(state) = std::move(document);
    // A pending image insertion remembers this number, so one begun in the other document is
    // refused after the swap.
    ++state.document_generation;
    state.change_log.reset();
}

// Where the body goes back in `main`: the element it came from is taken out
// (its run dissolved) and the new one goes in its place; a new one goes to
// the cursor saved when it was opened. Gives the index.
std::size_t store_into(Document& main, const SubdocumentEdit& edit, Subdocument record) {
    std::size_t at = std::min(edit.cursor, main.elements.size());
    // An index beyond the end falls back to the saved cursor, and nothing is removed.
    if (edit.existing && edit.element_index < main.elements.size()) {
        at = edit.element_index;
        (void)remove_element(main, at);
        main.modified = true;
    }
    insert_element(main, at, subdocument_kind(std::move(record)));
    return at;
}

CursorState cursor_state(std::optional<std::size_t> anchor, std::size_t cursor) {
    CursorState state;
    if (anchor) state.anchor = static_cast<std::uint32_t>(*anchor);
    state.cursor = static_cast<std::uint32_t>(cursor);
    return state;
}

EditorMode after_finish(SubdocumentKind kind) {
    return is_note(kind) ? EditorMode(mode::Normal{}) : EditorMode(menu_mode(MenuKind::Page));
}

}  // namespace

EditorMode edit_subdocument(EditorState& state, SubdocumentKind kind, std::uint8_t occurrence, bool existing) {
    // There is one slot for the parked main document, and opening a second body would overwrite
    // it.
    if (state.subdocument_edit) {
        state.status = kNestedSubdocumentStatus;
        return mode::Normal{};
    }
    const Document& main = open_document(state);
    SubdocumentEdit edit;
    if (existing) {
        const auto index = nearest_subdocument(main.elements, kind, state.cursor);
        if (!index) {
            state.status = kNoMatchingSubdocumentStatus;
            return mode::Normal{};
        }
        edit.existing = true;
        edit.element_index = *index;
        // Copied while the main document is still in place; main refers to the open document,
        // which is moved away below.
        edit.record = *subdocument_of(main.elements[*index], kind);
    } else {
        edit.record =
            empty_function_buffer(kind, occurrence, is_note(kind) ? next_note_number(main.elements, kind) : 0);
    }
    edit.block_anchor = state.block_anchor;
    edit.cursor = state.cursor;
    edit.main = std::move(open_document(state));
    // The body starts with an empty history, so undo inside it cannot reach the main document's
    // changes.
    edit.history = std::exchange(state.history, History{});
    // A note or header is saved only with its document: undoing its edits
    // leaves the flag set.
    forget_saved(state.history);
    // A copy, because the record must keep the original body for finish_subdocument to compare
    // with.
    Document body = edit.record.document;
    state.subdocument_edit = std::move(edit);
    swap_in(state, std::move(body));
    state.block_anchor.reset();
    state.cursor = open_document(state).elements.size();
    state.top_row = 0;
    state.status = fmt::format("Editing {}; F7 returns to parent", subdocument_kind_name(kind));
    return mode::Normal{};
}

EditorMode finish_subdocument(EditorState& state) {
    if (!state.subdocument_edit) return mode::Normal{};
    SubdocumentEdit edit = std::move(*state.subdocument_edit);
    state.subdocument_edit.reset();
    const SubdocumentKind kind = edit.record.kind;
    // Only an existing body can count as unchanged; a new one is stored even when nothing was
    // typed.
    if (edit.existing && open_document(state).elements == edit.record.document.elements) {
        swap_in(state, std::move(edit.main));
        state.history = std::move(edit.history);
        state.block_anchor = edit.block_anchor;
        state.cursor = edit.cursor;
        state.status = kSubdocumentUnchangedStatus;
        return after_finish(kind);
    }
    // Taken before store_into alters the main document, as record_change needs both states.
    const ElementStore before = edit.main.elements;
    Document body = std::move(open_document(state));
    Subdocument record = std::move(edit.record);
    record.document = std::move(body);
    Document main = std::move(edit.main);
    const std::size_t at = store_into(main, edit, std::move(record));
    // The main history and document must both be back before record_change, or the step would go
    // into the body's history.
    state.history = std::move(edit.history);
    swap_in(state, std::move(main));
    state.cursor = at + 1;
    state.block_anchor.reset();
    state.top_row = 0;
    // The state before the change carries the cursor and block saved at opening, not the cursor
    // used inside the body.
    record_change(state.history, before, open_document(state).elements, cursor_state(edit.block_anchor, edit.cursor),
                  cursor_state(std::nullopt, state.cursor));
    state.status = fmt::format("{} stored", subdocument_kind_name(kind));
    return after_finish(kind);
}

Document fold_open_subdocument(const EditorState& state) {
    if (!state.subdocument_edit) return open_document(state);
    const SubdocumentEdit& edit = *state.subdocument_edit;
    Document main = edit.main;
    Subdocument record = edit.record;
    record.document = open_document(state);
    (void)store_into(main, edit, std::move(record));
    return main;
}

}  // namespace vt
