/*
 * Turns Markdown text into a Document in two stages. The outer stage splits the text into lines,
 * gathers them into paragraphs and fenced blocks, and lets BlockLineReader say how a line joins
 * the one above. Each finished paragraph goes to the inline stage, which walks it from left to
 * right, tries the constructs in a fixed order and takes the first that matches. Content inside a
 * construct goes through the same walk again, up to a depth limit. Everything is appended at the
 * document's end, and some decisions read the last element back, so the order of insertion
 * matters.
 */
#include "export/markdown/markdown_reference.hpp"

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/utf8.hpp"
#include "document/model/edits.hpp"
#include "export/markdown/block_lines.hpp"
#include "export/markdown/emphasis_pairs.hpp"
#include "export/markdown/html_entities.hpp"
#include "media/equation/latex/equation_from_latex.hpp"

namespace vt::test {

namespace {

constexpr std::size_t kNpos = std::string_view::npos;

// A TAB is the tab the Tab key inserts.
void append_text(Document& document, std::string_view text) {
    // A line feed in the text becomes a hard return, which is why callers pass "\n" to end a line;
    // a soft return needs append_soft_return.
    insert_text(document, document.elements.size(), text, TextTab::TabCode);
}

void append_soft_return(Document& document) {
    insert_element(document, document.elements.size(), element_kind::Break{BreakKind::SoftReturn});
}

bool is_space_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Trimmed of white space at both ends but a space after an odd run of
// backslashes.
std::string_view trim_math(std::string_view content) {
    // The front is trimmed first, so that `trimmed` starts where `content` does and the two differ
    // only at the end.
    content = trim_leading_white_space(content);
    std::string_view trimmed = trim_white_space(content);
    if (trimmed.size() < content.size()) {
        std::size_t backslashes = 0;
        while (backslashes < trimmed.size() && trimmed[trimmed.size() - 1 - backslashes] == '\\') ++backslashes;
        if (backslashes % 2 == 1) trimmed = content.substr(0, trimmed.size() + 1);
    }
    return trimmed;
}

void append_equation(Document& document, std::string_view latex) {
    const EquationPreview preview = equation_from_latex(latex);
    insert_equation_element(document, document.elements.size(), preview.source);
}

// The first occurrence of the closer in the rest that is not preceded by an
// odd number of backslashes (counted directly before it).
std::size_t find_unescaped(std::string_view rest, std::string_view closer) {
    // The search resumes one byte after an escaped hit, not after the whole closer, so overlapping
    // ones are found: for "$$" in "\$$$" the hit at 1 is escaped and the one at 2 is returned.
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = rest.find(closer, from);
        if (at == kNpos) return kNpos;
        std::size_t backslashes = 0;
        for (std::size_t i = at; i > 0 && rest[i - 1] == '\\'; --i) ++backslashes;
        // An even run is made of escaped backslashes and leaves the closer free: in "\\$" the
        // dollar at 2 closes.
        if (backslashes % 2 == 0) return at;
        from = at + 1;
    }
}

// A line of backticks whose run is closed again on the same line is a code
// span, not a fence.
bool closes_on_its_line(std::string_view t) {
    // Reads the first byte unchecked, so the line must not be empty; the caller has tested for
    // three characters. Tilde lines are fences whatever follows.
    if (t[0] != '`') return false;
    std::size_t run = 1;
    while (run < t.size() && t[run] == '`') ++run;
    // A single backtick later on the line is enough, whatever the length of its run, so "```a`"
    // opens no fence.
    return t.substr(run).find('`') != std::string_view::npos;
}

bool is_ascii_punctuation(char c) {
    // The four ranges of ASCII between and around the digits and letters. Only these can be
    // escaped: a backslash before a letter stays in the text.
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

// Whether the line from the start of the text holds more than spaces and
// tabs.
bool line_holds_something(std::string_view text) {
    for (const char c : text) {
        if (c == '\n') return false;
        if (c != ' ' && c != '\t') return true;
    }
    return false;
}

// The emphasis pairs belong to the whole block the text is a part of.
struct Block {
    // The whole block and not the part being parsed, as the offsets in `pairs` count from its
    // start.
    std::string_view text;
    // Held by reference, so the pairs must outlive the parse.
    const EmphasisPairs& pairs;
};

// Declared ahead because it and parse_nested call each other.
void parse_inline(Document& document, const Block& block, std::string_view text, std::uint32_t depth);

void parse_nested(Document& document, const Block& block, std::string_view text, std::uint32_t depth) {
    // Bounds the recursion, which headings, emphasis, underline and link text each deepen by one.
    // Starting from 0, depth 32 is still parsed; at 33 the text goes in as it stands, markers
    // included.
    if (depth > 32) {
        append_text(document, text);
        return;
    }
    parse_inline(document, block, text, depth);
}

void parse_inline(Document& document, const Block& block, std::string_view text, std::uint32_t depth) {
    // Where this part begins in its block. `text` must be a view into the block's own characters,
    // or the subtraction means nothing. In "**a *b***" the inner part has base 2, so its asterisk
    // at 2 is looked up at 4.
    const std::size_t base = static_cast<std::size_t>(text.data() - block.text.data());
    std::size_t i = 0;
    // A step that matches moves `i` past what it took and starts over; one that does not falls
    // through to the next. The last step takes at least a byte, so the loop ends.
    while (i < text.size()) {
        const std::string_view here = text.substr(i);

        // 1. Math, around more than white space: "$$" to "$$"; "$" before
        // neither white space nor "$", to the next "$" when that one stands
        // after something other than white space and before no digit.
        if (here.starts_with("$$")) {
            // The content may run over line ends. For "$$x$$" the closer is at 1 in the rest, and
            // 2 + 1 + 2 moves past all five characters.
            const std::size_t end = find_unescaped(here.substr(2), "$$");
            if (end != kNpos && !trim_math(here.substr(2, end)).empty()) {
                append_equation(document, trim_math(here.substr(2, end)));
                i += 2 + end + 2;
                continue;
            }
        } else if (here.size() >= 2 && here[0] == '$' && !is_space_byte(here[1]) && here[1] != '$') {
            const std::size_t next = find_unescaped(here.substr(1), "$");
            // One is added to count from the opening dollar, as the search began after it.
            std::size_t end = next == kNpos ? kNpos : next + 1;
            if (end != kNpos) {
                const std::size_t at = i + end;
                const bool digit_after = at + 1 < text.size() && text[at + 1] >= '0' && text[at + 1] <= '9';
                // Only the next free dollar is tried. This keeps prices as text: in "$5 and $6" a
                // space stands before the second dollar, in "$5-$6" a digit follows it.
                if (is_space_byte(here[end - 1]) || digit_after) end = kNpos;
            }
            if (end != kNpos && !trim_math(here.substr(1, end - 1)).empty()) {
                append_equation(document, trim_math(here.substr(1, end - 1)));
                i += end + 1;
                continue;
            }
        }

        // 2. Code span: to the next run of exactly as many backticks; a
        // line end in it a space, one space at each end dropped when
        // both are there and it is not all spaces; without a closer the run
        // is text.
        if (here.starts_with("`")) {
            std::size_t run = 0;
            while (run < here.size() && here[run] == '`') ++run;
            std::size_t end = kNpos;
            // Runs of another length are stepped over whole, so part of a longer run never closes:
            // "`a``b`" skips the two at 2 and closes at 5.
            for (std::size_t k = run; k < here.size();) {
                if (here[k] != '`') {
                    ++k;
                    continue;
                }
                std::size_t other = 0;
                while (k + other < here.size() && here[k + other] == '`') ++other;
                if (other == run) {
                    end = k;
                    break;
                }
                k += other;
            }
            if (end == kNpos) {
                // The whole run goes out at once; otherwise its second backtick would be tried as
                // the opener of a shorter run.
                append_text(document, here.substr(0, run));
                i += run;
                continue;
            }
            std::string_view content = here.substr(run, end - run);
            if (content.size() >= 2 && (content.front() == ' ' || content.front() == '\n') &&
                (content.back() == ' ' || content.back() == '\n') && content.find_first_not_of(" \n") != kNpos) {
                // Lets a span begin or end with a backtick: "`` ` ``" gives a single one. A span
                // of spaces only keeps them all.
                content = content.substr(1, content.size() - 2);
            }
            // Nothing in the content is read as markup, not even a backslash. The min turns "no
            // more line feeds" into the end of the content, whose piece is the last: "a\nb" gives
            // "a", a space and "b".
            for (std::size_t from = 0; from <= content.size();) {
                const std::size_t feed = std::min(content.find('\n', from), content.size());
                append_text(document, content.substr(from, feed - from));
                if (feed < content.size()) append_text(document, " ");
                from = feed + 1;
            }
            i += end + run;
            continue;
        }

        // 3. Heading.
        const bool after_break =
            document.elements.empty() || std::holds_alternative<element_kind::Break>(document.elements.back().kind);
        // Judged by the document's last element, not by the text. Any break will do, so a heading
        // may start on a later line of a paragraph, while one straight after an opening marker is
        // text because an attribute comes last.
        if (after_break) {
            std::size_t hashes = 0;
            while (hashes < here.size() && here[hashes] == '#') ++hashes;
            // "#x" and seven hashes stay text.
            if (hashes >= 1 && hashes <= 6 && hashes < here.size() && here[hashes] == ' ') {
                const std::size_t feed = here.find('\n');
                const std::size_t line_end = feed == kNpos ? here.size() : feed;
                const std::string_view title = trim_white_space(here.substr(hashes, line_end - hashes));
                // A heading becomes bold text; its level is not kept.
                insert_element(document, document.elements.size(), element_kind::Attribute{true, 9, 12});
                parse_nested(document, block, title, depth + 1);
                insert_element(document, document.elements.size(), element_kind::Attribute{false, 9, 12});
                // Stops at the line feed, which step 7b then turns into a return.
                i += line_end;
                continue;
            }
        }

        // 3b. Autolink: "<", a scheme, ":", no white space or angle bracket,
        // ">"; or an e-mail address in angle brackets.
        if (here.starts_with("<")) {
            const std::size_t close = here.find('>');
            // Without a ">" this is empty, so no "@" is found and the address test fails.
            const std::string_view inside = close == kNpos ? std::string_view() : here.substr(1, close - 1);
            const std::size_t at = inside.find('@');
            bool email = at != kNpos && at > 0;
            for (std::size_t k = 0; email && k < at; ++k) {
                email = std::isalnum(static_cast<unsigned char>(inside[k])) ||
                        std::string_view(".!#$%&'*+/=?^_`{|}~-").find(inside[k]) != kNpos;
            }
            std::string_view domain = email ? inside.substr(at + 1) : std::string_view();
            email = email && !domain.empty();
            // Goes through the domain label by label, each of 1 to 63 letters, digits or inner
            // hyphens. A domain without a dot passes as one label; a dot at the end leaves an
            // empty label and fails.
            while (email) {
                const std::size_t dot = domain.find('.');
                const std::string_view label = domain.substr(0, dot);
                email = !label.empty() && label.size() <= 63 && label.front() != '-' && label.back() != '-';
                for (const char c : label) email = email && (std::isalnum(static_cast<unsigned char>(c)) || c == '-');
                if (dot == kNpos) break;
                domain = domain.substr(dot + 1);
            }
            if (email) {
                // The address goes in without its brackets and without being parsed, so an
                // underscore in it opens no emphasis.
                append_text(document, inside);
                i += close + 1;
                continue;
            }
        }
        if (here.size() >= 2 && here[0] == '<' && ((here[1] >= 'a' && here[1] <= 'z') || (here[1] >= 'A' && here[1] <= 'Z'))) {
            std::size_t k = 1;
            // Ends with `k` on the first character after the scheme, at most 33. The test for 3
            // below asks for two characters at least: "<a:b>" is no autolink.
            while (k < here.size() && k <= 32 &&
                   (std::isalnum(static_cast<unsigned char>(here[k])) || here[k] == '+' || here[k] == '.' || here[k] == '-')) {
                ++k;
            }
            if (k >= 3 && k < here.size() && here[k] == ':') {
                const std::size_t close = here.find('>', k);
                if (close != kNpos) {
                    const std::string_view address = here.substr(1, close - 1);
                    bool plain = true;
                    for (const char c : address) {
                        // The cast keeps bytes of UTF-8 above 0x7F from turning negative where
                        // char is signed, which would count them as control characters.
                        if (c == '<' || static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) plain = false;
                    }
                    if (plain) {
                        append_text(document, address);
                        i += close + 1;
                        continue;
                    }
                }
            }
        }

        // 4. Emphasis: "*" and "_" as CommonMark pairs them, "<u>" to "</u>".
        if (here.starts_with("*") || here.starts_with("_")) {
            const EmphasisPairs::Pair pair = block.pairs.at(base + i);
            // Length 0 means nothing opens here. A pair may also close beyond the part being
            // parsed, such as past the "</u>" around it; its opener is then left as text.
            if (pair.length != 0 && pair.closer + pair.length <= base + text.size()) {
                // From an offset in the block back to one in this part.
                const std::size_t closer = pair.closer - base;
                const std::uint8_t attribute = pair.length == 2 ? 9 : 7;
                const std::uint8_t wp_attribute = pair.length == 2 ? 12 : 8;
                insert_element(document, document.elements.size(), element_kind::Attribute{true, attribute, wp_attribute});
                // For "*a*" this is the one character from 1, and `i` goes on at 3, after the
                // closer.
                parse_nested(document, block, text.substr(i + pair.length, closer - i - pair.length), depth + 1);
                insert_element(document, document.elements.size(),
                               element_kind::Attribute{false, attribute, wp_attribute});
                i = closer + pair.length;
                continue;
            }
        }
        if (here.starts_with("<u>")) {
            const std::string_view rest = here.substr(3);
            const std::size_t end = find_unescaped(rest, "</u>");
            // An empty "<u></u>" is not taken and stays in the text as written.
            if (end != kNpos && end != 0) {
                insert_element(document, document.elements.size(), element_kind::Attribute{true, 11, 14});
                parse_nested(document, block, rest.substr(0, end), depth + 1);
                insert_element(document, document.elements.size(), element_kind::Attribute{false, 11, 14});
                // The lengths of "<u>", the content and "</u>".
                i += 3 + end + 4;
                continue;
            }
        }

        // 5. Link.
        if (here.starts_with("[")) {
            const std::string_view rest = here.substr(1);
            const std::size_t middle = rest.find("](");
            if (middle != kNpos) {
                const std::size_t close = rest.find(')', middle + 2);
                if (close != kNpos) {
                    // The document has no links: "[a](b)" becomes "a (b)", with the label parsed
                    // and the address put in as plain text.
                    parse_nested(document, block, rest.substr(0, middle), depth + 1);
                    append_text(document, " (");
                    append_text(document, rest.substr(middle + 2, close - middle - 2));
                    append_text(document, ")");
                    i += 1 + close + 1;
                    continue;
                }
            }
        }

        // 6. A character reference; a line feed's a space.
        if (const auto reference = character_reference(here)) {
            // The character goes in as text and is not looked at again, so a reference to an
            // asterisk opens no emphasis.
            append_text(document, reference->text == "\n" ? " " : std::string_view(reference->text));
            i += reference->length;
            continue;
        }

        // 7. Escape, and a hard line break before a line that holds something.
        if (here.size() >= 2 && here[0] == '\\' && is_ascii_punctuation(here[1])) {
            // Taking both characters together keeps the escaped one from being tried as an opener
            // on the next round.
            append_text(document, here.substr(1, 1));
            i += 2;
            continue;
        }
        // With nothing on the next line the backslash falls through to step 8 as text, and the
        // line feed is then read on its own.
        if (here.size() >= 2 && here[0] == '\\' && here[1] == '\n' && line_holds_something(here.substr(2))) {
            append_text(document, "\n");
            i += 2;
            continue;
        }

        // 7b. A line end: a hard return after two spaces, else a soft one.
        if (here[0] == '\n') {
            // Looks back in this part only; the two spaces have already gone into the document by
            // now.
            if (i >= 2 && text[i - 1] == ' ' && text[i - 2] == ' ') {
                append_text(document, "\n");
            } else {
                append_soft_return(document);
            }
            ++i;
            continue;
        }

        // 8. One character.
        const auto scalar = decode_utf8_at(here, 0);
        // A byte that does not decode is taken alone, so broken UTF-8 cannot stop the loop.
        const std::size_t length = scalar ? scalar->length : 1;
        append_text(document, here.substr(0, length));
        i += length;
    }
}

}  // namespace

void reference_parse_markdown_inline(Document& document, std::string_view text, std::uint32_t depth) {
    // Built once from the whole text, before any of it is cut up, since an opener and its closer
    // can only be matched with everything between them in view.
    const EmphasisPairs pairs(text);
    parse_nested(document, Block{text, pairs}, text, depth);
}

// Each paragraph and blank line ends in a hard return: "a", an empty line and "b" give "a", two
// returns and "b". The return the text itself did not have at its end is taken off again last.
Document reference_import_markdown(std::string_view text) {
    Document document;

    // 1. Lines.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        // Ends lines at "\n", "\r" or "\r\n", the last counted once. A line end at the very end
        // starts no further empty line.
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == kNpos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = text.substr(end).starts_with("\r\n") ? end + 2 : end + 1;
    }

