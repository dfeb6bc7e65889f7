// One key typed as a byte or a UTF-8 character, optionally behind an ESC that
// stands for Alt: the input parser's step at a position where no other
// sequence begins.
#pragma once

#include <cstddef>
#include <string_view>

#include "terminal/input/key_event.hpp"

namespace vt {

inline constexpr std::string_view kInvalidKeyByteNotice = "Invalid UTF-8 terminal byte";

enum class SingleKeyStatus : std::uint8_t {
    Incomplete,   // wait for more bytes (a lone ESC, a partial character)
    Key,          // `key`, taking `length` bytes
    InvalidByte,  // not a character: report it and skip `length` bytes
};

// How the byte BS (0x08) reads. Terminals send DEL (0x7F) or BS for
// Backspace, the one the terminal's erase character names; xterm, whose
// Backspace sends DEL, sends BS for Ctrl+Backspace. So BS is Ctrl+Backspace
// where the erase character is DEL, and Backspace elsewhere.
enum class BackspaceByte : std::uint8_t { Either, Delete };

struct SingleKeyStep {
    SingleKeyStatus status = SingleKeyStatus::Incomplete;
    KeyEvent key;
    std::size_t length = 0;
};

// Decodes the key at the start of `rest` (the unconsumed input, not empty).
// Bytes 0 to 31 and 127 are the control keys; anything else starts a UTF-8
// character whose length follows from its first byte alone. It waits for
// the rest only while each byte that has come is a continuation byte. An
// invalid character (a byte that cannot start one, a lead byte followed by
// anything else, a complete but ill-formed sequence) skips the ESC prefix
// and one byte only. With BackspaceByte::Delete, BS is Ctrl+Backspace.
SingleKeyStep parse_single_key(std::string_view rest, BackspaceByte backspace = BackspaceByte::Either);

}  // namespace vt
