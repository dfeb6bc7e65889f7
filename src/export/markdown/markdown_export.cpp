#include "export/markdown/markdown_export.hpp"

#include <algorithm>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include <fmt/format.h>

#include "base/utf8.hpp"
#include "document/model/line_breaks.hpp"
#include "document/model/subdocument_counts.hpp"
#include "export/markdown/block_lines.hpp"
#include "export/markdown/html_entities.hpp"
#include "export/markdown/markdown_markers.hpp"
#include "export/markdown/web_addresses.hpp"
#include "media/equation/latex/latex_writer.hpp"
#include "media/equation/latexhex.hpp"

namespace vt {

namespace {

// Characters written behind a backslash. The closing square bracket is not
// among them: written as "\]" it would close a "\[" (an escaped opening
// bracket) as display math when read back, turning "[1]" into an equation.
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
        case U'-': case U'.': case U'/': case U':': case U'?': case U'#': case U'@': case U'%': case U'=':
        case U'+': case U',': case U';': case U'\'': case U'(': case U')': case U'~': case U'"': case U'{':
        case U'}': case U'^': case U'>': case U'&': return true;
        default: return false;
    }
}

bool ends_in_two_spaces(std::string_view line) { return line.ends_with("  "); }

// A line the import would take for a fence, after white space of any width.
bool starts_fence(std::string_view line) {
    const std::string_view text = trim_leading_white_space(line);
    return text.starts_with("~~~") || text.starts_with("```");
}

bool has_unescaped_dollar(std::string_view latex) {
    std::size_t backslashes = 0;
    for (const char c : latex) {
        if (c == '$' && backslashes % 2 == 0) return true;
        backslashes = c == '\\' ? backslashes + 1 : 0;
    }
    return false;
}

// One line feed of the text that joins two lines holding something, where
// it stands in the text, to be written as a hard or soft one.
struct LineFeed {
    std::size_t at;
    bool soft;
    bool after_address;  // right after a web address written as it stands
};

// Writes the elements, keeping the emphasis markers readable when read back
// here or by another Markdown reader: markers open just before the text they
// hold and close just after it, so white space stays outside them ("**a:**
// b", not "**a: **b"), a run with no text gets none, an attribute switched on
// inside another nests in it, and a paragraph break (an empty line) closes
// every marker, to be opened again on the text after it. White space waits
// in `pending_` until the next text decides on which side of the markers it
// goes.
class MarkdownWriter {
  public:
    explicit MarkdownWriter(const ElementStore& elements) : elements_(elements) {}

    std::string finish() {
        if (row_open_) end_row();
        finish_header();
        // The text ends with the table: no empty line after it.
        if (gap_after_table_ && !pending_.empty() && pending_.back() == '\n') pending_.pop_back();
        close_from(0);
        flush_pending(false);
        return lay_out_lines();
    }

