#include "export/markdown/markdown_math.hpp"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <string>

#include "base/utf8.hpp"
#include "export/markdown/commonmark_arena.hpp"

namespace vt {

namespace {

constexpr int kNone = -1;

// The byte at a position of the block being read, or -1 past its end. The
// library offers its text one byte at a time.
int byte_at(cmark_inline_parser* in, int at) {
    cmark_inline_parser_set_offset(in, at);
    if (cmark_inline_parser_is_eof(in)) return -1;
    return cmark_inline_parser_peek_char(in);
}

bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }


// The last search of one kind: in which block, from where, and where the
// first closer at or after it stands (kNone for none).
struct Search {
    const cmark_node* block = nullptr;
    int from = 0;
    int found = kNone;
};

struct Searches {
    Search single;
    Search dual;
};

thread_local Searches tl_searches;

// The first dollar (or pair of dollars) at or after `from` that no odd run
// of backslashes escapes. `from` follows a dollar, so no backslash stands
// right before it.
int next_closer(cmark_inline_parser* in, const cmark_node* block, int from, bool dual, Search& last) {
    if (last.block == block && from >= last.from && (last.found == kNone || from <= last.found)) return last.found;
    std::size_t backslashes = 0;
    int found = kNone;
    for (int at = from;; ++at) {
        const int c = byte_at(in, at);
        if (c < 0) break;
        if (c == '$' && backslashes % 2 == 0 && (!dual || byte_at(in, at + 1) == '$')) {
            found = at;
            break;
        }
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    last = Search{block, from, found};
    return found;
}

std::string span_text(cmark_inline_parser* in, int from, int to) {
    std::string text;
    text.reserve(static_cast<std::size_t>(to - from));
    for (int at = from; at < to; ++at) text += static_cast<char>(byte_at(in, at));
    return text;
}

// What marks a code span as math.
char g_math_mark = 0;

cmark_node* match_math(cmark_syntax_extension*, cmark_parser*, cmark_node* parent, unsigned char character,
                       cmark_inline_parser* in) {
    if (character != '$') return nullptr;
    const int start = cmark_inline_parser_get_offset(in);
    const int next = byte_at(in, start + 1);
    int end = kNone;
    if (next == '$') {
        const int closer = next_closer(in, parent, start + 2, true, tl_searches.dual);
        if (closer != kNone) end = closer + 2;
    } else if (next >= 0 && !is_space(next)) {
        const int closer = next_closer(in, parent, start + 1, false, tl_searches.single);
        if (closer != kNone && !is_space(byte_at(in, closer - 1))) {
            const int after = byte_at(in, closer + 1);
            if (after < '0' || after > '9') end = closer + 1;
        }
    }
    std::string span;
    if (end != kNone) span = span_text(in, start, end);
    if (end == kNone || holds_control_character(span) || math_span_latex(span).empty()) {
        cmark_inline_parser_set_offset(in, start);
        return nullptr;
    }
    cmark_node* node = cmark_node_new_with_mem(CMARK_NODE_CODE, CommonMarkArena::allocator());
    cmark_node_set_literal(node, span.c_str());
    cmark_node_set_user_data(node, &g_math_mark);
    cmark_inline_parser_set_offset(in, end);
    return node;
}

cmark_syntax_extension* make_extension() {
    cmark_syntax_extension* extension = cmark_syntax_extension_new("vt-math");
    cmark_syntax_extension_set_match_inline_func(extension, match_math);
    cmark_llist* special = nullptr;
    special = cmark_llist_append(cmark_get_default_mem_allocator(), special,
                                 reinterpret_cast<void*>(static_cast<std::uintptr_t>('$')));
    cmark_syntax_extension_set_special_inline_chars(extension, special);
    return extension;
}

}  // namespace

// A control character other than white space, or the stand-in byte of a
// U+0000.
bool holds_control_character(std::string_view text) {
    return std::ranges::any_of(text, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return (byte < 0x20 && !is_space(byte)) || byte == 0x7F || byte == 0xFF;
    });
}

cmark_syntax_extension* markdown_math_extension() {
    static cmark_syntax_extension* const extension = make_extension();
    return extension;
}

bool is_math_span(cmark_node* node) { return cmark_node_get_user_data(node) == &g_math_mark; }

void reset_markdown_math() { tl_searches = Searches{}; }

std::string_view math_span_latex(std::string_view span) {
    const std::size_t dollars = span.starts_with("$$") ? 2 : 1;
    if (span.size() < 2 * dollars) return {};
    std::string_view content = trim_leading_white_space(span.substr(dollars, span.size() - 2 * dollars));
    const std::string_view trimmed = trim_white_space(content);
    if (trimmed.size() == content.size()) return trimmed;
    std::size_t backslashes = 0;
    while (backslashes < trimmed.size() && trimmed[trimmed.size() - 1 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 1 ? content.substr(0, trimmed.size() + 1) : trimmed;
}

}  // namespace vt
