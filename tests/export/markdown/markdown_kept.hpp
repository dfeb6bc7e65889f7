// What of a document Markdown keeps, as one text to compare a document with
// what reading its Markdown back gives. Kept: every character (a hard space
// and a hard hyphen as their characters) with the bold, italics and
// underline on at it (double underline as underline; white space carries
// none, the markers stand around text), hard returns (every break that ends
// a line), soft returns (a space where nothing stands on its line before or
// after it), tabs, equations (as the Markdown that writes them), a picture
// or a character without a Unicode form as the text written for it, and
// tables as rows of cells (padded to the widest row but at most 32 cells,
// each cell's text on one line without the white space around it, the
// cells past the 32nd in it after bars), a line end before each.
// Left out, as Markdown cannot hold them: other attributes, codes, formats,
// notes and headers.
//
// Header-only: the round-trip fuzz target uses it too.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/utf8.hpp"
#include "document/model/document.hpp"
#include "document/model/line_breaks.hpp"
#include "export/markdown/markdown_export.hpp"

namespace vt::test {

namespace kept_detail {

inline const std::string kHardReturn = "\u23CE";
inline const std::string kSoftReturn = "\u21B5";
inline const std::string kTab = "\u21E5";

constexpr std::size_t kMostColumns = 32;

struct Token {
    std::string text;          // as compared
    bool hard = false;         // a hard return
    bool soft = false;         // a soft return
    bool blank = false;        // white space
    std::string style;         // the attributes on, for text
};

inline bool is_left_tab(const ElementKind& kind) {
    if (const auto* c = std::get_if<element_kind::Char>(&kind)) return c->scalar == U'\t';
    const auto* format = std::get_if<element_kind::Format>(&kind);
    const auto* tab = format ? std::get_if<format_kind::TabAlign>(&format->code->kind) : nullptr;
    return tab && (tab->align_type == 0 || tab->align_type == 1);
}

class Keeper {
  public:
    std::string run(const Document& document) {
        const std::size_t count = document.elements.size();
        for (std::size_t i = 0; i < count; ++i) element(document.elements[i].kind);
        end_table();
        return finish();
    }

  private:
    // Bold, italics, and underline or double underline (both written as
    // underline).
    std::string style() const {
        return std::string(1, on_[0] ? '1' : '0') + (on_[1] ? '1' : '0') + (on_[2] || on_[3] ? '1' : '0');
    }

    void push(Token token) {
        // White space before a row's first text goes before the table, or
        // is nothing between its rows.
        if (row_pending_ && token.blank && !rows_.empty()) return;
        if ((row_open_ || row_pending_) && !(row_pending_ && token.blank)) {
            if (row_pending_) open_row();
            if (cell_ == SIZE_MAX) cell_ = 0;
            if (rows_.back().size() <= cell_) rows_.back().resize(cell_ + 1);
            if (token.hard || token.soft || token.text == kTab) token = Token{" ", false, false, true, ""};
            rows_.back()[cell_].push_back(std::move(token));
            return;
        }
        tokens_.push_back(std::move(token));
    }
    void character(char32_t c) {
        std::string text;
        append_utf8(text, c);
        // A carriage return is written as its reference: text.
        const bool blank = is_white_space(c) && c != U'\r';
        push(Token{text, false, false, blank, blank ? "" : style()});
    }
    void text(std::string_view text) {
        for (std::size_t at = 0; at < text.size();) {
            const auto decoded = decode_utf8_at(text, at);
            character(decoded ? decoded->scalar : U'\uFFFD');
            at += decoded ? decoded->length : 1;
        }
    }

    void element(const ElementKind& kind) {
        if (const auto* c = std::get_if<element_kind::Char>(&kind)) {
            if (c->scalar == U'\t') {
                push(Token{kTab, false, false, true, ""});
            } else {
                character(c->scalar);
            }
        } else if (const auto* b = std::get_if<element_kind::Break>(&kind)) {
            if (b->kind == BreakKind::SoftReturn) {
                push(Token{kSoftReturn, false, true, true, ""});
            } else if (is_soft_break(kind)) {
                character(U' ');
            } else {
                push(Token{kHardReturn, true, false, true, ""});
            }
        } else if (acts_as_hard_return(kind)) {
            push(Token{kHardReturn, true, false, true, ""});
        } else if (std::holds_alternative<element_kind::HardSpace>(kind)) {
            character(U'\u00A0');
        } else if (std::holds_alternative<element_kind::HardHyphen>(kind)) {
            character(U'\u2010');
        } else if (const auto* a = std::get_if<element_kind::Attribute>(&kind)) {
            const int which = a->attribute == 9 ? 0 : a->attribute == 7 ? 1 : a->attribute == 11 ? 2 : a->attribute == 8 ? 3 : -1;
            if (which >= 0) on_[static_cast<std::size_t>(which)] = a->on;
        } else if (std::holds_alternative<element_kind::Equation>(kind)) {
            push(Token{"\u27E8EQ\u27E9", false, false, false, style()});
        } else if (std::holds_alternative<element_kind::Graphic>(kind)) {
            text(kImageOmittedText);
        } else if (const auto* u = std::get_if<element_kind::UnmappedChar>(&kind)) {
            text("[WPChar " + std::to_string(u->set) + ":" + std::to_string(u->number) + "]");
        } else if (const auto* f = std::get_if<element_kind::Format>(&kind)) {
            format(f->code->kind, kind);
        }
    }

