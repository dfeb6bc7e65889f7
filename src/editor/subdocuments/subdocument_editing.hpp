// Notes, headers and footers edited in place of the main document: opening
// a body (a new one, or the nearest existing one of a kind) swaps it in as
// the open document with a history of its own; F7 swaps the main document
// back and stores the edited body into it as one undo step.
#pragma once

#include <cstdint>
#include <string_view>

#include "document/model/document.hpp"
#include "document/model/subdocument_kind.hpp"
#include "editor/model/editor_mode.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kNestedSubdocumentStatus = "Nested note/header editing is not available";
inline constexpr std::string_view kNoMatchingSubdocumentStatus = "No matching subdocument";
inline constexpr std::string_view kSubdocumentUnchangedStatus = "Subdocument unchanged";

// Opens a new subdocument of the kind with the occurrence byte (0 for
// notes), or with `existing` the one of that kind nearest the cursor (the
// earlier on a tie). Gives the next mode.
EditorMode edit_subdocument(EditorState& state, SubdocumentKind kind, std::uint8_t occurrence, bool existing);

// Stores the open body back into the main document (nothing recorded when
// an existing one is unchanged); gives the next mode: the Page menu after a
// header or footer. Only while a body is open.
EditorMode finish_subdocument(EditorState& state);

// The main document with the open body folded in where it goes back; the
// open document itself when no body is open.
Document fold_open_subdocument(const EditorState& state);

}  // namespace vt
