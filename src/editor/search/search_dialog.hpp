// The Search mode: F2 and Shift-F2 search, Alt-F2 replaces. A replace asks
// first whether each replacement is to be confirmed, then takes the search
// text and the replacement, then either replaces every occurrence in the
// range or asks about each one. The texts are typed as elements, so a
// search can hold a hard return, a tab or a bold code.
#pragma once

#include <cstddef>

#include "document/model/document.hpp"
#include "editor/model/editor_mode.hpp"
#include "terminal/input/key_event.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kSearchEmptyStatus = "Search string is empty";
inline constexpr std::string_view kFoundStatus = "Found";
inline constexpr std::string_view kNotFoundStatus = "Not found";

// A new search: the marked block as the range (when not empty), else from
// the cursor onward, or up to it when backward.
mode::Search open_search_prompt(const EditorState& state, bool backward, bool replace);

// The small editor of the two text fields: one key applied to the body at
// the cursor.
void apply_key_to_body(Document& body, std::size_t& cursor, const KeyEvent& key);

// Replaces the occurrences left in the range, stopping at the first one to
// ask about when confirming; at the end reports "{} replacements" and gives
// the Normal mode.
EditorMode apply_replace_all(EditorState& state, mode::Search search);

// Text from the clipboard: inserted as characters into the field being
// typed (the replacement in stage 2, else the search text) at the cursor,
// which moves past it.
void paste_into_search_field(mode::Search& search, std::string_view text);

// The Search mode's keys.
EditorMode handle_search_key(EditorState& state, const KeyEvent& key, mode::Search search);

// Whether the key, in this mode, is one replacement step to undo as a whole.
bool search_key_takes_snapshot(const mode::Search& search, const KeyEvent& key);

}  // namespace vt
