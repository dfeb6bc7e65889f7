/*
 * Decides, line by line, whether a line of Markdown would carry on the open block or be read as
 * something new. The small tests classify a single line by its text alone, while BlockLineReader
 * holds the open block and whether a list is under way. For each line join is asked first, without
 * changing anything, and its answer is then given to take, which updates that state. Several tests
 * overlap ("---" is an underline and a thematic break, "- - -" also looks like a list item), so
 * their order matters.
 */
#include "export/markdown/block_lines.hpp"

#include <string>

#include "base/utf8.hpp"


namespace vt {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

constexpr bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The byte after the indent, when the indent is at most three columns;
// npos otherwise.
std::size_t content_start(std::string_view line, bool any_indent = false) {
    // For a line of nothing but white space the result can be the line's length, so callers check
    // it before reading a byte.
    std::size_t at = 0;
    while (at < line.size() && is_space_or_tab(line[at])) ++at;
    if (!any_indent && indent_columns(line) > 3) return kNone;
    return at;
}

bool rest_is_blank(std::string_view line, std::size_t from) {
    return from >= line.size() || is_blank_line(line.substr(from));
}

// A list item's marker at `at`: where its text starts (after one space or
// tab), or npos. `number` tells what the marker was.
struct ListMarker {
    std::size_t marker = kNone;  // where the "-", "+", "*" or number starts
    std::size_t after = kNone;   // the byte after the marker
    bool ordered = false;
    bool starts_at_one = false;
    bool empty = true;  // nothing but white space after it
};

// On failure marker stays npos, yet ordered may already be set, as for "1.5"; callers must test
// marker before the other fields.
ListMarker list_marker(std::string_view line, bool any_indent) {
    ListMarker found;
    const std::size_t at = content_start(line, any_indent);
    if (at == kNone || at >= line.size()) return found;
    std::size_t end = at;
    const char c = line[at];
    if (c == '-' || c == '+' || c == '*') {
        end = at + 1;
    } else if (is_digit(c)) {
        while (end < line.size() && end - at < 9 && is_digit(line[end])) ++end;
        // At most nine digits are taken, so in a number of ten the next byte is a digit and the
        // line is no item.
        if (end >= line.size() || (line[end] != '.' && line[end] != ')')) return found;
        found.ordered = true;
        const std::string_view number = line.substr(at, end - at);
        const std::size_t first = number.find_first_not_of('0');
        // Leading zeros do not count: "001" starts at one, while "10" and "0" do not.
        found.starts_at_one = first != kNone && number.substr(first) == "1";
        ++end;
    } else {
        return found;
    }
    // Without white space or the line's end after it, the mark is plain text, as in "-x" or "1.5".
    if (end < line.size() && !is_space_or_tab(line[end])) return found;
    found.marker = at;
    found.after = end;
    found.empty = rest_is_blank(line, end);
    return found;
}

bool is_fence_line(std::string_view line) {
    const std::size_t at = content_start(line);
    if (at == kNone || at + 3 > line.size()) return false;
    const char c = line[at];
    if (c != '`' && c != '~') return false;
    std::size_t end = at;
    while (end < line.size() && line[end] == c) ++end;
    if (end - at < 3) return false;
    // A backtick further along a line that opens with backticks makes it a code span in running
    // text; tildes have no such rule.
    return c == '~' || line.find('`', end) == kNone;
}

bool is_quote_line(std::string_view line) {
    const std::size_t at = content_start(line);
    return at != kNone && at < line.size() && line[at] == '>';
}

// The tag names of the HTML blocks that may interrupt a paragraph
// (CommonMark's kinds 1 and 6).
constexpr std::string_view kBlockTags[] = {
    "address", "article",  "aside",    "base",     "basefont", "blockquote", "body",   "caption", "center",
    "col",     "colgroup", "dd",       "details",  "dialog",   "dir",        "div",    "dl",      "dt",
    "fieldset", "figcaption", "figure", "footer",  "form",     "frame",      "frameset", "h1",    "h2",
    "h3",      "h4",       "h5",       "h6",       "head",     "header",     "hr",     "html",    "iframe",
    "legend",  "li",       "link",     "main",     "menu",     "menuitem",   "nav",    "noframes", "ol",
    "optgroup", "option",  "p",        "param",    "pre",      "script",     "section", "source", "style",
    "summary", "table",    "tbody",    "td",       "textarea", "tfoot",      "th",     "thead",   "title",
    "tr",      "track",    "ul",
};

bool is_block_tag(std::string_view name) {
    for (const std::string_view tag : kBlockTags) {
        if (tag == name) return true;
    }
    return false;
}

// The start of an HTML block that may interrupt a paragraph: a comment, a
// processing instruction, a declaration, CDATA, or the opening or closing
// tag of a block element.
bool is_html_block_start(std::string_view line) {
    const std::size_t at = content_start(line);
    if (at == kNone || at + 1 >= line.size() || line[at] != '<') return false;
    const std::string_view rest = line.substr(at + 1);
    if (rest.starts_with("!--") || rest.starts_with("?") || rest.starts_with("![CDATA[")) return true;
    if (rest.size() >= 2 && rest[0] == '!' && is_letter(rest[1])) return true;
    std::size_t from = rest.starts_with("/") ? 1 : 0;
    std::size_t end = from;
    std::string name;
    // The longest names in the table have ten letters. Reading stops at eleven, which is enough
    // for a longer name to match nothing.
    while (end < rest.size() && (is_letter(rest[end]) || is_digit(rest[end])) && name.size() <= 10) {
        name += lower(rest[end]);
        ++end;
    }
    if (name.empty() || !is_block_tag(name)) return false;
    // The name must end here, so "<div-x>" is no block start although "div" was found.
    return end >= rest.size() || is_space_or_tab(rest[end]) || rest[end] == '>' || rest.substr(end).starts_with("/>");
}

}  // namespace

