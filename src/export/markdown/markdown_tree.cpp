#include "export/markdown/markdown_tree.hpp"

#include <cmark-gfm-core-extensions.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include "base/utf8.hpp"
#include "document/formatting/format_builders.hpp"
#include "document/model/text_attribute.hpp"
#include "export/markdown/commonmark_document.hpp"
#include "export/markdown/line_marks.hpp"
#include "export/markdown/markdown_markers.hpp"
#include "export/markdown/markdown_math.hpp"
#include "media/equation/latex/latex_reader.hpp"

namespace vt {

namespace {

// What one table code is taken to cost held in the document, and what
// table codes may cost for each byte of the text.
constexpr std::size_t kTableCodeBytes = 256;
constexpr std::size_t kTableBytesPerByte = 16;
// Whatever the text's size, tables may cost this much: a small file that
// is one ordinary table (a hundred rows of short cells) keeps it.
constexpr std::size_t kLeastTableRoom = std::size_t{4} << 20;
// The most rows of one table of the document (its columns: kMostColumns).
constexpr std::size_t kMostRows = 32767;

constexpr std::array<TextAttribute, 3> kAttributes = {TextAttribute::Bold, TextAttribute::Italics,
                                                      TextAttribute::Underline};
constexpr std::size_t kBold = 0;
constexpr std::size_t kItalics = 1;
constexpr std::size_t kUnderline = 2;

// The byte that stands for U+0000 in the parsed text (it is no UTF-8).
constexpr char kNulStandIn = '\xFF';

std::string_view literal_of(cmark_node* node) {
    const char* literal = cmark_node_get_literal(node);
    return literal ? std::string_view(literal) : std::string_view();
}

cmark_node_type type_of(cmark_node* node) { return cmark_node_get_type(node); }

std::size_t line_number(int line) { return line > 0 ? static_cast<std::size_t>(line) : 0; }

// The lines of a block's text as the source has them (link definitions
// before it left out).
std::size_t lines_in(cmark_node* leaf) {
    const char* content = cmark_node_get_string_content(leaf);
    if (!content || !*content) return 1;
    const std::string_view text(content);
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + (text.back() == '\n' ? 0 : 1);
}

std::size_t quotes_around(cmark_node* node) {
    std::size_t quotes = 0;
    for (cmark_node* up = cmark_node_parent(node); up; up = cmark_node_parent(up)) {
        quotes += type_of(up) == CMARK_NODE_BLOCK_QUOTE ? 1u : 0u;
    }
    return quotes;
}

std::string_view trim_end(std::string_view line) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    return line;
}

// Whether a line is a heading's underline: a run of "=" or "-" after white
// space and quote marks only.
bool is_underline(std::string_view line) {
    line = trim_end(line);
    if (line.empty() || (line.back() != '=' && line.back() != '-')) return false;
    const char mark = line.back();
    while (!line.empty() && line.back() == mark) line.remove_suffix(1);
    return line.find_first_not_of(" \t>") == std::string_view::npos;
}

// Whether a line (after its marks) closes a fence of `length` characters
// `c`.
bool closes_fence(std::string_view line, char c, int length) {
    line = line.substr(continuation_marks(line, SIZE_MAX).size());
    std::size_t run = 0;
    while (run < line.size() && line[run] == c) ++run;
    return run >= static_cast<std::size_t>(std::max(length, 3)) && is_blank(line.substr(run));
}

std::size_t columns_of(cmark_node* table) {
    return std::clamp<std::size_t>(cmark_gfm_extensions_get_table_columns(table), 1, kMostColumns);
}

// The codes of a table of the document: a definition and an end for each
// part of up to kMostRows rows, a code for each row and each of its cells.
std::size_t codes_of_table(std::size_t rows, std::size_t columns) {
    return rows * (columns + 1) + 2 * (rows / kMostRows + 1);
}

// A link whose text is its address as the address is written ("<x>",
// "www.x", "name@x") shows that text alone.
bool shows_its_address(cmark_node* link, std::string_view url) {
    std::string text;
    for (cmark_node* child = cmark_node_first_child(link); child; child = cmark_node_next(child)) {
        if (type_of(child) != CMARK_NODE_TEXT) return false;
        text += literal_of(child);
    }
    if (text.empty()) return false;
    if (url == text) return true;
    for (const std::string_view scheme : {std::string_view("mailto:"), std::string_view("http://")}) {
        if (url.size() == scheme.size() + text.size() && url.starts_with(scheme) && url.ends_with(text)) return true;
    }
    return false;
}

}  // namespace

