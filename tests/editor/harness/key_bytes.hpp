// Keys as a terminal sends them (xterm's legacy encodings, and the kitty
// keyboard protocol's "u" form where a key has no legacy one), written in a
// compact notation: characters as themselves, named keys in angle brackets
// with optional modifiers.
//
//   "Hello<F6>world<Shift-F4><Ctrl-z><Alt-F3><Left><Ctrl-Home><Esc>"
//   "<<" is a literal "<".
//
// Names: F1..F12, Esc, Enter, Tab, BackTab, Backspace, Insert, Delete, Home,
// End, PageUp, PageDown, Up, Down, Left, Right, Space, and single
// characters (<Ctrl-z>, <Ctrl-2>, <Ctrl-Space>); modifiers Shift-, Ctrl-,
// Alt- in any combination; <KP-1>, <KP-Enter>, <KP-Up> ... are keypad keys
// in the protocol's form. A lone Esc needs a pause after it to count as the
// Escape key; <Esc> is sent in the protocol's form "\x1b[27u", which needs
// none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vt::test {

// One chunk of bytes per key (typed characters one each).
std::vector<std::string> key_chunks(std::string_view notation);
// All of them in one string.
std::string key_bytes(std::string_view notation);

}  // namespace vt::test