std::size_t indent_columns(std::string_view line) {
    std::size_t columns = 0;
    for (const char c : line) {
        if (c == ' ') {
            ++columns;
        } else if (c == '\t') {
            // A tab goes to the next multiple of four: after two spaces it adds two columns, after
            // four spaces it adds four.
            columns += 4 - columns % 4;
        } else {
            break;
        }
    }
    return columns;
}

bool is_blank_line(std::string_view line) {
    for (const char c : line) {
        if (!is_space_or_tab(c)) return false;
    }
    return true;
}

bool is_thematic_break(std::string_view line) {
    const std::size_t at = content_start(line);
    if (at == kNone || at >= line.size()) return false;
    const char c = line[at];
    if (c != '-' && c != '*' && c != '_') return false;
    std::size_t count = 0;
    // White space may stand between the marks, so "- - -" counts three and passes, while any other
    // character fails the line.
    for (std::size_t i = at; i < line.size(); ++i) {
        if (line[i] == c) {
            ++count;
        } else if (!is_space_or_tab(line[i])) {
            return false;
        }
    }
    return count >= 3;
}

bool is_underline(std::string_view line) {
    const std::size_t at = content_start(line);
    if (at == kNone || at >= line.size() || (line[at] != '=' && line[at] != '-')) return false;
    std::size_t end = at;
    while (end < line.size() && line[end] == line[at]) ++end;
    // A single mark is enough, but the marks must be unbroken: "=" and "--  " pass, "= =" does
    // not.
    return rest_is_blank(line, end);
}

bool is_atx_heading(std::string_view line) {
    const std::size_t at = content_start(line);
    if (at == kNone) return false;
    std::size_t end = at;
    while (end < line.size() && line[end] == '#') ++end;
    // One to six marks, then white space or the line's end: "#" alone is a heading, "#tag" and
    // seven marks are not.
    return end > at && end - at <= 6 && (end == line.size() || is_space_or_tab(line[end]));
}

bool is_bar_line(std::string_view line) {
    const std::size_t at = content_start(line);
    return at != kNone && at < line.size() && line[at] == '|';
}

bool is_empty_list_item(std::string_view line) {
    const ListMarker marker = list_marker(line, false);
    return marker.marker != kNone && marker.empty;
}