MarkdownTreeReader::MarkdownTreeReader(DocumentAppender& out, std::size_t text_size)
    : out_(out),
      table_room_(std::max(text_size > SIZE_MAX / kTableBytesPerByte ? SIZE_MAX : text_size * kTableBytesPerByte,
                           kLeastTableRoom)) {}

void MarkdownTreeReader::begin_piece(const SourceLines& lines, std::size_t first_line) {
    lines_ = &lines;
    next_line_ = first_line;
    first_line_ = first_line;
    if (std::exchange(paragraph_goes_on_, false)) paragraph_went_on_ = true;
}

// Text as the reader resolved it: the stand-in for U+0000 is that again, and
// a line feed a character reference wrote is a space.
void MarkdownTreeReader::source_text(std::string_view text) {
    if (text.find_first_of("\n\xFF") == std::string_view::npos) {
        out().text(text);
        return;
    }
    std::string copy(text);
    for (char& c : copy) {
        if (c == kNulStandIn) c = '\0';
        if (c == '\n') c = ' ';
    }
    out().text(copy);
}

std::size_t MarkdownTreeReader::last_line_of(cmark_node* node) const {
    if (const std::size_t end = line_number(cmark_node_get_end_line(node)); end > 0) return end;
    // A paragraph a table was cut from: its lines end before the table.
    if (cmark_node* next = cmark_node_next(node)) return first_line_of(next) - 1;
    return next_line_;
}

std::size_t MarkdownTreeReader::first_line_of(cmark_node* node) const {
    const cmark_node_type type = type_of(node);
    if (type == extension_types().table) {
        // Its own start is the paragraph's it was cut from; its rows are one
        // line each, the rule under the header one more.
        std::size_t rows = 0;
        for (cmark_node* row = cmark_node_first_child(node); row; row = cmark_node_next(row)) ++rows;
        const std::size_t last = line_number(cmark_node_get_end_line(node));
        return last >= rows ? last - rows + (rows > 0 ? 0 : 1) : 1;
    }
    if (type == CMARK_NODE_PARAGRAPH) {
        const std::size_t last = last_line_of(node);
        const std::size_t lines = lines_in(node);
        return last >= lines ? last - lines + 1 : 1;
    }
    const std::size_t start = line_number(cmark_node_get_start_line(node));
    return start > 0 ? start : next_line_;
}

void MarkdownTreeReader::lines_before(std::size_t line, bool before_table) {
    for (; next_line_ < line && next_line_ <= lines_->count(); ++next_line_) {
        const std::string_view text = lines_->line(next_line_);
        // The blank lines right after and right before a table stand it
        // apart, and are no lines of the document.
        const bool first = after_table_;
        after_table_ = false;
        if (is_blank(text)) {
            if (first || (before_table && next_line_ + 1 == line)) continue;
            if (lines_->has_end(next_line_)) out().text("\n");
            empty_since_text_ = true;
        } else if (is_quote_marks_only(text)) {
            out().text(marks_text(trim_end(text), false));
            if (lines_->has_end(next_line_)) out().text("\n");
            empty_since_text_ = true;
        } else {
            left_out_ = true;
        }
    }
    next_line_ = std::max(next_line_, line);
}

