/*
 * Judges a run of asterisks from the characters on either side of it. The two rules in the unnamed
 * namespace mirror each other and use the space and punctuation tests; the public pair runs them
 * through for_either_tilde, one asking for a yes in all readings and the other for a yes in at
 * least one. Both thus lean to the answer that makes the writer choose HTML tags.
 */
#include "export/markdown/emphasis_flanking.hpp"

#include <utf8proc.h>

namespace vt {

bool is_flanking_space(char32_t c) {
    return c == 0 || c == U' ' || c == U'\t' || c == U'\n' || c == 0x0C || c == U'\r' || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x202F || c == 0x205F || c == 0x3000;
}

bool is_flanking_punctuation(char32_t c) {
    // Below 0x80 symbols count too, so "$" is punctuation, while the euro sign, a currency symbol
    // to utf8proc, is not.
    if (c < 0x80) return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
    switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
        case UTF8PROC_CATEGORY_PC:
        case UTF8PROC_CATEGORY_PD:
        case UTF8PROC_CATEGORY_PS:
        case UTF8PROC_CATEGORY_PE:
        case UTF8PROC_CATEGORY_PI:
        case UTF8PROC_CATEGORY_PF:
        case UTF8PROC_CATEGORY_PO: return true;
        default: return false;
    }
}

namespace {

bool opens(char32_t before, char32_t after) {
    if (is_flanking_space(after)) return false;
    return !is_flanking_punctuation(after) || is_flanking_space(before) || is_flanking_punctuation(before);
}

bool closes(char32_t before, char32_t after) {
    if (is_flanking_space(before)) return false;
    return !is_flanking_punctuation(before) || is_flanking_space(after) || is_flanking_punctuation(after);
}

// A "~" beside the run may be strikethrough's marker, which a GitHub-style
// reader looks through to the character beyond it: that may be punctuation
// or not.
template <class Rule>
bool for_either_tilde(char32_t before, char32_t after, Rule rule, bool all) {
    const char32_t befores[2] = {before, before == U'~' ? U'a' : before};
    const char32_t afters[2] = {after, after == U'~' ? U'a' : after};
    for (const char32_t b : befores) {
        for (const char32_t a : afters) {
            // With `all` true one failing reading settles it as false, with `all` false one
            // passing reading settles it as true. For "~" before and "(" after, opens holds for
            // the tilde but not for the letter, so stars_can_open gives false.
            if (rule(b, a) != all) return !all;
        }
    }
    return all;
}

}  // namespace

bool stars_can_open(char32_t before, char32_t after) { return for_either_tilde(before, after, opens, true); }

bool stars_may_close(char32_t before, char32_t after) { return for_either_tilde(before, after, closes, false); }

}  // namespace vt
