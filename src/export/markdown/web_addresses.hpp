// Web addresses in text as GitHub-style readers link them without markup:
// "http://", "https://", "ftp://" (any letter case) after anything but a
// letter, followed by a character of a domain (an ASCII letter or digit, or
// any other character but white space and punctuation), or "www." where a
// word starts (at the start, after a space or tab or after "*", "_", "~" or
// "("), followed by any character, running to a space, a tab or "<"; from
// its end go "?", "!", ".", ",", ":", "*", "_", "~", quotes, a ")" that has
// no "(" in it to match, and a trailing "&name;" ("www." may lose its dot
// to them). Such a
// reader links the address exactly as it is written, backslashes included,
// so the export writes an address without escapes where readers read its
// characters as they are, and in angle brackets where one would need an
// escape.
#pragma once

#include <cstddef>
#include <string_view>

namespace vt {

// Whether an address (its first nine characters are enough) may start
// after this character (0: the text's start).
bool address_may_follow(char32_t previous, std::u32string_view address);

// The length of the "http://", "https://", "ftp://" or "www." at the start
// of the text (of a word) and the character after it (after "www." none
// may follow), or 0: where an address may start. Nine characters of the
// text are enough to tell.
std::size_t web_address_start(std::u32string_view text);

// The length of the address at the start of the text, or 0.
std::size_t web_address_length(std::u32string_view text);

// Whether the address has a scheme ("http:" ...), which an autolink in
// angle brackets needs.
bool address_has_scheme(std::u32string_view address);

}  // namespace vt