void MarkdownTreeReader::begin_line(std::size_t line, bool before_table) {
    lines_before(line, before_table);
    after_table_ = false;
    // A table stands apart on its own.
    const bool part = parting_ && !before_table && !table_last_;
    if ((left_out_ || part) && wrote_text_ && !empty_since_text_) out().text(part ? parting_marks_ + "\n" : "\n");
    left_out_ = false;
    parting_ = false;
    empty_since_text_ = false;
}

void MarkdownTreeReader::end_line(std::size_t line) {
    end_attributes();
    if (lines_->has_end(line)) out().text("\n");
    wrote_text_ = true;
    table_last_ = false;
    next_line_ = std::max(next_line_, line + 1);
}

// Moves the text's line on by `count` lines (soft or hard breaks, line
// ends inside math or HTML).
void MarkdownTreeReader::next_lines(std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) {
        ++line_;
        const std::size_t feed = content_.find('\n', content_at_);
        previous_content_ = content_.substr(content_at_, (feed == std::string_view::npos ? content_.size() : feed) - content_at_);
        content_at_ = feed == std::string_view::npos ? content_.size() : feed + 1;
    }
}

// The marks before the text of the line after a hard line break: what the
// reader took off the source line (its containers' marks and white space).
// The block's text holds the line as the reader kept it: a line that goes
// on in a quote or item without its marks (a lazy one) keeps its white
// space, which the text after a backslash's break holds too.
std::string_view MarkdownTreeReader::marks_after_break() const {
    const std::string_view source = lines_->line(line_);
    const std::size_t feed = content_.find('\n', content_at_);
    const std::string_view kept =
        content_.substr(content_at_, (feed == std::string_view::npos ? content_.size() : feed) - content_at_);
    if (content_at_ >= content_.size() || !source.ends_with(kept)) return continuation_marks(source, quotes_);
    std::size_t backslashes = 0;
    while (backslashes < previous_content_.size() && previous_content_[previous_content_.size() - 1 - backslashes] == '\\') {
        ++backslashes;
    }
    // After a break of two spaces the reader drops the white space that
    // starts the line.
    std::size_t dropped = 0;
    if (backslashes % 2 == 0) {
        while (dropped < kept.size() && (kept[dropped] == ' ' || kept[dropped] == '\t')) ++dropped;
    }
    return source.substr(0, source.size() - kept.size() + dropped);
}

// The marks before a block's text on its first line: the bytes before the
// block's column, or a continuation's where the block's text starts on a
// later line than the block (after link definitions).
void MarkdownTreeReader::marks(std::size_t line, cmark_node* node) {
    const std::string_view text = lines_->line(line);
    const int column = cmark_node_get_start_column(node);
    if (line_number(cmark_node_get_start_line(node)) == line && column >= 1) {
        out().text(marks_text(text.substr(0, std::min<std::size_t>(static_cast<std::size_t>(column) - 1, text.size())),
                             true));
    } else {
        out().text(marks_text(continuation_marks(text, quotes_around(node)), false));
    }
}

void MarkdownTreeReader::read_blocks(cmark_node* from, cmark_node* stop) {
    for (cmark_node* top = from; top && top != stop; top = cmark_node_next(top)) {
        // Depth first without recursion: containers may nest as deep as the
        // text allows.
        cmark_node* node = top;
        while (node) {
            const cmark_node_type type = type_of(node);
            const bool container = type == CMARK_NODE_BLOCK_QUOTE || type == CMARK_NODE_LIST || type == CMARK_NODE_ITEM;
            if (type == CMARK_NODE_ITEM || type == CMARK_NODE_BLOCK_QUOTE) container_line(node);
            if (!container) block(node);
            cmark_node* child = container ? cmark_node_first_child(node) : nullptr;
            if (child) {
                node = child;
                continue;
            }
            while (node != top && !cmark_node_next(node)) node = cmark_node_parent(node);
            node = node == top ? nullptr : cmark_node_next(node);
        }
    }
}

