#include "export/markdown/paragraph_cut.hpp"

namespace vt {

namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_alphanumeric(char c) { return is_ascii_letter(c) || (c >= '0' && c <= '9'); }

std::size_t run_of(std::string_view text, char c) {
    std::size_t run = 0;
    while (run < text.size() && text[run] == c) ++run;
    return run;
}

}  // namespace

bool underscore_inside_word(std::string_view text, std::size_t at) {
    return text[at] == '_' && at > 0 && at + 1 < text.size() && is_ascii_alphanumeric(text[at - 1]) &&
           is_ascii_alphanumeric(text[at + 1]);
}

// Whether a line may start with `rest` and be a paragraph's text whatever
// follows: a letter, a character beyond ASCII, punctuation that starts no
// block (a dollar, a backslash, quotation marks, "!", "(", ")" and the
// like); a run of an emphasis or list character right before a letter or
// digit (no list marker, no rule); digits before anything but "." and ")"
// (no list marker); fewer than three backticks or tildes (no fence); "["
// where its label's "]" comes before any other bracket or backslash and no
// ":" follows it (no link reference definition).
bool starts_paragraph_text(std::string_view rest) {
    if (rest.empty()) return false;
    const char c = rest[0];
    static constexpr std::string_view kStartsNoBlock = "$\\!()\"'.,;?@%&/{}^";
    if (is_ascii_letter(c) || static_cast<unsigned char>(c) >= 0x80 || kStartsNoBlock.find(c) != std::string_view::npos) {
        return true;
    }
    if (c == '[') {
        // A label that never ends is no definition's either.
        if (rest.find(']') == std::string_view::npos) return true;
        const std::size_t end = rest.find_first_of("[]\\", 1);
        return end != std::string_view::npos && rest[end] == ']' && end + 1 < rest.size() && rest[end + 1] != ':';
    }
    if (c == '*' || c == '_' || c == '-' || c == '+') {
        const std::size_t run = run_of(rest, c);
        return run < rest.size() && is_ascii_alphanumeric(rest[run]);
    }
    if (c == '`' || c == '~') return run_of(rest, c) < 3;
    if (c >= '0' && c <= '9') {
        std::size_t digits = 0;
        while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
        return digits < rest.size() && rest[digits] != '.' && rest[digits] != ')';
    }
    return false;
}

namespace {

// Whether plain text leaves something open that one of the closers could
// close.
bool leaves_open(std::string_view text, std::string_view closers_after) {
    static constexpr std::string_view kOpeners = "*_~[`<$]";
    for (std::size_t at = text.find_first_of(kOpeners); at != std::string_view::npos;
         at = text.find_first_of(kOpeners, at + 1)) {
        if (underscore_inside_word(text, at)) continue;
        const char closer = kOpenableClosers[kOpeners.find(text[at])];
        if (closers_after.find(closer) != std::string_view::npos) return true;
    }
    return false;
}

}  // namespace

bool closes_everything(cmark_node* paragraph, std::string_view closers_after) {
    cmark_iter* iter = cmark_iter_new(paragraph);
    bool closed = true;
    for (cmark_event_type event; closed && (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        if (event != CMARK_EVENT_ENTER) continue;
        cmark_node* node = cmark_iter_get_node(iter);
        const cmark_node_type type = cmark_node_get_type(node);
        if (type == CMARK_NODE_HTML_INLINE) {
            closed = false;
        } else if (type == CMARK_NODE_TEXT) {
            const char* literal = cmark_node_get_literal(node);
            closed = !literal || !leaves_open(literal, closers_after);
        }
    }
    cmark_iter_free(iter);
    return closed;
}

bool may_cut_line_at(std::string_view text, std::size_t cut) {
    if (cut < 2 || cut >= text.size()) return false;
    const char before = text[cut - 2];
    return text[cut - 1] == ' ' && before != ' ' && before != '\t' && starts_paragraph_text(text.substr(cut));
}

}  // namespace vt