    void element(std::size_t index) {
        index_ = index;
        if (skip_until_ > index) return;  // written with the web address it is in
        const ElementKind& kind = elements_[index].kind;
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
    // The character of the element at an offset from the current one; 0 for
    // any other element or none.
    char32_t char_at(std::ptrdiff_t offset) const {
        const std::ptrdiff_t at = static_cast<std::ptrdiff_t>(index_) + offset;
        if (at < 0 || static_cast<std::size_t>(at) >= elements_.size()) return 0;
        const auto* c = std::get_if<element_kind::Char>(&elements_[static_cast<std::size_t>(at)].kind);
        return c ? c->scalar : 0;
    }
    // Whether a break or the end follows the current element.
    bool break_or_end_after() const {
        return index_ + 1 >= elements_.size() ||
               std::holds_alternative<element_kind::Break>(elements_[index_ + 1].kind);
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
        if (web_address()) return;
        before_text();
        if (c.scalar >= U'0' && c.scalar <= U'9' && equation_end_ == out_.size()) {
            // A digit right after an equation would keep its closing "$"
            // from closing it.
            out_ += fmt::format("&#{};", static_cast<std::uint32_t>(c.scalar));
            line_start_ = false;
            return;
        }
        if (needs_escape(c.scalar)) out_ += '\\';
        append_utf8(out_, c.scalar);
        line_start_ = false;
    }

    bool needs_escape(char32_t c) const {
        switch (c) {
            // An underscore inside a word is no emphasis to a reader.
            case U'_': return !(is_ascii_alnum(char_at(-1)) && is_ascii_alnum(char_at(1)));
            // A tilde first on a line (after white space only) would open a
            // "~~~" fence when read back; a single one that a word touches
            // would strike text through in GitHub-style readers.
            case U'~':
                return line_start_ ||
                       (char_at(-1) != U'~' && char_at(1) != U'~' && !(spaced(char_at(-1)) && spaced(char_at(1))));
            // A bar in a table cell would end it.
            case U'|': return row_open_;
            // An asterisk and a space (or nothing) first on a line is a list
            // item, as the lines starting with "-" are.
            case U'*': return !(line_start_ && (char_at(1) == U' ' || char_at(1) == U'\t' || break_or_end_after()));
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

    // A web address starting at the current character, written so that
    // readers that link addresses link exactly it: as it stands where every
    // character of it reads as itself and what follows ends it, else in
    // angle brackets. Gives whether it was written.
    bool web_address() {
        const char32_t first = char_at(0);
        if (first != U'h' && first != U'H' && first != U'f' && first != U'F' && first != U'w' && first != U'W') {
            return false;
        }
        const std::size_t before = index_ == 0 ? 0 : index_ - 1;
        if (index_ > 0 && !address_may_follow(char_at(-1)) &&
            std::holds_alternative<element_kind::Char>(elements_[before].kind)) {
            return false;
        }
        // The rest of the word is read only where an address starts.
        std::u32string address;
        const auto read_until = [&](std::ptrdiff_t end) {
            for (auto k = static_cast<std::ptrdiff_t>(address.size()); k < end; ++k) {
                const char32_t c = char_at(k);
                if (c == 0 || is_white_space(c) || c == U'<') return;
                address += c;
            }
        };
        read_until(9);
        if (web_address_start(address) == 0) return false;
        read_until(PTRDIFF_MAX);
        address.resize(web_address_length(address));
        if (address.empty()) return false;
        bool plain = true;
        for (std::size_t i = 0; i < address.size() && plain; ++i) {
            plain = plain_in_address(address, i) && !(address[i] == U'|' && row_open_) &&
                    !(address[i] == U'&' && character_reference(utf8_of(address.substr(i, 33))));
        }
        // What is written next must end the address where it ends here:
        // the end, a break, a code, a space, or punctuation readers leave
        // out of it (markers, which readers leave out too, are passed over).
        const std::size_t next = index_ + address.size();
        bool ends = false;
        for (std::size_t k = next; k < std::min(elements_.size(), next + kLookAhead); ++k) {
            const ElementKind& kind = elements_[k].kind;
            if (std::holds_alternative<element_kind::Attribute>(kind) || std::holds_alternative<element_kind::Code>(kind) ||
                std::holds_alternative<element_kind::Subdocument>(kind) ||
                std::holds_alternative<element_kind::SoftHyphen>(kind)) {
                if (k + 1 == elements_.size()) ends = true;
                continue;
            }
            const auto* c = std::get_if<element_kind::Char>(&kind);
            ends = !c || c->scalar == U' ' || c->scalar == U'\t' ||
                   std::u32string_view(U".,:;?'\")").find(c->scalar) != std::u32string_view::npos;
            ends = ends && !std::holds_alternative<element_kind::Equation>(kind) &&
                   !std::holds_alternative<element_kind::Graphic>(kind) &&
                   !std::holds_alternative<element_kind::UnmappedChar>(kind) &&
                   !std::holds_alternative<element_kind::HardSpace>(kind) &&
                   !std::holds_alternative<element_kind::HardHyphen>(kind);
            break;
        }
        if (next >= elements_.size()) ends = true;
        const bool angle = !(plain && ends);
        if (angle) {
            const bool fits = address_has_scheme(address) && !(row_open_ && address.find(U'|') != std::u32string::npos) &&
                              std::ranges::none_of(address, [](char32_t c) { return c < 0x20 || c == U'>' || c == 0x7F; });
            if (!fits) return false;
        }
        before_text();
        if (angle) out_ += '<';
        for (const char32_t c : address) append_utf8(out_, c);
        if (angle) out_ += '>';
        line_start_ = false;
        if (!angle) address_end_ = out_.size();
        skip_until_ = next;
        return true;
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
    void write(const element_kind::Attribute& attribute) {
        if (!export_marker(attribute.attribute)) return;
        std::erase(wanted_, attribute.attribute);
        if (attribute.on) wanted_.push_back(attribute.attribute);
        kept_since_text_ = std::min(kept_since_text_, common_prefix());
    }
    // "$", the LaTeX and "$", written so that readers take it for math: no
    // white space just inside the dollars (a space that a backslash keeps
    // is followed by "{}"), its line feeds as spaces (unless a "%" comment
    // needs them), and "{}" for nothing.
    void write(const element_kind::Equation& equation) {
        before_text();
        std::string latex;
        if (auto retained = decode_latexhex(equation.preview->source)) {
            latex = *retained;
        } else {
            write_equation_latex(equation.preview->root, latex);
        }
        if (latex.find('%') == std::string::npos) std::ranges::replace(latex, '\n', ' ');
        // LaTeX holding a dollar sign of its own would end at it between
        // single dollars.
        const std::string_view dollars = has_unescaped_dollar(latex) ? "$$" : "$";
        std::string_view body = trim_leading_white_space(latex);
        const std::string_view trimmed = trim_white_space(body);
        std::size_t backslashes = 0;
        while (backslashes < trimmed.size() && trimmed[trimmed.size() - 1 - backslashes] == '\\') ++backslashes;
        const bool kept_space = backslashes % 2 == 1 && trimmed.size() < body.size();
        body = kept_space ? body.substr(0, trimmed.size() + 1) : trimmed;
        out_ += dollars;
        out_ += body;
        if (kept_space || body.empty()) out_ += "{}";
        out_ += dollars;
        equation_end_ = out_.size();
        line_start_ = false;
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
            space(U' ');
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

    // Ends the line unless nothing stands on it yet.
    void line_end() {
        const bool ended = pending_.find('\n') != std::string::npos || out_.empty() || out_.back() == '\n';
        if (!ended) space(U'\n');
    }

    // A table is a pipe table: a line per row, its cells between bars, the
    // first row the header with a rule of dashes under it. What a cell
    // holds stays on its line: its breaks and tabs become spaces.
    void start_row() {
        close_from(0);
        flush_pending(false);
        if (!out_.empty() && out_.back() != '\n') out_ += '\n';
        // The header's line would join a paragraph above it.
        if (rows_ == 0 && !out_.empty() && !out_.ends_with("\n\n")) out_ += '\n';
        out_ += "|";
        row_open_ = true;
        row_pending_ = false;
        cell_open_ = false;
        cells_ = 0;
        line_start_ = false;
    }
    void table_cell(const format_kind::TableCell& cell) {
        in_table_ = true;
        if (!row_open_) start_row();
        close_from(0);
        if (cell_open_) {
            flush_pending(true);
            out_ += " |";
        }
        pending_.clear();
        // A cell that spans columns leaves the ones it covers empty.
        for (std::uint8_t k = 1; k < cell.column_span; ++k) out_ += " |";
        cells_ += std::max<std::size_t>(cell.column_span, 1);
        out_ += ' ';
        cell_open_ = true;
    }
    // Text in a row before any cell code stands in its first cell.
    void enter_cell() {
        if (row_pending_ && !row_open_) start_row();
        if (!row_open_ || cell_open_) return;
        out_ += ' ';
        cells_ = 1;
        cell_open_ = true;
    }
    void end_row() {
        row_pending_ = false;
        if (!row_open_) return;
        close_from(0);
        pending_.clear();
        out_ += " |";
        const std::size_t cells = std::max(cells_, std::size_t{1});
        if (rows_ == 0) {
            header_end_ = out_.size();
            header_cells_ = cells;
        }
        widest_ = std::max({widest_, cells, columns_});
        out_ += "\n";
        ++rows_;
        row_open_ = false;
        cell_open_ = false;
        line_start_ = true;
    }
    // The header row and the rule under it get as many cells as the widest
    // row: a reader drops the cells of a row past the header's.
    void finish_header() {
        if (rows_ == 0 || header_end_ == std::string::npos) return;
        std::string header;
        for (std::size_t k = header_cells_; k < widest_; ++k) header += " |";
        header += "\n|";
        for (std::size_t k = 0; k < widest_; ++k) header += "---|";
        out_.insert(header_end_, header);
        for (auto feed = feeds_.rbegin(); feed != feeds_.rend() && feed->at >= header_end_; ++feed) {
            feed->at += header.size();
        }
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
        before_text();
        out_ += text;
        line_start_ = false;
    }

    // Brings the open markers to the wanted ones around the white space
    // waiting before the next text, which starts with `first`: markers that
    // end close before it, new ones open after it.
    void before_text() {
        gap_after_table_ = false;
        if (in_table_) enter_cell();
        std::size_t keep = common_prefix();
        // A run that ended and began again over white space closes around
        // it: the space was not in the run.
        if (!pending_.empty()) keep = std::min(keep, kept_since_text_);
        if (paragraph_break_pending()) keep = 0;
        kept_since_text_ = SIZE_MAX;
        close_from(keep);
        flush_pending(true);
        for (std::size_t i = keep; i < wanted_.size(); ++i) {
            out_ += export_marker(wanted_[i])->opening;
            written_.push_back(wanted_[i]);
            line_start_ = false;
        }
    }

    // How many of the open markers, oldest first, are still wanted.
    std::size_t common_prefix() const {
        std::size_t keep = 0;
        while (keep < written_.size() && keep < wanted_.size() && written_[keep] == wanted_[keep]) ++keep;
        return keep;
    }

    bool paragraph_break_pending() const { return std::count(pending_.begin(), pending_.end(), '\n') >= 2; }

    void close_from(std::size_t keep) {
        while (written_.size() > keep) {
            out_ += export_marker(written_.back())->closing;
            written_.pop_back();
            line_start_ = false;
        }
    }

    // Writes the white space waiting before the next text (`text_follows`),
    // a table row or the end. Markdown has no indent, and a tab or four
    // spaces first on a line would make it a code block: spaces there are
    // left out, and a tab is written as its character reference (after
    // other white space, such as U+3000, the line has no indent and both are
    // kept; after a soft return, which goes on in its paragraph, so is
    // every indent). A line end between two lines that hold something is
    // noted, to be written hard or soft once the lines around it are known
    // (lay_out_lines); an empty line between them ends the paragraph. A soft
    // return with nothing after it on its line is a space.
    void flush_pending(bool text_follows) {
        enum class Feed : std::uint8_t { None, Hard, Soft };
        Feed waiting = Feed::None;  // a line ended after something on it, the next not yet known
        bool indent = line_start_ && (out_.empty() || out_.back() == '\n');  // nothing written on the line yet
        const auto settle = [&](bool content_follows) {
            if (waiting == Feed::None) return;
            if (content_follows) {
                feeds_.push_back({out_.size(), waiting == Feed::Soft, address_end_ == out_.size()});
                out_ += '\n';
            } else if (waiting == Feed::Hard) {
                out_ += '\n';
            }
            waiting = Feed::None;
        };
        for (const char byte : pending_) {
            if (byte == '\n' || byte == kSoftFeed) {
                const Feed feed = byte == '\n' ? Feed::Hard : Feed::Soft;
                if (waiting == Feed::Soft) {
                    // The soft return ends a line that ends anyway: the
                    // space it stands for.
                    waiting = Feed::None;
                    out_ += ' ';
                }
                if (waiting == Feed::Hard) {
                    if (feed == Feed::Soft) continue;
                    settle(false);
                } else if (!out_.empty() && out_.back() != '\n') {
                    // After a soft return the line goes on in its paragraph
                    // (or joins the line before): what would start a block
                    // there is escaped once the lines are known.
                    waiting = feed;
                    line_start_ = feed == Feed::Hard;
                    indent = feed == Feed::Hard;
                    continue;
                } else if (feed == Feed::Soft) {
                    continue;
                }
                out_ += '\n';
                line_start_ = true;
                indent = true;
                continue;
            }
            if (indent && (byte == ' ' || byte == '\t')) {
                if (byte == '\t') {
                    settle(true);
                    out_ += kTabReference;
                    line_start_ = false;
                    indent = false;
                }
                continue;
            }
            settle(true);
            out_ += byte;
            indent = false;
        }
        settle(text_follows);
        pending_.clear();
    }

    // The text with its noted line feeds written: a hard return is a plain
    // line feed before a line that starts a block of its own (a list item,
    // a table row) or after a line that cannot go on, else a hard line
    // break (a backslash before the line feed, or two spaces after a web
    // address, which would take the backslash in); a soft return is a plain
    // line feed where the next line goes on in the paragraph, else a space.
    // A line that a reader would take for a rule or a heading's underline
    // gets a backslash so that it shows as typed; so does one that would
    // start a list item or a table row after a soft return.
    std::string lay_out_lines() {
        std::string text;
        text.reserve(out_.size() + out_.size() / 32 + 16);
        BlockLineReader reader;
        BlockLineReader before_line;  // the reader before the last line in `text`
        std::size_t line_start = 0;   // of the last line in `text`
        std::size_t hard_break = std::string::npos;  // where the hard line break before it starts
        std::size_t feed = 0;         // the next noted line feed
        std::size_t at = 0;
        bool first = true;
        while (true) {
            bool joined = false;
            const std::size_t end = std::min(out_.find('\n', at), out_.size());
            std::string line(out_, at, end - at);
            const std::string_view previous(text.data() + line_start, text.size() - line_start);
            const bool noted = !first && feed < feeds_.size() && feeds_[feed].at + 1 == at;
            const auto escape = [&](std::size_t where) {
                if (where != std::string::npos) line.insert(where, 1, '\\');
            };
            LineJoin join = reader.join(line);
            if (noted && feeds_[feed].soft) {
                std::string escaped = line;
                if (join != LineJoin::Soft || starts_fence(line)) {
                    const std::size_t where = block_start_escape_at(line);
                    if (where != std::string::npos) escaped.insert(where, 1, '\\');
                }
                join = reader.join(escaped);
                if (join == LineJoin::Soft && !ends_in_two_spaces(previous)) {
                    text += '\n';
                    line_start = text.size();
                    hard_break = std::string::npos;
                    before_line = reader;
                    reader.take(escaped, join);
                    line = std::move(escaped);
                } else {
                    text += ' ';  // the line goes on where it is, as it is
                    joined = true;
                }
            } else {
                if (join == LineJoin::Underline || is_thematic_break(line)) {
                    escape(block_start_escape_at(line));
                    join = reader.join(line);
                }
                hard_break = std::string::npos;
                if (noted && join == LineJoin::Soft && !ends_in_two_spaces(previous)) {
                    // Two spaces where a backslash would go into a web
                    // address or give an empty list item a text.
                    hard_break = text.size();
                    text += feeds_[feed].after_address || is_empty_list_item(previous) ? "  \n" : "\\\n";
                } else if (!first) {
                    text += '\n';
                }
                line_start = text.size();
                before_line = reader;
                reader.take(line, join);
            }
            if (noted) ++feed;
            text += line;
            first = false;
            if (joined && hard_break != std::string::npos) {
                // The line joined to the last one may make it start a block
                // of its own (an empty list item given a text): then the
                // hard return before it is a plain line feed.
                const LineJoin now = before_line.join(std::string_view(text).substr(line_start));
                if (now != LineJoin::Soft) {
                    const std::size_t length = text[hard_break] == '\\' ? 1 : 2;
                    text.erase(hard_break, length);
                    line_start -= length;
                    hard_break = std::string::npos;
                    reader = before_line;
                    reader.take(std::string_view(text).substr(line_start), now);
                }
            }
            if (end >= out_.size()) break;
            at = end + 1;
        }
        return text;
    }

    const ElementStore& elements_;
    std::size_t index_ = 0;       // of the element being written
    std::size_t skip_until_ = 0;  // the elements before it are written
    std::string out_;
    std::vector<LineFeed> feeds_;             // the line feeds in `out_` to write hard or soft
    std::size_t address_end_ = std::string::npos;   // where the last web address written as it stands ends
    std::size_t equation_end_ = std::string::npos;  // where the last equation ends
    std::string pending_;                     // white space not written yet (kSoftFeed: a soft return)
    std::vector<std::uint8_t> wanted_;        // the attributes on, oldest first
    std::vector<std::uint8_t> written_;       // the markers open in `out_`, oldest first
    std::size_t kept_since_text_ = SIZE_MAX;  // the fewest open markers still wanted since the last text
    bool line_start_ = true;                  // nothing but white space on the line so far
    // The table being written: whether one is, whether a row's line is
    // open, the rows ended so far and the cells of the open row.
    bool in_table_ = false;
    bool row_pending_ = false;
    bool row_open_ = false;
    bool cell_open_ = false;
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

std::string export_markdown(const Document& document) {
    MarkdownWriter writer(document.elements);
    const std::size_t count = document.elements.size();
    for (std::size_t i = 0; i < count; ++i) writer.element(i);
    return writer.finish();
}

}  // namespace vt