    // 2. Fences, and the lines outside them in paragraphs: a line that goes
    // on in the paragraph above it is joined to it, an underline makes it a
    // heading.
    std::string pending;
    // The opening run of the fence being read, and empty outside one; its character and length
    // decide what closes it.
    std::optional<std::string> fence;
    bool math_fence = false;
    // The open paragraph, each line followed by a line feed. Empty means that none is open.
    std::string paragraph;
    BlockLineReader reader;
    const auto finish = [&] {
        if (paragraph.empty()) return;
        // Leaves out the paragraph's last line feed, which would add a soft return before the hard
        // one below.
        reference_parse_markdown_inline(document, std::string_view(paragraph).substr(0, paragraph.size() - 1), 0);
        append_text(document, "\n");
        paragraph.clear();
    };
    for (const std::string_view line : lines) {
        // Used only to recognise fences, which may be indented; the line itself is kept with its
        // white space.
        const std::string_view t = trim_leading_white_space(line);
        if (fence) {
            std::size_t run = 0;
            while (run < t.size() && t[run] == (*fence)[0]) ++run;
            // The closer must be at least as long as the opener, with only blanks after it: "````"
            // closes "```", but "``` x" is content.
            if (t.starts_with(*fence) && is_blank_line(t.substr(run))) {
                if (math_fence) {
                    append_equation(document, trim_white_space(pending));
                } else {
                    append_text(document, pending);
                }
                pending.clear();
                fence.reset();
            } else {
                pending += line;
                pending += '\n';
            }
        } else if (t.size() >= 3 && (t.starts_with("```") || t.starts_with("~~~")) && !closes_on_its_line(t)) {
            // Writes the open paragraph first, so that it stands before what the fence holds.
            finish();
            reader.end_block();
            std::size_t run = 1;
            while (run < t.size() && t[run] == t[0]) ++run;
            const std::string_view info = trim_white_space(t.substr(run));
            // The run is kept without the info text; an info other than the two below is dropped,
            // and the content goes in as text.
            fence = std::string(t.substr(0, run));
            math_fence = info == "latex" || info == "math";
        } else {
            // Asked before `take` hands the reader this line, so the answer is about the line as
            // it follows those above.
            const LineJoin join = reader.join(line);
            reader.take(line, join);
            if (is_blank_line(line)) {
                finish();
                append_text(document, "\n");
            } else if (join == LineJoin::Underline && !paragraph.empty()) {
                // An underline makes the whole paragraph above it bold, all its lines included,
                // and is itself not written. With no paragraph open it is handled as ordinary text
                // below.
                insert_element(document, document.elements.size(), element_kind::Attribute{true, 9, 12});
                reference_parse_markdown_inline(document, std::string_view(paragraph).substr(0, paragraph.size() - 1), 0);
                insert_element(document, document.elements.size(), element_kind::Attribute{false, 9, 12});
                append_text(document, "\n");
                paragraph.clear();
            } else {
                // A soft join adds the line to the open paragraph; otherwise that one is written
                // and this line starts the next.
                if (join != LineJoin::Soft) finish();
                paragraph += line;
                paragraph += '\n';
            }
        }
    }

    // 3. The end of the text.
    if (fence) {
        // A fence still open at the end gives its lines as text, also when it was marked as math.
        append_text(document, pending);
    } else {
        finish();
    }

    // 4. The last line's own line feed.
    if ((text.empty() || (text.back() != '\n' && text.back() != '\r')) && !document.elements.empty()) {
        const auto* last = std::get_if<element_kind::Break>(&document.elements.back().kind);
        // For "a" without a line end, finish has added a return that is removed here; for "a\n" it
        // stays. A last element of another kind is left alone.
        if (last && last->kind == BreakKind::HardReturn) remove_element(document, document.elements.size() - 1);
    }

    // 5.
    document.modified = false;
    return document;
}

}  // namespace vt::test