std::size_t block_start_escape_at(std::string_view line) {
    // All three tests need an indent of at most three columns, so content_start cannot give npos
    // here.
    if (is_underline(line) || is_thematic_break(line) || is_bar_line(line)) return content_start(line);
    // A fence, after white space of any kind and width (as the import
    // takes one).
    const std::string_view text = trim_leading_white_space(line);
    // The difference in length is the width of the white space trimmed, and so the place of the
    // fence's first byte.
    if (text.starts_with("~~~") || text.starts_with("```")) return line.size() - text.size();
    const ListMarker marker = list_marker(line, true);
    if (marker.marker == kNone) return kNone;
    // For a number the place is that of its "." or ")", since a backslash before a digit escapes
    // nothing in Markdown: "12. x" gives 2. For a bullet it is the mark itself.
    return marker.ordered ? marker.after - 1 : marker.marker;
}

LineJoin BlockLineReader::join(std::string_view line) const {
    // Hard means the line does not carry on the open block, Soft that it does, and Underline that
    // it would turn the paragraph above into a heading.
    if (is_blank_line(line)) return LineJoin::Hard;
    switch (open_) {
        case Open::Nothing:
        case Open::Closed:
        case Open::Table:
        case Open::Code:
        case Open::Html: return LineJoin::Hard;
        case Open::Paragraph:
        case Open::Quote: break;
    }
    if (is_bar_line(line)) return LineJoin::Hard;
    if (open_ == Open::Quote && is_quote_line(line)) return LineJoin::Soft;
    // This comes before the thematic break test because "---" passes both. In a list or a quote
    // the same line falls through to that test and joins Hard.
    if (open_ == Open::Paragraph && !in_list_ && is_underline(line)) return LineJoin::Underline;
    if (is_thematic_break(line) || is_atx_heading(line) || is_fence_line(line) || is_quote_line(line) ||
        is_html_block_start(line)) {
        return LineJoin::Hard;
    }
    if (in_list_) {
        // Within a list any marker at any indent starts an item, even an empty one or a number
        // other than one.
        if (list_marker(line, true).marker != kNone) return LineJoin::Hard;
    } else {
        const ListMarker marker = list_marker(line, false);
        // Outside a list, fewer markers can interrupt running text: a line starting "1999. " stays
        // part of the paragraph, while "1. x" or "- x" does not.
        if (marker.marker != kNone && !marker.empty && (!marker.ordered || marker.starts_at_one)) return LineJoin::Hard;
    }
    return LineJoin::Soft;
}

void BlockLineReader::take(std::string_view line, LineJoin join) {
    if (is_blank_line(line)) {
        // in_list_ is left alone, because a list can go on after a blank line; the indent of the
        // next line decides.
        open_ = Open::Nothing;
        return;
    }
    if (join == LineJoin::Underline) {
        open_ = Open::Closed;
        return;
    }
    // The line belongs to the block already open, so nothing changes.
    if (join == LineJoin::Soft) return;
    // Read now, before open_ is overwritten below.
    const bool after_blank = open_ == Open::Nothing;
    // A line such as "- - -" also has a list marker, so thematic breaks are excluded here and
    // handled below. Inside a list the marker may stand at any indent, which takes in nested
    // items.
    if (list_marker(line, in_list_).marker != kNone && !is_thematic_break(line)) {
        in_list_ = true;
        open_ = Open::Paragraph;
        return;
    }
    // Text indented by two columns or more still belongs to the list's item; with less, the list
    // is over.
    if (indent_columns(line) < 2) in_list_ = false;
    if (is_thematic_break(line) || is_atx_heading(line) || is_fence_line(line)) {
        // Closed makes whatever line comes next join Hard.
        open_ = Open::Closed;
    } else if (is_bar_line(line)) {
        open_ = Open::Table;
    } else if (is_html_block_start(line)) {
        open_ = Open::Html;
    } else if (after_blank && !in_list_ && indent_columns(line) >= 4) {
        // Four columns make code only after a blank line and outside a list; within a list such a
        // line is a paragraph of its item.
        open_ = Open::Code;
    } else if (is_quote_line(line)) {
        open_ = Open::Quote;
    } else {
        open_ = Open::Paragraph;
    }
}

// The next line will join Hard, but it does not count as following a blank line, and in_list_
// keeps its value.
void BlockLineReader::end_block() { open_ = Open::Closed; }

}  // namespace vt
