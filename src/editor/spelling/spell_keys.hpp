// The keys of the spell-check dialog, by stage. Any stage but the two
// typing ones ends the dialog with F1, F7 or Esc; a key carrying a modifier
// does nothing there. Each key is one undo step (the dispatcher's), so a
// replacement can be undone on its own.
#pragma once

#include "editor/model/editor_mode.hpp"
#include "editor/model/spell_check_session.hpp"
#include "terminal/input/key_event.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kSelectBlockFirst = "Select a block before checking it";
inline constexpr std::string_view kSavingPersonalDictionary = "Saving Aspell personal dictionary\u2026";
// The most characters the correction and dictionary fields hold.
inline constexpr std::size_t kSpellFieldChars = 128;

EditorMode handle_spell_key(EditorState& state, const KeyEvent& key, SpellCheckSession session);

// Text pasted into the correction or dictionary field: control characters
// dropped, as much as the field still holds. Other stages take none.
void paste_into_spell_field(SpellCheckSession& session, std::u32string_view text);

}  // namespace vt