void MarkdownTreeReader::block(cmark_node* node) {
    const cmark_node_type type = type_of(node);
    if (type == CMARK_NODE_PARAGRAPH) {
        paragraph(node, false);
    } else if (type == CMARK_NODE_HEADING) {
        paragraph(node, true);
    } else if (type == CMARK_NODE_CODE_BLOCK) {
        code_block(node);
    } else if (type == extension_types().table) {
        table(node);
    } else {
        left_out(node);
    }
}

// A list item whose first line holds no block's text (nothing after its
// marker, or a fence, rule or HTML there), or an empty quote, is its marks'
// line.
void MarkdownTreeReader::container_line(cmark_node* node) {
    const std::size_t line = line_number(cmark_node_get_start_line(node));
    if (line == 0) return;
    cmark_node* first = cmark_node_first_child(node);
    std::string_view text = lines_->line(line);
    if (first && first_line_of(first) == line) {
        const cmark_node_type type = type_of(first);
        int length = 0;
        int offset = 0;
        char c = 0;
        const bool fenced = type == CMARK_NODE_CODE_BLOCK && cmark_node_get_fenced(first, &length, &offset, &c);
        const char* info = fenced ? cmark_node_get_fence_info(first) : nullptr;
        const std::string_view language = info ? trim_white_space(info) : std::string_view();
        const bool math = fenced && (language == "latex" || language == "math");
        // A quote's fence, rule or HTML goes as it goes outside quotes.
        const bool item = type_of(node) == CMARK_NODE_ITEM;
        if ((type != CMARK_NODE_HTML_BLOCK && type != CMARK_NODE_THEMATIC_BREAK && !fenced) || math || !item) return;
        const int column = cmark_node_get_start_column(first);
        if (column >= 1) text = text.substr(0, std::min<std::size_t>(static_cast<std::size_t>(column) - 1, text.size()));
    }
    begin_line(line);
    out().text(marks_text(trim_end(text), true));
    end_line(line);
}

// A rule is one line, an HTML block as many as its text.
void MarkdownTreeReader::left_out(cmark_node* node) {
    const std::size_t first = line_number(cmark_node_get_start_line(node));
    if (first == 0) return;
    const std::string_view literal = type_of(node) == CMARK_NODE_HTML_BLOCK ? literal_of(node) : std::string_view();
    const std::size_t count = std::max<std::size_t>(1, static_cast<std::size_t>(std::count(literal.begin(), literal.end(), '\n')));
    lines_before(first);
    left_out_ = true;
    next_line_ = std::max(next_line_, first + count);
}

// A paragraph's lines end where the library says; a heading's start there,
// one line long or, underlined, its text's lines and the underline.
void MarkdownTreeReader::paragraph(cmark_node* node, bool heading) {
    const std::size_t start = line_number(cmark_node_get_start_line(node));
    std::size_t first = first_line_of(node);
    std::size_t last = last_line_of(node);
    if (heading && start > 0) {
        first = start;
        last = start;
        // An underlined heading's end is put on the line after its
        // underline where one follows, and its start on the first of the
        // link definitions before its text.
        if (const std::size_t end = line_number(cmark_node_get_end_line(node)); end > start) {
            const std::size_t least = start + lines_in(node);
            last = end - 1 >= least && is_underline(lines_->line(end - 1)) ? end - 1
                   : is_underline(lines_->line(end))                       ? std::max(end, least)
                                                                           : least;
            first = last - lines_in(node);
        }
    }
    begin_line(first);
    quotes_ = quotes_around(node);
    if (!std::exchange(paragraph_went_on_, false) || first != first_line_) marks(first, node);
    line_ = first;
    const char* content = cmark_node_get_string_content(node);
    content_ = content ? content : "";
    content_at_ = 0;
    previous_content_ = {};
    if (heading) attribute(kBold, true);
    inlines(node);
    if (std::exchange(tags_go_on_, false) && last == lines_->count()) {
        tags_went_on_ = true;
    } else {
        close_tags(0);
    }
    if (heading) attribute(kBold, false);
    if (paragraph_goes_on_ && last == lines_->count()) {
        out().soft_return();
        wrote_text_ = true;
        table_last_ = false;
        next_line_ = std::max(next_line_, last + 1);
        return;
    }
    end_line(last);
}

