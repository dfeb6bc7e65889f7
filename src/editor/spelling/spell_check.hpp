// The spell check's course: opening the dialog, sending the next batch of
// words to the spelling thread, replacing a misspelling, and ending with a
// summary. Each step takes the dialog's state and gives the next mode.
#pragma once

#include <string_view>

#include "editor/model/editor_mode.hpp"
#include "editor/model/spell_check_session.hpp"
#include "export/spelling/spell_settings.hpp"

namespace vt {

struct EditorState;

// A fresh spelling client: a running thread is stopped and joined, the new
// one starts with the next request; no reply is awaited any more.
void replace_spell_client(EditorState& state);

// The dialog at its start: the range choice, with the cursor and block as
// they are now and the dictionary of the settings.
SpellCheckSession new_spell_session(std::size_t cursor, std::optional<std::size_t> block_anchor,
                                    const SpellSettings& settings);

// The Spell command: a fresh client and session; a marked block is
// unmarked and checked at once, else the range is asked for.
EditorMode start_spell_check(EditorState& state);

// Checks the range from `start` to `end`: the block is unmarked first.
EditorMode spell_check_range(EditorState& state, SpellCheckSession session, std::size_t start, std::size_t end);

// Sends the next words of the range, or ends the check when none are left.
EditorMode spell_check_next_batch(EditorState& state, SpellCheckSession session);

// Replaces the current misspelling with the text and continues after it; a
// refusal becomes the dialog's message. Nothing without a current word.
EditorMode spell_replace_word(EditorState& state, SpellCheckSession session, std::string_view text);

// Ends the dialog: "Spell check stopped: {} words checked" or "Spell check
// complete: ...". When no range was chosen yet, the block and the cursor
// are put back as they were when the dialog opened.
EditorMode spell_check_summary(EditorState& state, const SpellCheckSession& session, bool stopped);

}  // namespace vt
