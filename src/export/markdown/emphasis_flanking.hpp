// Whether a run of asterisks can open or close emphasis for a CommonMark
// reader, from the characters written around it (0: the line's start or
// end): it opens where it is left-flanking (no white space after it, and
// no punctuation after it unless white space or punctuation stands before
// it), it closes where it is right-flanking (the same, mirrored).
#pragma once

namespace vt {

// White space as CommonMark readers take it for flanking: the tab, line
// feed, form feed, carriage return and Unicode's space separators.
bool is_flanking_space(char32_t c);
// ASCII punctuation and Unicode's punctuation classes.
bool is_flanking_punctuation(char32_t c);

// Whether the run surely opens (a "~" beside it, which may be
// strikethrough's marker, counted both as punctuation and as a letter), and
// whether it may close.
bool stars_can_open(char32_t before, char32_t after);
bool stars_may_close(char32_t before, char32_t after);

}  // namespace vt