// The library's end of a code block may be a line later than its own: its
// lines are counted from its text, and a fence is closed where the line
// after them closes it.
void MarkdownTreeReader::code_block(cmark_node* node) {
    int length = 0;
    int offset = 0;
    char c = 0;
    const bool fenced = cmark_node_get_fenced(node, &length, &offset, &c) != 0;
    const std::size_t start = line_number(cmark_node_get_start_line(node));
    if (start == 0) return;
    const std::string_view literal = literal_of(node);
    const std::size_t first = fenced ? start + 1 : start;
    const std::size_t count = static_cast<std::size_t>(std::count(literal.begin(), literal.end(), '\n')) +
                              (literal.empty() || literal.back() == '\n' ? 0 : 1);
    const std::size_t after = first + count;
    const bool closed = fenced && closes_fence(lines_->line(after), c, length);
    const char* info_text = fenced ? cmark_node_get_fence_info(node) : nullptr;
    const std::string_view info = info_text ? trim_white_space(info_text) : std::string_view();
    if (closed && (info == "latex" || info == "math") && !holds_control_character(literal)) {
        begin_line(start);
        marks(start, node);
        out().equation(latex_equation_source(trim_white_space(literal)));
        end_line(after);
        return;
    }
    // A list item's marks line may have taken the opening fence.
    const bool opens_on_own_line = fenced && next_line_ <= start;
    lines_before(start);
    if (opens_on_own_line) part_from_text(start, node);
    next_line_ = std::max(next_line_, first);
    std::size_t line = first;
    for (std::size_t from = 0; from < literal.size(); ++line) {
        const std::size_t feed = std::min(literal.find('\n', from), literal.size());
        const std::string_view code = literal.substr(from, feed - from);
        from = feed + 1;
        begin_line(line);
        const std::string_view source = lines_->line(line);
        if (source.ends_with(code)) {
            out().text(marks_text(source.substr(0, source.size() - code.size()), false));
        }
        source_text(code);
        end_line(line);
    }
    next_line_ = std::max(next_line_, closed ? after + 1 : after);
    part_from_text(start, node);
}

// The code's lines are plain lines of the document: where text stands right
// before or after them, a line of the block's quote marks parts them, so
// that they stay a block of their own when written.
void MarkdownTreeReader::part_from_text(std::size_t line, cmark_node* node) {
    parting_ = true;
    parting_marks_ = marks_text(trim_end(continuation_marks(lines_->line(line), quotes_around(node))), false);
}

std::size_t MarkdownTreeReader::table_codes_of(cmark_node* node) const {
    std::size_t rows = 0;
    for (cmark_node* row = cmark_node_first_child(node); row; row = cmark_node_next(row)) ++rows;
    return codes_of_table(rows, columns_of(node));
}

std::size_t MarkdownTreeReader::table_rows_room(cmark_node* table) const {
    const std::size_t columns = columns_of(table);
    const std::size_t room = table_room_ / kTableCodeBytes;
    // A table of `rows` rows costs at least `rows` codes.
    std::size_t fits = 0;
    std::size_t too_many = room + 1;
    while (fits + 1 < too_many) {
        const std::size_t rows = fits + (too_many - fits) / 2;
        (codes_of_table(rows, columns) <= room ? fits : too_many) = rows;
    }
    return fits;
}