    void format(const FormatKind& kind, const ElementKind& element) {
        if (is_left_tab(element)) {
            push(Token{kTab, false, false, true, ""});
        } else if (std::holds_alternative<format_kind::TableDefinition>(kind)) {
            end_table();
            in_table_ = true;
            columns_ = std::get<format_kind::TableDefinition>(kind).column_widths.size();
        } else if (const auto* cell = std::get_if<format_kind::TableCell>(&kind)) {
            in_table_ = true;
            if (!row_open_) open_row();
            const std::size_t next = cell_ == SIZE_MAX ? 0 : cell_ + 1;
            cell_ = std::max<std::size_t>(next, cell->column) + std::max<std::size_t>(cell->column_span, 1) - 1;
            if (rows_.back().size() <= cell_) rows_.back().resize(cell_ + 1);
        } else if (std::holds_alternative<format_kind::TableRow>(kind)) {
            row_open_ = false;
            in_table_ = true;
            row_pending_ = true;
        } else if (std::holds_alternative<format_kind::TableOff>(kind)) {
            if (in_table_) {
                end_table();
            } else if (!tokens_.empty() && !tokens_.back().hard && !tokens_.back().text.starts_with("\u27E8Table")) {
                // A table's end with no table ends the line (unless nothing
                // stands on it).
                push(Token{kHardReturn, true, false, true, ""});
            }
        }
    }

    void open_row() {
        rows_.emplace_back();
        row_open_ = true;
        row_pending_ = false;
        cell_ = SIZE_MAX;
    }

    static void trim(std::vector<Token>& cell) {
        while (!cell.empty() && cell.front().blank) cell.erase(cell.begin());
        while (!cell.empty() && cell.back().blank) cell.pop_back();
    }

    // A cell's text as the reader gives it: without the ASCII white space
    // that starts it, nor the spaces that end it.
    static void trim_as_read(std::vector<Token>& cell) {
        const auto ascii_space = [](const Token& t) {
            return t.blank && t.text.size() == 1 && std::string_view(" \t\n\v\f\r").find(t.text[0]) != std::string_view::npos;
        };
        while (!cell.empty() && ascii_space(cell.front())) cell.erase(cell.begin());
        while (!cell.empty() && cell.back().blank && cell.back().text == " ") cell.pop_back();
    }

    // The import keeps a table's first 32 columns: the cells past them go
    // into the last after a bar, spaced from the text around it.
    static void join_past_last_column(std::vector<std::vector<Token>>& row) {
        if (row.size() <= kMostColumns) return;
        std::vector<Token>& last = row[kMostColumns - 1];
        trim_as_read(last);
        const Token space{" ", false, false, true, ""};
        bool holds = !last.empty();  // text in the last cell so far
        for (std::size_t k = kMostColumns; k < row.size(); ++k) {
            trim_as_read(row[k]);
            if (holds) last.push_back(space);
            last.push_back(Token{"|", false, false, false, "000"});
            if (!row[k].empty()) last.push_back(space);
            last.insert(last.end(), row[k].begin(), row[k].end());
            holds = holds || !row[k].empty();
        }
        row.resize(kMostColumns);
    }

    void end_table() {
        row_open_ = false;
        row_pending_ = false;
        if (in_table_ && !rows_.empty()) {
            std::size_t widest = columns_;
            for (const auto& row : rows_) widest = std::max(widest, row.size());
            if (!tokens_.empty() && !tokens_.back().hard) tokens_.push_back(Token{kHardReturn, true, false, true, ""});
            std::string table = "\u27E8Table";
            for (auto& row : rows_) {
                // White space that ends a row's last cell is not written.
                while (!row.empty() && !row.back().empty() && row.back().back().blank) row.back().pop_back();
                // The export writes no more columns than the import keeps:
                // a row's cells past them join the last, and the reader
                // pads the shorter rows.
                join_past_last_column(row);
                row.resize(std::min(widest, kMostColumns));
                table += "\u27E8Row";
                for (auto& cell : row) {
                    trim(cell);
                    table += "\u27E8Cell ";
                    for (const Token& token : cell) table += token.style + token.text;
                }
            }
            tokens_.push_back(Token{table + "\u27E9", false, false, false, ""});
        }
        rows_.clear();
        in_table_ = false;
        columns_ = 0;
    }

    // A soft return with nothing on its line before it, or nothing after it
    // there (a hard return, a table or the end follows), is the space it
    // stands for; white space on a line is something.
    std::string finish() {
        constexpr std::size_t kNone = SIZE_MAX;
        bool line_empty = true;
        std::size_t open_soft = kNone;  // a soft return nothing has followed yet
        const Token space{" ", false, false, true, ""};
        for (std::size_t i = 0; i < tokens_.size(); ++i) {
            Token& token = tokens_[i];
            if (token.soft) {
                if (line_empty) {
                    token = space;
                    line_empty = false;
                    open_soft = kNone;
                } else {
                    open_soft = i;
                    line_empty = true;
                }
                continue;
            }
            const bool ends_line = token.hard || token.text.starts_with("\u27E8Table");
            if (ends_line && open_soft != kNone) tokens_[open_soft] = space;
            open_soft = kNone;
            line_empty = ends_line;
        }
        if (open_soft != kNone) tokens_[open_soft] = space;
        std::string out;
        for (const Token& token : tokens_) {
            if (!token.blank && token.style != style_) {
                out += "{" + token.style + "}";
                style_ = token.style;
            }
            out += token.text;
        }
        return out;
    }

    std::vector<Token> tokens_;
    std::array<bool, 4> on_{};  // bold, italics, underline, double underline
    std::string style_ = "000";
    bool in_table_ = false;
    bool row_open_ = false;
    bool row_pending_ = false;
    std::size_t columns_ = 0;
    std::size_t cell_ = SIZE_MAX;
    std::vector<std::vector<std::vector<Token>>> rows_;
};

}  // namespace kept_detail

inline std::string markdown_kept(const Document& document) { return kept_detail::Keeper().run(document); }

}  // namespace vt::test
