#include "export/markdown/markdown_export.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "base/utf8.hpp"
#include "document/model/line_breaks.hpp"
#include "document/model/subdocument_counts.hpp"
#include "export/markdown/emphasis_check.hpp"
#include "export/markdown/emphasis_flanking.hpp"
#include "export/markdown/html_entities.hpp"
#include "export/markdown/line_marks.hpp"
#include "export/markdown/markdown_lines.hpp"
#include "export/markdown/markdown_markers.hpp"
#include "export/markdown/web_addresses.hpp"
#include "media/equation/equation_preview.hpp"
#include "media/equation/latex/latex_reader.hpp"
#include "media/equation/latex/latex_writer.hpp"
#include "media/equation/latexhex.hpp"

namespace vt {

namespace {

// Characters written behind a backslash. The closing square bracket is not
// among them: written as "\]" it would close a "\[" (an escaped opening
// bracket) as display math for other readers, turning "[1]" into an
// equation. The asterisk is one, first on a line too: a list item is a
// marker and its tab.
constexpr bool needs_backslash(char32_t c) {
    switch (c) {
        case U'\\':
        case U'`':
        case U'*':
        case U'_':
        case U'{':
        case U'}':
        case U'[':
        case U'<':
        case U'>':
        case U'#':
        case U'$':
        case U'!': return true;
        default: return false;
    }
}

// A soft return waiting in the white space: a line end inside a paragraph.
// No byte of UTF-8 has this value.
constexpr char kSoftFeed = '\xFF';

// How far past a web address the export looks for what is written next.
constexpr std::size_t kLookAhead = 64;

constexpr bool is_ascii_alnum(char32_t c) {
    return (c >= U'0' && c <= U'9') || (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

// Characters of a web address that every reader reads as they stand, so
// that it needs no escape: what else stands in one is written inside angle
// brackets.
bool plain_in_address(std::u32string_view address, std::size_t i) {
    const char32_t c = address[i];
    if (is_ascii_alnum(c) || (c >= 0x80 && !is_white_space(c))) return true;
    switch (c) {
        case U'_': return i > 0 && i + 1 < address.size() && is_ascii_alnum(address[i - 1]) && is_ascii_alnum(address[i + 1]);
        case U'!': return i + 1 >= address.size() || address[i + 1] != U'[';
        // A tilde that a reader may not take into the link (in its domain,
        // where it ends the link, or after another) could strike text
        // through: one in the path is linked.
        case U'~': {
            const std::size_t scheme = address.find(U"://");
            const std::size_t path = address.find(U'/', scheme == std::u32string_view::npos ? 0 : scheme + 3);
            return path != std::u32string_view::npos && i > path && address[i - 1] != U'~';
        }
        case U'-': case U'.': case U'/': case U':': case U'?': case U'#': case U'@': case U'%': case U'=':
        case U'+': case U',': case U';': case U'\'': case U'(': case U')': case U'"': case U'{':
        case U'}': case U'^': case U'>': case U'&': return true;
        default: return false;
    }
}

// Punctuation a reader leaves out of the end of an address it links, which
// may follow one written as it stands, itself as it stands.
constexpr bool ends_address(char32_t c) { return std::u32string_view(U".,:;?!'\")").find(c) != std::u32string_view::npos; }

bool has_unescaped_dollar(std::string_view latex) {
    std::size_t backslashes = 0;
    for (const char c : latex) {
        if (c == '$' && backslashes % 2 == 0) return true;
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    return false;
}

// LaTeX without its lines of nothing but white space.
std::string without_blank_lines(std::string_view latex) {
    std::string kept;
    for (std::size_t from = 0; from <= latex.size();) {
        const std::size_t feed = std::min(latex.find('\n', from), latex.size());
        const std::string_view line = latex.substr(from, feed - from);
        if (!trim_white_space(line).empty()) {
            if (!kept.empty()) kept += '\n';
            kept += line;
        }
        from = feed + 1;
    }
    return kept;
}

// LaTeX without its comments (from a "%" no backslash escapes to the line
// end).
std::string without_comments(std::string_view latex) {
    std::string kept;
    std::size_t backslashes = 0;
    bool comment = false;
    for (const char c : latex) {
        if (c == '\n') comment = false;
        if (!comment && c == '%' && backslashes % 2 == 0) comment = true;
        if (!comment) kept += c;
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    return kept;
}

// Whether a line of the LaTeX, trimmed, holds nothing but white space.
bool has_blank_line(std::string_view latex) {
    latex = trim_white_space(latex);
    for (std::size_t from = 0; from < latex.size();) {
        const std::size_t feed = std::min(latex.find('\n', from), latex.size());
        if (trim_white_space(latex.substr(from, feed - from)).empty()) return true;
        from = feed + 1;
    }
    return false;
}

// What ends a word for a reader that links web addresses, as the export
// writes it: a space, a tab or "<" (any other character, a carriage return
// written as its reference and U+0000 too, goes on in the word).
constexpr bool ends_word(char32_t c) { return c == U' ' || c == U'\t' || c == U'<'; }

// LaTeX whose scripts stand on a braced base with scripts of its own
// ("{a_{b}}_{c}", written for a chain of three subscripts) is read back
// nested otherwise, as a braced base goes on taking scripts: it is written
// as it reads back, so that the next save writes the same.
std::string as_read_back(std::string latex) {
    for (int round = 0; round < 3 && (latex.find("}_{") != std::string::npos || latex.find("}^{") != std::string::npos);
         ++round) {
        const std::optional<std::string> source = convert_latex_to_source(latex);
        if (!source) break;
        std::string again;
        write_equation_latex(equation_from_source(*source).root, again);
        if (again == latex) break;
        latex = std::move(again);
    }
    return latex;
}

// A format code that may be written as nothing: any but a tab, an indent
// and a table's row and cell codes, which part the words around them.
bool writes_nothing_between(const ElementKind& kind) {
    const auto* format = std::get_if<element_kind::Format>(&kind);
    if (!format) return false;
    const FormatKind& code = format->code->kind;
    return !std::holds_alternative<format_kind::TabAlign>(code) && !std::holds_alternative<format_kind::Indent>(code) &&
           !std::holds_alternative<format_kind::TableRow>(code) && !std::holds_alternative<format_kind::TableCell>(code);
}

// A table's definition, row, cell or end code.
bool is_table_code(const ElementKind& kind) {
    const auto* format = std::get_if<element_kind::Format>(&kind);
    return format && is_table_format(format->code->kind);
}

// An element written as nothing at all: a kept code, a note's text (not
// written), a soft hyphen, a format code that parts nothing.
bool writes_nothing(const ElementKind& kind) {
    if (acts_as_hard_return(kind) || is_soft_break(kind)) return false;
    return std::holds_alternative<element_kind::Code>(kind) || std::holds_alternative<element_kind::Subdocument>(kind) ||
           std::holds_alternative<element_kind::SoftHyphen>(kind) || (writes_nothing_between(kind) && !is_table_code(kind));
}

// Whether an element is the tab or indent a mark stands before.
bool is_mark_tab(const ElementKind& kind) {
    if (const auto* c = std::get_if<element_kind::Char>(&kind)) return c->scalar == U'\t';
    const auto* format = std::get_if<element_kind::Format>(&kind);
    if (!format) return false;
    const auto* tab = std::get_if<format_kind::TabAlign>(&format->code->kind);
    return (tab && (tab->align_type == 0 || tab->align_type == 1)) ||
           std::holds_alternative<format_kind::Indent>(format->code->kind);
}

// The kinds of the elements around the one being written, held as
// pointers read in order through the store's iterator: the writer looks at
// an element's neighbours several times for each element, and the store
// finds an index by a search each time. Elements outside the window are
// found in the store.
class KindWindow {
  public:
    explicit KindWindow(const ElementStore& elements) : elements_(elements) {}

    std::size_t size() const { return elements_.size(); }
    const ElementKind& operator[](std::size_t index) const {
        const std::size_t offset = index - first_;
        return offset < kinds_.size() ? *kinds_[offset] : elements_[index].kind;
    }
    // Moves the window on to hold the elements a little behind `index`
    // and well ahead of it (`index` never goes back).
    void reach(std::size_t index) {
        if (index < refill_at_) return;
        const std::size_t first = index > kBehind ? index - kBehind : 0;
        const std::size_t last = std::min(elements_.size(), first + kHeld);
        const std::size_t held_end = first_ + kinds_.size();
        std::size_t from = first;
        if (first >= first_ && first <= held_end) {
            kinds_.erase(kinds_.begin(), kinds_.begin() + static_cast<std::ptrdiff_t>(first - first_));
            from = held_end;
        } else {
            kinds_.clear();
        }
        kinds_.reserve(kHeld);
        for (auto it = elements_.begin() + static_cast<std::ptrdiff_t>(from); kinds_.size() < last - first; ++it) {
            kinds_.push_back(&it->kind);
        }
        first_ = first;
        refill_at_ = last == elements_.size() ? SIZE_MAX : last - kAhead;
    }

  private:
    static constexpr std::size_t kHeld = 8192;
    static constexpr std::size_t kBehind = 128;
    static constexpr std::size_t kAhead = 1024;

    const ElementStore& elements_;
    std::vector<const ElementKind*> kinds_;
    std::size_t first_ = 0;
    std::size_t refill_at_ = 0;
};

// Writes the elements, keeping the emphasis markers readable when read back
// here or by another Markdown reader: markers open just before the text they
// hold and close just after it, so white space stays outside them ("**a:**
// b", not "**a: **b"), a run with no text gets none, an attribute switched on
// inside another nests in it, and a paragraph break (an empty line) and a
// line's marks close every marker, to be opened again on the text after
// them. White space waits in `pending_` until the next text decides on which
// side of the markers it goes. The lines go to lay_out_lines with what each
// line feed is.
class MarkdownWriter {
  public:
    // `as_tags`: the elements (sorted) where bold and italics that open are
    // written as HTML tags.
    MarkdownWriter(const ElementStore& elements, std::span<const std::size_t> as_tags)
        : elements_(elements), as_tags_(as_tags) {}

    // The runs of asterisks written, in order.
    const std::vector<WrittenStars>& stars() const { return stars_; }
    // The lines holding asterisks or underscores that are not escaped (in a
    // web address written as it stands), in order.
    const std::vector<std::uint32_t>& bare_delimiter_lines() const { return bare_delimiter_lines_; }

    std::string finish() {
        // White space after a row code with no cell after it is between
        // rows, where it is nothing.
        if (row_pending_ && rows_ > 0) pending_.clear();
        if (row_open_) end_row();
        finish_header();
        // The text ends with the table: no empty line after it.
        if (gap_after_table_ && pending_ == "\n") pending_.clear();
        close_from(0);
        flush_pending(false);
        for (WrittenStars& run : stars_) run.plain = plain_stars(out_, run.at, run.bold ? 2 : 1, run.opens);
        draft_.text = std::move(out_);
        return lay_out_lines(draft_);
    }

    void element(std::size_t index) {
        index_ = index;
        elements_.reach(index);
        if (skip_until_ > index) return;  // written with the web address or the mark it is in
        const ElementKind& kind = elements_[index];
        // Characters, most of the elements, are neither breaks nor codes.
        if (const auto* c = std::get_if<element_kind::Char>(&kind)) {
            write(*c);
            return;
        }
        if (const auto* b = std::get_if<element_kind::Break>(&kind); b && b->kind == BreakKind::SoftReturn) {
            // A line end inside a paragraph (a table cell's a space).
            pending_ += row_open_ ? ' ' : kSoftFeed;
        } else if (is_soft_break(kind)) {
            space(U' ');
        } else if (acts_as_hard_return(kind)) {
            space(U'\n');
        } else {
            std::visit([this](const auto& payload) { write(payload); }, kind);
        }
    }

  private:
    // A marker open in `out_`: its attribute, whether it is an HTML tag,
    // and the element where it opened.
    struct OpenMarker {
        std::uint8_t attribute;
        bool html;
        std::size_t opened_at;
    };

    // The element at an offset from the current one; nullptr past the ends.
    const ElementKind* kind_at(std::ptrdiff_t offset) const {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(index_) + offset;
        if (at < 0 || static_cast<std::size_t>(at) >= elements_.size()) return nullptr;
        return &elements_[static_cast<std::size_t>(at)];
    }
    // The character of the element at an offset from the current one; 0 for
    // any other element or none.
    char32_t char_at(std::ptrdiff_t offset) const {
        const ElementKind* kind = kind_at(offset);
        const auto* c = kind ? std::get_if<element_kind::Char>(kind) : nullptr;
        return c ? c->scalar : 0;
    }
    // The character next to the current element on one side (-1 or 1), past
    // elements that write nothing; 0 for any other element or none, and a
    // letter past a long run of silent ones (as if a word went on).
    char32_t neighbour(std::ptrdiff_t side, std::ptrdiff_t from = 0) const {
        const ElementKind* kind = kind_at(neighbour_offset(side, from));
        if (!kind) return 0;
        if (const auto* c = std::get_if<element_kind::Char>(kind)) return c->scalar;
        return writes_nothing(*kind) ? U'a' : 0;
    }
    // The offset of that neighbour (past at most 63 silent elements).
    std::ptrdiff_t neighbour_offset(std::ptrdiff_t side, std::ptrdiff_t from = 0) const {
        constexpr std::ptrdiff_t kMostSilent = 64;
        std::ptrdiff_t k = 1;
        while (k < kMostSilent) {
            const ElementKind* kind = kind_at(from + side * k);
            if (!kind || !writes_nothing(*kind)) break;
            ++k;
        }
        return from + side * k;
    }
    // White space beside a single tilde that a reader takes as white space
    // there: a space or tab written as it stands (first or last on its line
    // it may be written as a reference, which is punctuation to a reader),
    // other white space written as itself, or the document's edge. Another
    // element may write punctuation there (a break's backslash, a "$").
    bool spaced_for_tilde(std::ptrdiff_t side) const {
        const char32_t c = neighbour(side);
        if (c == 0) return kind_at(neighbour_offset(side)) == nullptr;
        if (c == U'\r' || c == U'\v' || c == U'\f') return false;
        if (c == U' ' || c == U'\t') return neighbour(side, neighbour_offset(side)) != 0;
        return is_white_space(c);
    }
    // Before and after the current element: white space, another element or
    // none.
    bool spaced(char32_t c) const { return c == 0 || is_white_space(c); }

    void write(const element_kind::Char& c) {
        // A carriage return would end the line for other readers, and go
        // with the line feed after it when read back.
        if (c.scalar == U'\r') {
            text(kCarriageReturnReference);
            return;
        }
        if (is_white_space(c.scalar)) {
            space(c.scalar);
            return;
        }
        if (mark(c.scalar)) return;
        if (web_address(c.scalar)) return;
        // In a table the cell opens first: its bars are escaped.
        if (in_table_) enter_cell();
        const bool reference = c.scalar >= U'0' && c.scalar <= U'9' && equation_end_ == out_.size();
        const bool escaped = !reference && needs_escape(c.scalar);
        before_text(reference ? U'&' : escaped ? U'\\' : c.scalar);
        if (reference) {
            // A digit right after an equation would keep its closing "$"
            // from closing it.
            out_ += fmt::format("&#{};", static_cast<std::uint32_t>(c.scalar));
            return;
        }
        if (escaped) out_ += '\\';
        if (escaped && c.scalar == U'~') tilde_escaped_at_ = index_;
        if (c.scalar < 0x80) {
            out_ += static_cast<char>(c.scalar);
        } else {
            append_utf8(out_, c.scalar);
        }
        // The punctuation after a web address that readers leave out of it.
        if (index_ + 1 == bare_until_ && address_end_ == std::string::npos && address_text_end_ != std::string::npos) {
            address_end_ = out_.size();
        }
    }

    bool needs_escape(char32_t c) const {
        if (index_ == unlink_at_) return true;
        if (index_ < bare_until_) return false;
        switch (c) {
            // An underscore inside a word is no emphasis to a reader.
            case U'_': return !(is_ascii_alnum(char_at(-1)) && is_ascii_alnum(char_at(1)));
            // A single tilde that a word touches would strike text through
            // in GitHub-style readers (which give it back as two); inside
            // emphasis, tildes that could strike keep the emphasis from
            // closing.
            // (A run of tildes is escaped whole: a bare one left in it
            // could strike through to another.)
            case U'~':
                return (index_ > 0 && tilde_escaped_at_ == index_ - 1 && char_at(-1) == U'~') ||
                       std::ranges::any_of(written_, [](const OpenMarker& m) { return !m.html; }) ||
                       std::ranges::any_of(wanted_, [](std::uint8_t a) { return export_marker(a).has_value(); }) ||
                       (neighbour(-1) != U'~' && neighbour(1) != U'~' && !(spaced_for_tilde(-1) && spaced_for_tilde(1)));
            // A bar in a table cell would end it.
            case U'|': return row_open_;
            // An ampersand that starts a character reference would read as
            // the character.
            case U'&': return named_reference_length(upcoming_ascii(33)) > 0;
            default: return needs_backslash(c);
        }
    }

    // Up to `most` ASCII characters from the current element on.
    std::string upcoming_ascii(std::size_t most) const {
        std::string text;
        for (std::size_t k = 0; k < most; ++k) {
            const char32_t c = char_at(static_cast<std::ptrdiff_t>(k));
            if (c == 0 || c > 0x7F) break;
            text += static_cast<char>(c);
        }
        return text;
    }

    // Whether a line's marks may stand here: nothing but white space and
    // marks since a hard return or the start, outside tables.
    // Only spaces and tabs stand before marks (other white space is text).
    bool marks_may_stand() const {
        if (in_table_ || row_open_) return false;
        for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
            if (*it == '\n') return true;
            if (*it != ' ' && *it != '\t') return false;
        }
        return marks_may_stand_;
    }

    // A quote mark or list marker followed by its tab or indent, first on a
    // line: written as a mark (the tab kept as the mark's), for
    // lay_out_lines to write as a mark or as text. Gives whether it was one.
    // `first`: the current element's character.
    bool mark(char32_t first) {
        // Marks stand before the markers: text in bold is no mark.
        if (!marks_may_stand() || !wanted_.empty()) return false;
        std::size_t length = 0;
        if (first == U'>' || first == U'-' || first == U'+' || first == U'*') {
            length = 1;
        } else if (first >= U'0' && first <= U'9') {
            while (length < 10 && char_at(static_cast<std::ptrdiff_t>(length)) >= U'0' &&
                   char_at(static_cast<std::ptrdiff_t>(length)) <= U'9') {
                ++length;
            }
            const char32_t after = char_at(static_cast<std::ptrdiff_t>(length));
            if (length > 9 || (after != U'.' && after != U')')) return false;
            ++length;
        } else {
            return false;
        }
        // Attributes switched and elements written as nothing between the
        // mark and its tab: whatever is written of the mark reads back with
        // them after the tab, so they go there.
        constexpr std::size_t kMostBetween = 64;
        std::size_t tab_at = length;
        const ElementKind* tab = kind_at(static_cast<std::ptrdiff_t>(tab_at));
        while (tab && !is_mark_tab(*tab) && tab_at < length + kMostBetween &&
               (std::holds_alternative<element_kind::Attribute>(*tab) || writes_nothing(*tab))) {
            tab = kind_at(static_cast<std::ptrdiff_t>(++tab_at));
        }
        if (!tab || !is_mark_tab(*tab)) return false;
        // Markers close before the marks and open again after them.
        gap_after_table_ = false;
        close_from(0);
        flush_pending(true);
        const std::size_t line_start = out_.rfind('\n') == std::string::npos ? 0 : out_.rfind('\n') + 1;
        if (draft_.marks.empty() || draft_.marks.back().start != line_start) draft_.marks.push_back({line_start, line_start});
        for (std::size_t k = 0; k < length; ++k) append_utf8(out_, char_at(static_cast<std::ptrdiff_t>(k)));
        out_ += '\t';
        draft_.marks.back().end = out_.size();
        for (std::size_t k = length; k < tab_at; ++k) {
            if (const auto* a = std::get_if<element_kind::Attribute>(kind_at(static_cast<std::ptrdiff_t>(k)))) write(*a);
        }
        skip_until_ = index_ + tab_at + 1;
        marks_may_stand_ = true;
        return true;
    }

    // A web address starting at the current character, written so that
    // readers that link addresses link exactly it: as it stands where every
    // character of it reads as itself and what follows ends it (punctuation
    // readers leave out of it then written as it stands too), else in angle
    // brackets where it has a scheme, else as text no reader links (its ":"
    // or first "." escaped). Gives whether it was written here. `first`:
    // the current element's character.
    bool web_address(char32_t first) {
        if (first != U'h' && first != U'H' && first != U'f' && first != U'F' && first != U'w' && first != U'W') {
            return false;
        }
        // Most words so begun are no address: told from their first
        // characters without building the word.
        std::array<char32_t, 9> head{};
        std::size_t length = 0;
        while (length < head.size()) {
            const ElementKind* kind = kind_at(static_cast<std::ptrdiff_t>(length));
            const auto* c = kind ? std::get_if<element_kind::Char>(kind) : nullptr;
            if (!c || ends_word(c->scalar)) break;
            head[length++] = c->scalar;
        }
        const std::u32string_view start(head.data(), length);
        if (web_address_start(start) == 0) {
            // A scheme that a code or a marker cuts from what follows: white
            // space waiting before markers is written right after it, where
            // a reader may take it into a link, so its ":" is escaped.
            const ElementKind* after = kind_at(static_cast<std::ptrdiff_t>(length));
            if (after && !std::holds_alternative<element_kind::Char>(*after) && address_has_scheme(start) &&
                start.ends_with(U"://") && web_address_start(std::u32string(start) + U'a') != 0 &&
                space_joins_after(index_ + length)) {
                unlink_at_ = index_ + start.find(U':');
            }
            return false;
        }
        // The rest of the word is read only where an address starts.
        std::u32string address(start);
        const auto read_until = [&](std::ptrdiff_t end) {
            for (auto k = static_cast<std::ptrdiff_t>(address.size()); k < end; ++k) {
                const ElementKind* kind = kind_at(k);
                const auto* c = kind ? std::get_if<element_kind::Char>(kind) : nullptr;
                if (!c || ends_word(c->scalar)) return;
                address += c->scalar;
            }
        };
        // Markers written right before it stand between it and the character
        // before: then it may start a link whatever that is. Those that
        // open do (as before_text keeps, closes and opens them), and those
        // that close where no white space waits to follow them.
        const std::size_t keep = markers_kept();
        const bool markers_between = keep < wanted_.size() || (keep < written_.size() && pending_.empty());
        // After another element (a cell's start among them) it may too.
        if (index_ > 0 && !markers_between && std::holds_alternative<element_kind::Char>(elements_[index_ - 1]) &&
            !address_may_follow(written_before(), address)) {
            return false;
        }
        read_until(PTRDIFF_MAX);
        // A row begun by its code opens with the text.
        const bool in_row = row_open_ || row_pending_;
        const std::size_t word = address.size();
        address.resize(web_address_length(address));
        if (address.empty()) return false;
        bool plain = true;
        for (std::size_t i = 0; i < address.size() && plain; ++i) {
            plain = plain_in_address(address, i) && !(address[i] == U'|' && in_row) &&
                    !(address[i] == U'&' && character_reference(utf8_of(address.substr(i, 33))));
        }
        // What is written next must end the address where it ends here: the
        // end, a break, a code, a space, or punctuation readers leave out of
        // it written as it stands (markers, which readers leave out too, are
        // passed over), up to the end of the word.
        const std::size_t next = index_ + address.size();
        std::size_t trailing = next;
        while (trailing < index_ + word && ends_address(char_at(static_cast<std::ptrdiff_t>(trailing - index_))) &&
               !(char_at(static_cast<std::ptrdiff_t>(trailing - index_)) == U'!' &&
                 char_at(static_cast<std::ptrdiff_t>(trailing - index_ + 1)) == U'[')) {
            ++trailing;
        }
        bool ends = trailing == index_ + word;
        // Nothing written within the look-ahead: only the document's end
        // is known to end it.
        bool decided = !ends;
        const bool runs_on = !decided && space_joins_after(trailing);
        for (std::size_t k = trailing; !decided && k < std::min(elements_.size(), trailing + kLookAhead); ++k) {
            const ElementKind& kind = elements_[k];
            if (passed_over_after_address(kind)) continue;
            // A "<" after an address ends it, but its backslash would not.
            const auto* c = std::get_if<element_kind::Char>(&kind);
            ends = !c || (ends_word(c->scalar) && c->scalar != U'<');
            ends = ends && !std::holds_alternative<element_kind::Equation>(kind) &&
                   !std::holds_alternative<element_kind::Graphic>(kind) &&
                   !std::holds_alternative<element_kind::UnmappedChar>(kind) &&
                   !std::holds_alternative<element_kind::HardSpace>(kind) &&
                   !std::holds_alternative<element_kind::HardHyphen>(kind);
            decided = true;
        }
        if (!decided && trailing + kLookAhead < elements_.size()) ends = false;
        // In angle brackets a reader still reads character references.
        bool fits = !runs_on && address_has_scheme(address) && !(in_row && address.find(U'|') != std::u32string::npos) &&
                    std::ranges::none_of(address, [](char32_t c) { return c < 0x20 || c == U'>' || c == 0x7F; });
        for (std::size_t i = 0; i < address.size() && fits; ++i) {
            fits = !(address[i] == U'&' && character_reference(utf8_of(address.substr(i, 33))));
        }
        if (plain && ends) {
            before_text(address.front());
            address_start_ = out_.size();
            for (const char32_t c : address) append_utf8(out_, c);
            const auto line = static_cast<std::uint32_t>(std::min<std::size_t>(draft_.feeds.size(), UINT32_MAX));
            if (address.find_first_of(U"*_") != std::u32string::npos &&
                (bare_delimiter_lines_.empty() || bare_delimiter_lines_.back() != line)) {
                bare_delimiter_lines_.push_back(line);
            }
            address_text_end_ = out_.size();
            address_end_ = trailing == next ? out_.size() : std::string::npos;
            address_fits_ = fits;
            bare_until_ = trailing;
            skip_until_ = next;
            return true;
        }
        if (fits) {
            before_text(U'<');
            out_ += '<';
            for (const char32_t c : address) append_utf8(out_, c);
            out_ += '>';
            skip_until_ = next;
            return true;
        }
        // Written as text: escaped where a reader would start a link.
        const std::size_t colon = address.find(U':');
        unlink_at_ = index_ + (address_has_scheme(address) && colon != std::u32string::npos ? colon : 3);
        return false;
    }

    // Elements the look-ahead past an address passes over: they write
    // markers or nothing.
    static bool passed_over_after_address(const ElementKind& kind) {
        return std::holds_alternative<element_kind::Attribute>(kind) || std::holds_alternative<element_kind::Code>(kind) ||
               std::holds_alternative<element_kind::Subdocument>(kind) ||
               std::holds_alternative<element_kind::SoftHyphen>(kind) || writes_nothing_between(kind);
    }

    // Whether, after such elements from `from` (one at least), white space
    // that a reader takes into an address comes: it is written before the
    // markers that open after it, so right after what precedes them.
    bool space_joins_after(std::size_t from) const {
        const std::size_t end = std::min(elements_.size(), from + kLookAhead);
        std::size_t k = from;
        while (k < end && passed_over_after_address(elements_[k])) ++k;
        if (k == from || k >= end) return false;
        const auto* c = std::get_if<element_kind::Char>(&elements_[k]);
        return c && is_white_space(c->scalar) && !ends_word(c->scalar);
    }

    static std::string utf8_of(std::u32string_view text) {
        std::string out;
        for (const char32_t c : text) append_utf8(out, c);
        return out;
    }
    void write(const element_kind::Break&) { space(U'\n'); }
    void write(const element_kind::HardSpace&) { space(U'\u00A0'); }
    void write(const element_kind::HardHyphen&) { text("\u2010"); }
    void write(const element_kind::SoftHyphen&) {}
    // An attribute switched on nests inside those on; switched on while
    // on, it stays where it is (the text is as it was).
    void write(const element_kind::Attribute& attribute) {
        if (!export_marker(attribute.attribute)) return;
        const bool on = std::ranges::find(wanted_, attribute.attribute) != wanted_.end();
        if (!attribute.on) {
            std::erase(wanted_, attribute.attribute);
        } else if (!on) {
            wanted_.push_back(attribute.attribute);
        }
        kept_since_text_ = std::min(kept_since_text_, common_prefix());
    }

    // Whether the current element stands alone on its line: a hard return
    // or the start before it, a hard return or the end after it.
    bool alone_on_line() const {
        const auto hard = [](const ElementKind* kind) {
            const auto* b = kind ? std::get_if<element_kind::Break>(kind) : nullptr;
            return !kind || (b && b->kind == BreakKind::HardReturn);
        };
        return hard(kind_at(-1)) && hard(kind_at(1)) && marks_may_stand() && written_.empty() && wanted_.empty() &&
               (out_.empty() || out_.back() == '\n' || pending_.find('\n') != std::string::npos);
    }

    // "$", the LaTeX and "$", written so that readers take it for math: no
    // white space just inside the dollars (a space that a backslash keeps,
    // or a dollar of the LaTeX last, is followed by "{}"), its line feeds as spaces (unless a "%" comment
    // needs them), and "{}" for nothing. LaTeX holding a line of nothing
    // but white space, which would end the paragraph, is a "latex" fence
    // where it stands alone on its line, else written without that line.
    void write(const element_kind::Equation& equation) {
        std::string latex = latex_of(equation);
        // A table's row is one line: there, LaTeX's comments go with its
        // line feeds.
        if (row_open_ || in_table_) latex = without_comments(latex);
        if (latex.find('%') == std::string::npos) std::ranges::replace(latex, '\n', ' ');
        if (latex.find('\n') != std::string::npos && has_blank_line(latex)) {
            if (alone_on_line() && !trim_white_space(latex).empty()) {
                latex_fence(trim_white_space(latex));
                return;
            }
            latex = without_blank_lines(latex);
        }
        before_text(U'$');
        // LaTeX holding a dollar sign of its own would end at it between
        // single dollars.
        const std::string_view dollars = has_unescaped_dollar(latex) ? "$$" : "$";
        std::string_view body = trim_leading_white_space(latex);
        const std::string_view trimmed = trim_white_space(body);
        std::size_t backslashes = 0;
        while (backslashes < trimmed.size() && trimmed[trimmed.size() - 1 - backslashes] == '\\') ++backslashes;
        const bool kept_space = backslashes % 2 == 1 && trimmed.size() < body.size();
        body = kept_space ? body.substr(0, trimmed.size() + 1) : trimmed;
        // A dollar of its own last would close the dollars after it early.
        std::size_t before_dollar = 0;
        while (body.ends_with('$') && before_dollar + 1 < body.size() && body[body.size() - 2 - before_dollar] == '\\') {
            ++before_dollar;
        }
        const bool ends_in_dollar = body.ends_with('$') && before_dollar % 2 == 0;
        // In a row a bar would end the cell: the reader takes the
        // backslash before it away again before it reads the LaTeX.
        std::string in_row;
        if ((row_open_ || in_table_) && body.find('|') != std::string_view::npos) {
            for (const char c : body) {
                if (c == '|') in_row += '\\';
                in_row += c;
            }
            body = in_row;
        }
        out_ += dollars;
        // Its line feeds (kept for "%" comments) stay as they stand.
        for (std::size_t from = 0; from <= body.size();) {
            const std::size_t feed = std::min(body.find('\n', from), body.size());
            out_ += body.substr(from, feed - from);
            if (feed < body.size()) {
                newline(FeedKind::Raw);
                draft_.raw.push_back({out_.size(), RawKind::Latex});
            }
            from = feed + 1;
        }
        if (kept_space || body.empty() || ends_in_dollar) out_ += "{}";
        out_ += dollars;
        equation_end_ = out_.size();
    }

    // LaTeX in a fence of its own lines, longer than any run of backticks
    // first on one of its lines.
    void latex_fence(std::string_view latex) {
        close_from(0);
        flush_pending(true);
        std::size_t longest = 2;
        for (std::size_t at = 0; at < latex.size(); at = latex.find('\n', at) + 1) {
            std::size_t run = 0;
            while (at + run < latex.size() && latex[at + run] == '`') ++run;
            longest = std::max(longest, run);
            if (latex.find('\n', at) == std::string_view::npos) break;
        }
        const std::string fence(longest + 1, '`');
        bool first = true;
        const auto raw_line = [&](std::string_view line) {
            if (!first || (!out_.empty() && out_.back() != '\n')) newline(FeedKind::Raw);
            first = false;
            draft_.raw.push_back({out_.size(), RawKind::Fence});
            out_ += line;
        };
        raw_line(fence + "latex");
        for (std::size_t from = 0; from <= latex.size();) {
            const std::size_t feed = std::min(latex.find('\n', from), latex.size());
            raw_line(latex.substr(from, feed - from));
            from = feed + 1;
        }
        raw_line(fence);
        marks_may_stand_ = false;
    }

    void write(const element_kind::Graphic&) { text(kImageOmittedText); }
    void write(const element_kind::Subdocument&) {}
    // A WP character with no Unicode form shows as on screen and in the
    // PDF, so the words around it stay apart; the bracket is escaped so
    // that what follows cannot make it a link.
    void write(const element_kind::UnmappedChar& c) { text(fmt::format("\\[WPChar {}:{}]", c.set, c.number)); }
    void write(const element_kind::Format& format) {
        // A tab, left, right or aligned, separates what stands around it.
        // Centring, flush right and indents keep the words around them
        // apart too.
        const FormatKind& kind = format.code->kind;
        const auto* tab = std::get_if<format_kind::TabAlign>(&kind);
        if (tab && (tab->align_type == 0 || tab->align_type == 1)) {
            space(U'\t');
        } else if (tab || std::holds_alternative<format_kind::Indent>(kind)) {
            // First on a line it moves the text, which Markdown cannot.
            if (!marks_may_stand()) space(U' ');
        } else if (const auto* definition = std::get_if<format_kind::TableDefinition>(&kind)) {
            end_table();
            in_table_ = true;
            columns_ = definition->column_widths.size();
        } else if (const auto* cell = std::get_if<format_kind::TableCell>(&kind)) {
            table_cell(*cell);
        } else if (std::holds_alternative<format_kind::TableRow>(kind)) {
            // The row begins with its first cell or text.
            end_row();
            in_table_ = true;
            row_pending_ = true;
        } else if (std::holds_alternative<format_kind::TableOff>(kind)) {
            // Without a table (a WP 6.x table end on its own) it ends the
            // line, as on screen.
            if (!in_table_) {
                line_end();
            } else {
                end_table();
            }
        }
    }

    // Ends the line unless nothing stands on it yet (white space and soft
    // returns waiting are something).
    void line_end() {
        const std::size_t feed = pending_.rfind('\n');
        const bool something = feed != std::string::npos ? feed + 1 < pending_.size()
                                                          : !pending_.empty() || (!out_.empty() && out_.back() != '\n');
        if (something) space(U'\n');
    }

    // A table is a pipe table: a line per row, its cells between bars, the
    // first row the header with a rule of dashes under it. What a cell
    // holds stays on its line: its breaks and tabs become spaces.
    void start_row() {
        close_from(0);
        // White space after a row code stands before the table, or between
        // its rows, where it is nothing.
        if (rows_ > 0) pending_.clear();
        flush_pending(false);
        if (!out_.empty() && out_.back() != '\n') newline(FeedKind::Raw);
        // An empty line before the table (but first in the text), which a
        // reader takes as its start, not as a line of the document: else
        // the header would go on in a list item or quote above.
        if (rows_ == 0 && !out_.empty()) newline(FeedKind::Raw);
        draft_.raw.push_back({out_.size(), RawKind::Table});
        row_start_ = out_.size();
        out_ += "|";
        row_open_ = true;
        row_pending_ = false;
        cell_open_ = false;
        cells_ = 0;
    }
    void table_cell(const format_kind::TableCell& cell) {
        in_table_ = true;
        if (!row_open_) start_row();
        close_from(0);
        if (cell_open_) {
            // A reader trims the spaces and tabs last in a cell.
            while (!pending_.empty() && (pending_.back() == ' ' || pending_.back() == '\t')) pending_.pop_back();
            flush_pending(true);
            close_cell();
        }
        pending_.clear();
        // Cells the row passes over (a WP 6.x row's empty first cell, which
        // has no code of its own) stand empty.
        for (std::size_t k = cells_; k < cell.column; ++k) out_ += " |";
        cells_ = std::max<std::size_t>(cells_, cell.column);
        // A cell that spans columns leaves the ones it covers empty.
        for (std::uint8_t k = 1; k < cell.column_span; ++k) out_ += " |";
        cells_ += std::max<std::size_t>(cell.column_span, 1);
        out_ += ' ';
        cell_open_ = true;
        cell_start_ = out_.size();
    }
    // The bar after a cell's text, after an empty cell's space.
    void close_cell() { out_ += out_.back() == ' ' ? "|" : " |"; }
    // Text in a row before any cell code stands in its first cell.
    void enter_cell() {
        if (row_pending_ && !row_open_) start_row();
        if (!row_open_ || cell_open_) return;
        out_ += ' ';
        cells_ = 1;
        cell_open_ = true;
        cell_start_ = out_.size();
    }
    void end_row() {
        // White space after a row code with no cell after it is between
        // rows, where it is nothing.
        if (row_pending_ && !row_open_ && rows_ > 0) pending_.clear();
        row_pending_ = false;
        if (!row_open_) return;
        close_from(0);
        pending_.clear();
        if (cell_open_) {
            close_cell();
        } else {
            out_ += " |";
        }
        if (cells_ > kMostColumns) merge_last_cells();
        const std::size_t cells = std::clamp(cells_, std::size_t{1}, kMostColumns);
        if (rows_ == 0) {
            header_end_ = out_.size();
            header_cells_ = cells;
        }
        widest_ = std::max({widest_, cells, std::min(columns_, kMostColumns)});
        newline(FeedKind::Raw);
        ++rows_;
        row_open_ = false;
        cell_open_ = false;
        marks_may_stand_ = false;
    }
    // A reader keeps a row's cells past the last column it holds in that
    // cell, after bars (" | " between text, "|" next to an empty cell):
    // they are written so.
    void merge_last_cells() {
        std::vector<std::string_view> cells;
        const std::string row = out_.substr(row_start_);
        std::size_t from = 1;
        for (std::size_t at = 1; at < row.size(); ++at) {
            if (row[at] == '\\') {
                ++at;
            } else if (row[at] == '|') {
                cells.push_back(std::string_view(row).substr(from, at - from));
                from = at + 1;
            }
        }
        if (cells.size() <= kMostColumns) return;
        const auto trimmed = [](std::string_view cell) {
            const std::size_t first = cell.find_first_not_of(" \t\v\f");
            if (first == std::string_view::npos) return std::string_view();
            cell.remove_prefix(first);
            return cell.substr(0, cell.find_last_not_of(" \t") + 1);
        };
        std::string merged(trimmed(cells[kMostColumns - 1]));
        bool holds = !merged.empty();
        for (std::size_t k = kMostColumns; k < cells.size(); ++k) {
            const std::string_view text = trimmed(cells[k]);
            merged += holds ? (text.empty() ? " \\|" : " \\| ") : (text.empty() ? "\\|" : "\\| ");
            merged += text;
            holds = holds || !text.empty();
        }
        out_.resize(row_start_);
        out_ += '|';
        for (std::size_t k = 0; k + 1 < kMostColumns; ++k) {
            out_ += cells[k];
            out_ += '|';
        }
        out_ += merged.empty() ? " |" : " " + merged + " |";
        // The asterisks of the row are checked whatever stands around them.
        for (auto star = stars_.rbegin(); star != stars_.rend() && star->at >= row_start_; ++star) star->at = UINT32_MAX;
        cells_ = kMostColumns;
    }

    // The header row and the rule under it get as many cells as the widest
    // row: a reader drops the cells of a row past the header's.
    void finish_header() {
        if (rows_ == 0 || header_end_ == std::string::npos) return;
        std::string header;
        for (std::size_t k = header_cells_; k < widest_; ++k) header += " |";
        const std::size_t rule_at = header_end_ + header.size() + 1;
        header += "\n|";
        for (std::size_t k = 0; k < widest_; ++k) header += "---|";
        out_.insert(header_end_, header);
        // What was noted after the header moves with the text.
        for (auto feed = draft_.feeds.rbegin(); feed != draft_.feeds.rend() && feed->at >= header_end_; ++feed) {
            feed->at += header.size();
        }
        for (auto line = draft_.raw.rbegin(); line != draft_.raw.rend() && line->start > header_end_; ++line) {
            line->start += header.size();
        }
        for (auto line = draft_.marks.rbegin(); line != draft_.marks.rend() && line->start > header_end_; ++line) {
            line->start += header.size();
            line->end += header.size();
        }
        // The runs of asterisks after the header move a line down.
        const auto feed_at = std::ranges::upper_bound(draft_.feeds, header_end_, {}, &DraftFeed::at);
        const auto header_line = static_cast<std::uint32_t>(feed_at - draft_.feeds.begin());
        for (auto star = stars_.rbegin(); star != stars_.rend() && star->line > header_line; ++star) {
            ++star->line;
            star->at += static_cast<std::uint32_t>(header.size());
        }
        if (stars_end_ > header_end_) stars_end_ += header.size();
        draft_.feeds.insert(feed_at, DraftFeed{rule_at - 1, FeedKind::Raw});
        const auto raw_at = std::ranges::upper_bound(draft_.raw, header_end_, {}, &RawLine::start);
        draft_.raw.insert(raw_at, RawLine{rule_at, RawKind::Table});
        header_end_ = std::string::npos;
    }
    void end_table() {
        end_row();
        finish_header();
        // A line after the table starts a block of its own.
        if (in_table_ && rows_ > 0) {
            pending_ += '\n';
            gap_after_table_ = true;
        }
        in_table_ = false;
        rows_ = 0;
        columns_ = 0;
        widest_ = 0;
    }

    void write(const element_kind::Code&) {}

    void space(char32_t c) {
        if (row_open_ && (c == U'\n' || c == U'\t')) c = U' ';
        append_utf8(pending_, c);
    }

    void text(std::string_view text) {
        if (text.empty()) return;
        const auto first = decode_utf8_at(text, 0);
        before_text(first ? first->scalar : U'\uFFFD');
        out_ += text;
    }

    // Brings the open markers to the wanted ones around the white space
    // waiting before the next text, whose first written character is
    // `next`: markers that end close before it, new ones open after it.
    // How many of the markers written stay open for the text written next
    // (the rest close before it, and the wanted ones after them open).
    std::size_t markers_kept() const {
        std::size_t keep = common_prefix();
        // A run that ended and began again over white space closes around
        // it: the space was not in the run.
        if (!pending_.empty()) keep = std::min(keep, kept_since_text_);
        if (paragraph_break_pending()) keep = 0;
        return keep;
    }

    void before_text(char32_t next) {
        // Anything written right after a web address written as it stands
        // (the elements after it writing nothing, against what was foreseen)
        // would go into its link: it goes in angle brackets, or is unlinked.
        if (index_ >= bare_until_) {
            if (address_end_ == out_.size() && pending_.empty()) end_address();
            address_end_ = std::string::npos;
            address_text_end_ = std::string::npos;
        }
        gap_after_table_ = false;
        if (in_table_) enter_cell();
        // A reader trims the white space first in a cell.
        if (cell_open_ && out_.size() == cell_start_) {
            const std::size_t first = pending_.find_first_not_of(" \t\v\f");
            pending_.erase(0, first == std::string::npos ? pending_.size() : first);
        }
        const std::size_t keep = markers_kept();
        kept_since_text_ = SIZE_MAX;
        close_from(keep);
        flush_pending(true);
        open_markers(keep, next);
        marks_may_stand_ = false;
    }

    void end_address() {
        if (address_fits_) {
            out_.insert(address_text_end_, 1, '>');
            out_.insert(address_start_, 1, '<');
            return;
        }
        const std::string_view address = std::string_view(out_).substr(address_start_, address_text_end_ - address_start_);
        const std::size_t colon = address.find("://");
        out_.insert(address_start_ + (colon != std::string_view::npos ? colon : 3), 1, '\\');
    }

    // Where the run of an attribute on at the current element ends (it is
    // switched off with no text before it is on again), looked for not too
    // far ahead.
    std::size_t run_end(std::uint8_t attribute) const {
        constexpr std::size_t kReach = 4096;
        const std::size_t last = std::min(elements_.size(), index_ + kReach);
        bool off = false;
        for (std::size_t k = index_; k < last; ++k) {
            const auto* a = std::get_if<element_kind::Attribute>(&elements_[k]);
            if (!a) {
                if (off) return k;
                continue;
            }
            if (a->attribute == attribute) off = !a->on;
        }
        return off ? last : SIZE_MAX;
    }

    // What a reader finds before the text written next: the white space
    // waiting to be written, else the character last written on the line;
    // 0 at a line's start.
    char32_t written_before() const {
        if (pending_.empty()) return last_written();
        const char last = pending_.back();
        if (last == '\n' || last == kSoftFeed) return 0;
        std::size_t at = pending_.size() - 1;
        while (at > 0 && (static_cast<unsigned char>(pending_[at]) & 0xC0) == 0x80) --at;
        const auto decoded = decode_utf8_at(pending_, at);
        return decoded ? decoded->scalar : U'\uFFFD';
    }

    // The character last written on the line; 0 at its start.
    char32_t last_written() const {
        if (out_.empty() || out_.back() == '\n') return 0;
        std::size_t at = out_.size() - 1;
        while (at > 0 && (static_cast<unsigned char>(out_[at]) & 0xC0) == 0x80) --at;
        const auto decoded = decode_utf8_at(out_, at);
        return decoded ? decoded->scalar : U'\uFFFD';
    }

    // Opens the wanted markers from `keep` on. Asterisks open emphasis only
    // where a reader takes them for it: where their run would not open, or
    // could close asterisks open before it, or they would run into asterisks
    // that close, bold and italics open and close as HTML tags instead; so
    // do they in a block the reader was found to read otherwise (where their
    // run would not close, among others: see export_markdown).
    void open_markers(std::size_t keep, char32_t next) {
        const auto is_star = [](std::uint8_t attribute) { return export_marker(attribute)->opening.starts_with('*'); };
        for (std::size_t i = keep; i < wanted_.size();) {
            if (!is_star(wanted_[i])) {
                out_ += export_marker(wanted_[i])->opening;
                written_.push_back({wanted_[i], false, index_});
                ++i;
                continue;
            }
            // A run of asterisks: the markers up to the next underline.
            std::size_t end = i;
            while (end < wanted_.size() && is_star(wanted_[end])) ++end;
            // Opening together, the one that stays on longest goes
            // outside, as a reader nests them when it reads them back.
            if (end - i > 1) {
                std::stable_sort(wanted_.begin() + static_cast<std::ptrdiff_t>(i),
                                 wanted_.begin() + static_cast<std::ptrdiff_t>(end),
                                 [this](std::uint8_t a, std::uint8_t b) { return run_end(a) > run_end(b); });
            }
            const char32_t before = last_written();
            const char32_t after = end < wanted_.size() ? U'<' : next;
            // A run that could close too closes nothing where no asterisks
            // are open.
            const bool stars_open = std::ranges::any_of(written_, [](const OpenMarker& m) {
                return !m.html && export_marker(m.attribute)->opening.starts_with('*');
            });
            bool html = !stars_can_open(before, after) || (stars_open && stars_may_close(before, after)) ||
                        (before == U'*' && closed_stars_end_ == out_.size()) ||
                        std::ranges::binary_search(as_tags_, index_);
            for (std::size_t k = i; k < end; ++k) {
                const std::size_t start = out_.size();
                out_ += html ? html_marker(wanted_[k])->opening : export_marker(wanted_[k])->opening;
                written_.push_back({wanted_[k], html, index_});
                if (!html) note_stars(written_.back(), true, start);
            }
            i = end;
        }
    }

    // How many of the open markers, oldest first, are still wanted.
    std::size_t common_prefix() const {
        std::size_t keep = 0;
        while (keep < written_.size() && keep < wanted_.size() && written_[keep].attribute == wanted_[keep]) ++keep;
        return keep;
    }

    bool paragraph_break_pending() const { return std::count(pending_.begin(), pending_.end(), '\n') >= 2; }

    void close_from(std::size_t keep) {
        while (written_.size() > keep) {
            const OpenMarker marker = written_.back();
            const MarkerText text = marker.html ? *html_marker(marker.attribute) : *export_marker(marker.attribute);
            const std::size_t start = out_.size();
            out_ += text.closing;
            written_.pop_back();
            if (text.closing.starts_with('*')) {
                closed_stars_end_ = out_.size();
                note_stars(marker, false, start);
            }
        }
    }

    // Notes a run of asterisks written from `start`, for the check.
    void note_stars(const OpenMarker& marker, bool opens, std::size_t start) {
        // (A text past 4 GiB goes unchecked.)
        if (marker.opened_at > UINT32_MAX || out_.size() > UINT32_MAX / 2) return;
        stars_.push_back({static_cast<std::uint32_t>(draft_.feeds.size()), static_cast<std::uint32_t>(marker.opened_at),
                          static_cast<std::uint32_t>(start), text_attribute(marker.attribute) == TextAttribute::Bold,
                          opens, stars_.empty() || start > stars_end_, false});
        stars_end_ = out_.size();
    }

    void newline(FeedKind kind) {
        draft_.feeds.push_back({out_.size(), kind});
        out_ += '\n';
    }

    // Whether the text ends in a soft return's line feed.
    bool ends_in_soft_feed() const {
        return !draft_.feeds.empty() && draft_.feeds.back().kind == FeedKind::Soft &&
               draft_.feeds.back().at + 1 == out_.size();
    }
    // That line feed becomes the space it stands for.
    void soft_feed_as_space() {
        draft_.feeds.pop_back();
        out_.back() = ' ';
    }

    // Writes the white space waiting before the next text (`text_follows`),
    // a table row or the end, as it stands: lay_out_lines writes what a
    // reader would drop or take for code. A soft return with nothing before
    // or after it on its line is the space it stands for; every line end is
    // noted with what it is.
    void flush_pending(bool text_follows) {
        if (pending_.empty() && text_follows) return;
        for (const char byte : pending_) {
            if (byte == '\n') {
                if (ends_in_soft_feed()) soft_feed_as_space();
                newline(FeedKind::Hard);
                marks_may_stand_ = true;
            } else if (byte == kSoftFeed) {
                if (out_.empty() || out_.back() == '\n') {
                    out_ += ' ';
                } else {
                    newline(FeedKind::Soft);
                }
                marks_may_stand_ = false;
            } else {
                out_ += byte;
            }
        }
        if (!text_follows && ends_in_soft_feed()) soft_feed_as_space();
        pending_.clear();
    }

    KindWindow elements_;
    std::span<const std::size_t> as_tags_;
    std::vector<WrittenStars> stars_;
    std::vector<std::uint32_t> bare_delimiter_lines_;
    std::size_t stars_end_ = 0;  // where the last run of asterisks ends
    std::size_t index_ = 0;       // of the element being written
    std::size_t skip_until_ = 0;  // the elements before it are written
    std::size_t bare_until_ = 0;  // the elements before it are written as they stand (after a web address)
    std::size_t unlink_at_ = SIZE_MAX;  // the element escaped so that no reader links an address
    std::size_t tilde_escaped_at_ = SIZE_MAX;  // the last tilde written escaped
    // The last web address written as it stands: where it starts and ends
    // in `out_`, where what readers leave out of it after it ends (npos
    // once anything else was written), and whether it fits in angle
    // brackets.
    std::size_t address_start_ = 0;
    std::size_t address_text_end_ = std::string::npos;
    std::size_t address_end_ = std::string::npos;
    bool address_fits_ = false;
    // The LaTeX of an equation's source, that of the last one written again
    // when the source is the one it shares.
    std::string latex_of(const element_kind::Equation& equation) {
        if (last_equation_ && last_equation_->shares_with(equation.source)) return last_latex_;
        last_latex_.clear();
        if (auto retained = decode_latexhex(*equation.source)) {
            last_latex_ = *retained;
        } else {
            write_equation_latex(equation_from_source(*equation.source).root, last_latex_);
            last_latex_ = as_read_back(std::move(last_latex_));
        }
        last_equation_ = equation.source;
        return last_latex_;
    }

    std::string out_;
    DraftLines draft_;
    std::size_t equation_end_ = std::string::npos;  // where the last equation ends
    std::optional<SharedBox<std::string>> last_equation_;
    std::string last_latex_;
    std::string pending_;                     // white space not written yet (kSoftFeed: a soft return)
    std::vector<std::uint8_t> wanted_;        // the attributes on, oldest first
    std::vector<OpenMarker> written_;         // the markers open in `out_`, oldest first
    std::size_t closed_stars_end_ = std::string::npos;  // where the last asterisks that close end
    std::size_t kept_since_text_ = SIZE_MAX;  // the fewest open markers still wanted since the last text
    bool marks_may_stand_ = true;             // nothing but white space and marks since a hard return
    // The table being written: whether one is, whether a row's line is
    // open, the rows ended so far and the cells of the open row.
    bool in_table_ = false;
    bool row_pending_ = false;
    bool row_open_ = false;
    std::size_t row_start_ = 0;  // where the open row's line starts
    bool cell_open_ = false;
    std::size_t cell_start_ = 0;  // where the open cell's text starts
    std::size_t rows_ = 0;
    std::size_t cells_ = 0;
    std::size_t columns_ = 0;  // of the table's definition, 0 without one
    std::size_t widest_ = 0;   // the most cells of a row so far, or the definition's columns
    // Where the header row's line feed stands in `out_` until the table ends
    // (npos when no header waits), and the header's cells.
    std::size_t header_end_ = std::string::npos;
    std::size_t header_cells_ = 0;
    bool gap_after_table_ = false;  // the empty line after a table waits in pending_
};

}  // namespace

std::string markdown_left_out_parts(const Document& document) {
    SubdocumentCounts counts = count_subdocuments(document);
    for (std::size_t k = 0; k < counts.decoded.size(); ++k) counts.decoded[k] += counts.kept[k];
    return subdocument_count_text(counts.decoded, counts.kept_comments);
}

std::string markdown_left_out(const Document& document) {
    const std::string parts = markdown_left_out_parts(document);
    return parts.empty() ? std::string() : std::string(kMarkdownLeftOut) + parts;
}

// The asterisks written are checked against how the reader takes them; a
// block it reads otherwise is written again with those markers as HTML
// tags (which may change how it reads asterisks still in it, checked in
// turn, a few times at most).
std::string export_markdown(const Document& document) {
    constexpr int kMostWritings = 4;
    std::vector<std::size_t> as_tags;
    for (int writing = 1;; ++writing) {
        MarkdownWriter writer(document.elements, as_tags);
        const std::size_t count = document.elements.size();
        for (std::size_t i = 0; i < count; ++i) writer.element(i);
        std::string markdown = writer.finish();
        if (writing == kMostWritings || writer.stars().empty()) return markdown;
        std::vector<std::size_t> misread = misread_stars(markdown, writer.stars(), writer.bare_delimiter_lines());
        std::erase_if(misread, [&](std::size_t at) { return std::ranges::binary_search(as_tags, at); });
        if (misread.empty()) return markdown;
        std::vector<std::size_t> merged;
        merged.reserve(as_tags.size() + misread.size());
        std::ranges::merge(as_tags, misread, std::back_inserter(merged));
        as_tags = std::move(merged);
    }
}

}  // namespace vt
