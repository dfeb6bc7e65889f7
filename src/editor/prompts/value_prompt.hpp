// The ValuePrompt mode: one typed value under a title. Enter reads the text
// for the prompt's kind and, when it is valid, inserts the WP code that
// carries it (or runs the file, font or character action); a refused value
// keeps the prompt open with its message in the status line.
#pragma once

#include <cstdint>

#include "editor/model/editor_mode.hpp"
#include "editor/model/prompt_kind.hpp"
#include "terminal/input/key_event.hpp"

namespace vt {

struct EditorState;

// A prompt of the kind with an empty field; the parameter is the first
// margin for the right and bottom margin prompts and the column count for
// the table rows prompt.
EditorMode open_value_prompt(PromptKind kind, std::uint32_t parameter = 0);

// The prompt's keys: Esc and F1 close it; Enter commits; Backspace, Delete,
// Left, Right, Home and End edit the field; a character typed without Ctrl
// or Alt is inserted; every other key does nothing.
EditorMode value_prompt_key(EditorState& state, const KeyEvent& key, mode::ValuePrompt prompt);

// Enter: the text read and applied for the prompt's kind; gives the next
// mode (the same prompt when the value is refused).
EditorMode commit_value_prompt(EditorState& state, mode::ValuePrompt prompt);

inline constexpr std::string_view kFormatInsertedStatus = "Format inserted";

}  // namespace vt
