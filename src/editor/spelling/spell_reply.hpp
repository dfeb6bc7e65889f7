// The event loop's spelling step: the spelling thread's reply taken without
// waiting and applied to the spell-check dialog.
#pragma once

#include <string_view>

#include "export/spelling/spell_worker.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kSpellWorkerStopped = "Aspell worker stopped";

// Looks for the reply while one is awaited; gives whether one came (or the
// thread was found gone), which counts as a change.
bool poll_spelling(EditorState& state);

// Applies what the look found. A thread gone without a reply is the error
// "Aspell worker stopped". Outside the dialog a reply is dropped. In it: an
// error stops the dialog with its text as message and status; an added word
// is accepted from now on and the check goes on; a batch's results are
// walked in order, each word counted and the resume place moved past it,
// until the first misspelled word, which becomes the current one (marked as
// the block) with its suggestions, possibly none.
bool apply_spell_poll(EditorState& state, SpellPoll poll);

}  // namespace vt