void MarkdownTreeReader::read_table_until(cmark_node* top, cmark_node* table, cmark_node* stop, bool as_lines) {
    if (top != table) {
        // The containers from the table's up to `top`, each the last
        // block of the one around it.
        std::vector<cmark_node*> containers;
        for (cmark_node* up = cmark_node_parent(table); up; up = cmark_node_parent(up)) {
            containers.push_back(up);
            if (up == top) break;
        }
        for (std::size_t k = containers.size(); k-- > 0;) {
            cmark_node* container = containers[k];
            const cmark_node_type type = type_of(container);
            if (type == CMARK_NODE_ITEM || type == CMARK_NODE_BLOCK_QUOTE) container_line(container);
            read_blocks(cmark_node_first_child(container), k > 0 ? containers[k - 1] : table);
        }
    }
    if (!open_table_) start_table(table, as_lines);
    table_rows(table, stop);
}

void MarkdownTreeReader::table(cmark_node* node) {
    if (!open_table_) start_table(node, table_codes_of(node) > table_room_ / kTableCodeBytes);
    table_rows(node, nullptr);
    end_table();
}

void MarkdownTreeReader::start_table(cmark_node* node, bool as_lines) {
    open_table_ = OpenTable{as_lines, columns_of(node)};
    if (!as_lines) begin_line(first_line_of(node), true);
}

// The table's rows up to `stop` (not included). The header row of one read
// on from a piece before is that piece's, not read again.
void MarkdownTreeReader::table_rows(cmark_node* node, cmark_node* stop) {
    const std::size_t first = first_line_of(node);
    std::size_t line = first;
    for (cmark_node* row = cmark_node_first_child(node); row && row != stop; row = cmark_node_next(row)) {
        const std::size_t at = line;
        // The rule under the header row is a line of its own.
        line += at == first ? 2 : 1;
        if (at < first_line_) continue;
        ++open_table_->rows;
        if (open_table_->as_lines) {
            row_as_line(row, at);
        } else {
            table_row(row);
        }
    }
    next_line_ = std::max(next_line_, line);
}

void MarkdownTreeReader::table_row(cmark_node* row) {
    OpenTable& table = *open_table_;
    const auto columns = static_cast<std::uint8_t>(table.columns);
    if (table.in_part == kMostRows) {
        out().element(format_kind_of(table_off_code(static_cast<std::uint16_t>(table.in_part), columns)));
        table.in_part = 0;
    }
    if (table.in_part == 0) {
        static const FormatState kState{};
        out().element(format_kind_of(std::move(table_codes(kState, columns, 1)->front())));
    }
    ++table.in_part;
    out().element(format_kind_of(table_row_code(columns)));
    std::size_t column = 0;
    bool last_cell_holds = false;  // something in the last cell of the row so far
    for (cmark_node* cell = cmark_node_first_child(row); cell; cell = cmark_node_next(cell), ++column) {
        const bool holds = cmark_node_first_child(cell) != nullptr;
        if (column < table.columns) {
            out().element(format_kind_of(table_cell_code(static_cast<std::uint8_t>(column))));
        } else {
            // Cells past the last go into it after a bar, with spaces
            // only between the bar and text: the cell's text neither
            // starts nor ends with white space, which a reader drops.
            out().text(last_cell_holds ? (holds ? " | " : " |") : (holds ? "| " : "|"));
        }
        last_cell_holds = (column >= table.columns && last_cell_holds) || holds;
        quotes_ = 0;
        inlines(cell);
        close_tags(0);
    }
}

// A table that would cost more than the text allows: each row a line, its
// cells apart by tabs.
void MarkdownTreeReader::row_as_line(cmark_node* row, std::size_t line) {
    begin_line(line);
    for (cmark_node* cell = cmark_node_first_child(row); cell; cell = cmark_node_next(cell)) {
        if (cell != cmark_node_first_child(row)) out().text("\t");
        quotes_ = 0;
        inlines(cell);
        close_tags(0);
    }
    end_line(line);
}

// The table's last row is read: a table of the document ends, and takes
// its room.
void MarkdownTreeReader::end_table() {
    const OpenTable table = *open_table_;
    open_table_.reset();
    if (table.as_lines) return;
    table_room_ -= std::min(table_room_, codes_of_table(table.rows, table.columns) * kTableCodeBytes);
    out().element(format_kind_of(
        table_off_code(static_cast<std::uint16_t>(table.in_part), static_cast<std::uint8_t>(table.columns))));
    wrote_text_ = true;
    after_table_ = true;
    table_last_ = true;
}

// An attribute switched on waits for what it holds: one switched off again
// before anything came holds nothing, and leaves no element.
void MarkdownTreeReader::attribute(std::size_t which, bool on) {
    std::size_t& count = on_[which];
    if (on ? count++ > 0 : (count == 0 || --count > 0)) return;
    if (on) {
        // Switched on again right where it ended: the run goes on, with
        // what else switches on here inside it.
        if (const auto found = std::ranges::find(ending_, which); found != ending_.end()) {
            ending_.erase(found);
            return;
        }
        waiting_.push_back(which);
        return;
    }
    if (const auto found = std::ranges::find(waiting_, which); found != waiting_.end()) {
        waiting_.erase(found);
        return;
    }
    ending_.push_back(which);
}

// Attributes switched on in the document end in the reverse order: one that
// ends while others switched on after it are still on (a closing tag inside
// emphasis it opened outside of) ends them first, and those switch on again
// after it, before what comes next.
void MarkdownTreeReader::end_attributes() {
    if (ending_.empty()) return;
    std::size_t keep = shown_.size();
    for (const std::size_t which : ending_) {
        const auto found = std::ranges::find(shown_, which);
        if (found != shown_.end()) keep = std::min(keep, static_cast<std::size_t>(found - shown_.begin()));
    }
    std::vector<std::size_t> again;
    while (shown_.size() > keep) {
        const std::size_t which = shown_.back();
        shown_.pop_back();
        const TextAttribute attribute = kAttributes[which];
        out_.element(element_kind::Attribute{false, text_attribute_number(attribute), wp_attribute_number(attribute)});
        if (std::ranges::find(ending_, which) == ending_.end()) again.push_back(which);
    }
    ending_.clear();
    waiting_.insert(waiting_.begin(), again.rbegin(), again.rend());
}

// The attributes switched off and on before what comes now.
DocumentAppender& MarkdownTreeReader::out() {
    end_attributes();
    for (const std::size_t which : waiting_) {
        const TextAttribute attribute = kAttributes[which];
        out_.element(element_kind::Attribute{true, text_attribute_number(attribute), wp_attribute_number(attribute)});
        shown_.push_back(which);
    }
    waiting_.clear();
    return out_;
}

// The attributes HTML tags switched on at `depth` or deeper end.
void MarkdownTreeReader::close_tags(std::size_t depth) {
    for (std::size_t which = 0; which < tag_depth_.size(); ++which) {
        if (tag_depth_[which] > depth) {
            attribute(which, false);
            tag_depth_[which] = 0;
            tags_open_[which] = 0;
        }
    }
}

// "<b>", "<strong>", "<i>", "<em>", "<u>" and their closing tags, as
// written (a reader takes any other tag for HTML, which is left out).
void MarkdownTreeReader::html_tag(std::string_view tag) {
    struct Tag {
        std::string_view name;
        std::size_t which;
    };
    static constexpr Tag kTags[] = {{"b", kBold}, {"strong", kBold}, {"i", kItalics}, {"em", kItalics}, {"u", kUnderline}};
    if (tag.size() < 3 || tag.front() != '<' || tag.back() != '>') return;
    const bool closing = tag[1] == '/';
    const std::string_view name = tag.substr(closing ? 2 : 1, tag.size() - (closing ? 3 : 2));
    for (const Tag& known : kTags) {
        if (known.name != name) continue;
        // Tags nest: the attribute ends with the last one open.
        std::size_t& open = tags_open_[known.which];
        if (!closing) {
            if (open++ == 0) {
                attribute(known.which, true);
                tag_depth_[known.which] = depth_ + 1;
            }
        } else if (open > 0 && --open == 0) {
            attribute(known.which, false);
            tag_depth_[known.which] = 0;
        }
        return;
    }
}

void MarkdownTreeReader::inlines(cmark_node* leaf) {
    depth_ = 0;
    if (!std::exchange(tags_went_on_, false)) {
        tag_depth_ = {};
        tags_open_ = {};
    }
    links_ = 0;
    link_ends_.clear();
    cmark_iter* iter = cmark_iter_new(leaf);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(iter);
        if (node == leaf) continue;
        const cmark_node_type type = type_of(node);
        if (event == CMARK_EVENT_ENTER) {
            inline_enter(node, type);
        } else {
            inline_exit(type);
        }
    }
    cmark_iter_free(iter);
}

void MarkdownTreeReader::inline_enter(cmark_node* node, cmark_node_type type) {
    const ExtensionTypes& types = extension_types();
    switch (type) {
        case CMARK_NODE_TEXT: source_text(literal_of(node)); return;
        case CMARK_NODE_CODE:
            // Math inside a link is its text. Its line ends are the
            // source's (a code span's are spaces already).
            if (is_math_span(node)) {
                const std::string_view span = literal_of(node);
                next_lines(static_cast<std::size_t>(std::count(span.begin(), span.end(), '\n')));
            }
            if (!is_math_span(node) || links_ > 0) {
                source_text(literal_of(node));
            } else {
                std::string latex(math_span_latex(literal_of(node)));
                std::replace(latex.begin(), latex.end(), kNulStandIn, '\0');
                // Its line ends are spaces to LaTeX (as written back),
                // but for a comment's.
                if (latex.find('%') == std::string::npos) std::ranges::replace(latex, '\n', ' ');
                out().equation(latex_equation_source(latex));
            }
            return;
        case CMARK_NODE_SOFTBREAK:
            out().soft_return();
            next_lines(1);
            return;
        case CMARK_NODE_LINEBREAK:
            out().text("\n");
            next_lines(1);
            out().text(marks_text(marks_after_break(), false));
            return;
        case CMARK_NODE_HTML_INLINE: {
            const std::string_view tag = literal_of(node);
            next_lines(static_cast<std::size_t>(std::count(tag.begin(), tag.end(), '\n')));
            html_tag(tag);
            return;
        }
        case CMARK_NODE_EMPH: attribute(kItalics, true); break;
        case CMARK_NODE_STRONG: attribute(kBold, true); break;
        case CMARK_NODE_LINK: {
            const char* url_text = cmark_node_get_url(node);
            const std::string_view url = url_text ? url_text : "";
            link_ends_.push_back(shows_its_address(node, url) ? std::string() : " (" + std::string(url) + ")");
            ++links_;
            break;
        }
        case CMARK_NODE_IMAGE: break;
        default:
            if (type == types.strikethrough) {
                out().text("~~");
                break;
            }
            return;
    }
    ++depth_;
}

void MarkdownTreeReader::inline_exit(cmark_node_type type) {
    const ExtensionTypes& types = extension_types();
    const bool container = type == CMARK_NODE_EMPH || type == CMARK_NODE_STRONG || type == CMARK_NODE_LINK ||
                           type == CMARK_NODE_IMAGE || type == types.strikethrough;
    if (!container) return;
    // Underline opened inside what ends here ends with it, so that the
    // attributes nest.
    close_tags(depth_);
    --depth_;
    if (type == CMARK_NODE_EMPH) attribute(kItalics, false);
    if (type == CMARK_NODE_STRONG) attribute(kBold, false);
    if (type == types.strikethrough) out().text("~~");
    if (type == CMARK_NODE_LINK) {
        source_text(link_ends_.back());
        link_ends_.pop_back();
        --links_;
    }
}

}  // namespace vt
