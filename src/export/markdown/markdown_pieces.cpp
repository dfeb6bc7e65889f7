#include "export/markdown/markdown_pieces.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "base/utf8.hpp"
#include "export/markdown/commonmark_document.hpp"
#include "export/markdown/emphasis_flanking.hpp"
#include "export/markdown/line_marks.hpp"
#include "export/markdown/paragraph_cut.hpp"
#include "export/markdown/piece_end.hpp"
#include "export/markdown/source_lines.hpp"
#include "export/markdown/table_pieces.hpp"

namespace vt {

namespace {

constexpr std::size_t kMostDefinitionBytes = std::size_t{64} << 10;
// A piece weighs at least this many times the definitions read before it.
constexpr std::size_t kDefinitionsShare = 4;

constexpr bool is_line_end(char c) { return c == '\n' || c == '\r'; }

// Whether a line defines a link: up to three spaces, "[", a label, "]:".
bool defines_link(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && at < 3 && line[at] == ' ') ++at;
    if (at >= line.size() || line[at] != '[') return false;
    for (std::size_t k = at + 1; k < line.size() && k - at <= 1000; ++k) {
        if (line[k] == '\\') {
            ++k;
        } else if (line[k] == '[') {
            return false;
        } else if (line[k] == ']') {
            return k > at + 1 && k + 1 < line.size() && line[k + 1] == ':';
        }
    }
    return false;
}

// The lines that define links, each with its line feed and a blank line.
std::string definitions_of(std::string_view text) {
    std::string definitions;
    bool may_follow = true;  // the line before is blank, a definition, or none
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at;
        while (end < text.size() && !is_line_end(text[end])) ++end;
        const std::string_view line = text.substr(at, end - at);
        at = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
        if (may_follow && defines_link(line) && definitions.size() + line.size() < kMostDefinitionBytes) {
            // Each after a blank line: one that does not define a link (its
            // address missing, say) is a paragraph, which would take the
            // lines after it for its text.
            definitions += line;
            definitions += "\n\n";
            continue;
        }
        may_follow = is_blank(line);
    }
    return definitions;
}

std::size_t line_ends_in(std::string_view text) {
    return static_cast<std::size_t>(std::ranges::count(text, '\n') + std::ranges::count(text, '\r'));
}

std::size_t line_count(std::string_view text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

// The opening line of a fence, for the piece that goes on inside it.
std::string fence_opening(cmark_node* block) {
    int length = 0;
    int offset = 0;
    char c = 0;
    if (!cmark_node_get_fenced(block, &length, &offset, &c)) return {};
    const char* info = cmark_node_get_fence_info(block);
    std::string line(static_cast<std::size_t>(std::max(length, 3)), c);
    if (info) line += info;
    line += '\n';
    return line;
}

// The last item of a list that holds more than one, which a piece may end
// before: the items before it are closed by its start, and read from that
// line on it starts a list of the same kind whose lines read as they do
// here (the document keeps each line's marks as typed and its text, not
// whether the list is loose or where it starts counting).
cmark_node* last_list_item(cmark_node* block) {
    if (cmark_node_get_type(block) != CMARK_NODE_LIST) return nullptr;
    cmark_node* item = cmark_node_last_child(block);
    return item && item != cmark_node_first_child(block) ? item : nullptr;
}

// The last row of a table with a header and more than one other row, that
// a block is or holds last (table_pieces.hpp), which a piece may end before.
cmark_node* last_table_row(cmark_node* block) {
    cmark_node* table = last_table(block);
    return table && table_row_count(table) >= 3 ? cmark_node_last_child(table) : nullptr;
}

// Whether a line is a quote's mark and text that goes on a paragraph
// there and could start no other block.
bool quoted_text(std::string_view line) {
    std::size_t at = 0;
    while (at < line.size() && at < 3 && line[at] == ' ') ++at;
    if (at >= line.size() || line[at] != '>') return false;
    ++at;
    if (at < line.size() && line[at] == ' ') ++at;
    return starts_paragraph_text(line.substr(at));
}

// The line a top-level quote whose last block is a paragraph may be cut
// before, or 0: the paragraph's second last line, for its last line shows
// that the one before it is no table's header, when it goes on a line of
// text that a soft break ends (no hard break) and starts with the quote's
// one mark and text that could start no other block.
std::size_t quote_cut_line(cmark_node* quote, const SourceLines& lines) {
    if (cmark_node_get_type(quote) != CMARK_NODE_BLOCK_QUOTE) return 0;
    cmark_node* paragraph = cmark_node_last_child(quote);
    if (!paragraph || cmark_node_get_type(paragraph) != CMARK_NODE_PARAGRAPH) return 0;
    const int first = cmark_node_get_start_line(paragraph);
    const int last = cmark_node_get_end_line(paragraph);
    if (first <= 0 || last <= first + 1) return 0;
    const std::size_t line = static_cast<std::size_t>(last) - 1;
    const std::string_view before = lines.line(line - 1);
    if (before.empty() || before.back() == '\\' || before.back() == '\t' || before.ends_with("  ")) return 0;
    return quoted_text(lines.line(line)) ? line : 0;
}

// The paragraph a block ends with: the block itself, or the last block of
// the quotes and list items it ends with.
cmark_node* last_paragraph(cmark_node* block) {
    while (block) {
        const cmark_node_type type = cmark_node_get_type(block);
        if (type == CMARK_NODE_PARAGRAPH) return block;
        if (type != CMARK_NODE_BLOCK_QUOTE && type != CMARK_NODE_LIST && type != CMARK_NODE_ITEM) return nullptr;
        block = cmark_node_last_child(block);
    }
    return nullptr;
}

bool inside(cmark_node* node, cmark_node_type type) {
    for (cmark_node* up = cmark_node_parent(node); up; up = cmark_node_parent(up)) {
        if (cmark_node_get_type(up) == type) return true;
    }
    return false;
}

// How a line that does not start with paragraph text ends a paragraph
// before it, whatever its container: not at all, or not surely (it may go
// on with it: an underline, a delimiter row, an indented line), as a blank
// line, as a block that interrupts it (a heading, a list item with text, a
// rule of spaced marks, a list counting from 1), or as a quote's mark,
// which goes on a paragraph in a quote and interrupts any other.
enum class ParagraphEnd : std::uint8_t { kNone, kBlank, kBlock, kQuote };

ParagraphEnd paragraph_end_at(std::string_view line) {
    if (is_blank(line)) return ParagraphEnd::kBlank;
    const char c = line[0];
    if (c == '>') return ParagraphEnd::kQuote;
    const auto space_at = [&](std::size_t at) { return at < line.size() && (line[at] == ' ' || line[at] == '\t'); };
    const auto text_after = [&](std::size_t at) { return space_at(at) && !is_blank(line.substr(at)); };
    if (c == '#') {
        std::size_t marks = 0;
        while (marks < line.size() && line[marks] == '#') ++marks;
        return marks <= 6 && (marks == line.size() || space_at(marks)) ? ParagraphEnd::kBlock : ParagraphEnd::kNone;
    }
    if (c == '-' || c == '+' || c == '*') return text_after(1) ? ParagraphEnd::kBlock : ParagraphEnd::kNone;
    if (c == '1' && line.size() > 1 && (line[1] == '.' || line[1] == ')')) {
        return text_after(2) ? ParagraphEnd::kBlock : ParagraphEnd::kNone;
    }
    return ParagraphEnd::kNone;
}

// Whether a line of a paragraph ends it on a soft break: it ends in no
// backslash and in no two spaces or tab (a single space the library drops).
bool ends_softly(std::string_view line) {
    if (line.empty() || line.back() == '\\' || line.back() == '\t' || line.ends_with("  ")) return false;
    if (line.back() == ' ') line.remove_suffix(1);
    return !line.empty() && line.back() != '\\';
}

class PieceReader {
  public:
    PieceReader(std::string_view text, MarkdownTreeReader& reader, std::size_t weight, std::size_t most_weight)
        : text_(text), reader_(reader), weight_(weight), most_weight_(std::max(weight, most_weight)) {}

    void read() {
        std::size_t at = 0;
        while (at < text_.size()) at = read_from(at);
    }

  private:
    // Reads from `at` and gives where the next piece starts.
    std::size_t read_from(std::size_t at) {
        const std::string resume = std::move(resume_);
        resume_.clear();
        if (!definitions_read_ && piece_end(text_, at, weight_) < text_.size()) {
            definitions_ = definitions_of(text_);
            definitions_read_ = true;
            // The definitions are read again before every piece: a piece
            // is made heavy enough that they stay a small part of it.
            weight_ = std::max(weight_, kDefinitionsShare * piece_weight_of(definitions_));
            most_weight_ = std::max(most_weight_, weight_);
        }
        for (std::size_t budget = weight_;; budget = budget > most_weight_ / 2 ? most_weight_ : budget * 2) {
            const std::size_t end = piece_end(text_, at, budget);
            std::string buffer = definitions_ + resume;
            const std::size_t lead = buffer.size();
            buffer += text_.substr(at, end - at);
            if (hard_break_at_ >= at && hard_break_at_ < end) buffer.erase(lead + (hard_break_at_ - at), 1);
            std::replace(buffer.begin() + static_cast<std::ptrdiff_t>(lead), buffer.end(), '\0', '\xFF');
            const std::size_t lead_lines = line_count(std::string_view(buffer).substr(0, lead));
            const CommonMarkDocument document(buffer, &slabs_);
            const SourceLines lines(buffer);
            reader_.begin_piece(lines, lead_lines + 1);
            cmark_node* first = cmark_node_first_child(document.root());
            // Definitions not taken as such are a paragraph of the lead.
            while (first && cmark_node_get_end_line(first) > 0 &&
                   static_cast<std::size_t>(cmark_node_get_end_line(first)) <= lead_lines) {
                first = cmark_node_next(first);
            }
            // A table read on from the piece before that this piece does
            // not go on with ended there.
            if (!first || reader_.first_line_of(first) > lead_lines) reader_.end_open_table();
            cmark_node* last = cmark_node_last_child(document.root());
            if (end < text_.size() && first && last != first) {
                // The blank lines before the last block go with it: the
                // one right before a table stands it apart, and the next
                // piece may find a table there that this one does not (its
                // delimiter row past this piece's end).
                std::size_t line = reader_.first_line_of(last);
                while (line > lead_lines + 2 && is_blank(lines.line(line - 1))) --line;
                const std::size_t start = lines.start(line);
                if (line > lead_lines + 1 && start > lead) {
                    reader_.read_blocks(first, last);
                    reader_.lines_before(line);
                    return at + (start - lead);
                }
            }
            if (end < text_.size() && last && resume.empty()) {
                // A list that fills the piece ends it before its last item.
                if (cmark_node* item = last_list_item(last)) {
                    const std::size_t line = reader_.first_line_of(item);
                    const std::size_t start = lines.start(line);
                    if (line > lead_lines + 1 && start > lead) {
                        reader_.read_blocks(first, last);
                        reader_.read_blocks(cmark_node_first_child(last), item);
                        reader_.lines_before(line);
                        return at + (start - lead);
                    }
                }
            }
            if (end < text_.size() && last) {
                // A table that fills the piece ends it before its last
                // row; the next piece reads on after its header and
                // delimiter rows.
                if (cmark_node* row = last_table_row(last)) {
                    cmark_node* table = cmark_node_parent(row);
                    const std::size_t header = reader_.first_line_of(table);
                    const std::size_t line = header + table_row_count(table);
                    const std::size_t start = lines.start(line);
                    const bool goes_on = header <= lead_lines;
                    std::string lead_rows = goes_on ? resume : table_lead(table, lines, header);
                    if (line > lead_lines + 1 && start > lead && !lead_rows.empty()) {
                        const bool as_lines = !goes_on && table_goes_as_lines(table, table_row_count(table) - 1,
                                                                              at + (start - lead), lead_rows);
                        reader_.read_blocks(first, last);
                        reader_.read_table_until(last, table, row, as_lines);
                        reader_.lines_before(line);
                        resume_ = std::move(lead_rows);
                        return at + (start - lead);
                    }
                }
            }
            if (end < text_.size() && first == last && resume.empty()) {
                // A quote's paragraph ends the piece before its second
                // last line, the rest going on after a soft return.
                if (const std::size_t line = quote_cut_line(last, lines);
                    line > lead_lines + 1 && ends_as_paragraph(at + (lines.start(line) - lead))) {
                    if (const std::size_t next =
                            end_in_paragraph(buffer, at, lead, lead_lines, lines.start(line), kOpenableClosers, true)) {
                        return next;
                    }
                }
                // So does a paragraph of plain lines, at the top or lazy in
                // its quotes and list items.
                std::string closers;
                if (const std::size_t line = paragraph_cut_line(last, lines, at, lead, lead_lines, closers)) {
                    if (const std::size_t next =
                            end_in_paragraph(buffer, at, lead, lead_lines, lines.start(line), closers, false)) {
                        return next;
                    }
                }
            }
            if (end < text_.size() && first == last && resume.empty() &&
                reader_.first_line_of(first) == lines.count() && cuts_line(at, end, first)) {
                reader_.read_blocks(first, nullptr);
                reader_.lines_before(lines.count() + 1);
                reader_.space_at_cut();
                cut_at_ = end;
                return end;
            }
            if (end < text_.size() && budget < most_weight_) continue;
            // A paragraph cut anyway at a line end that the next line goes
            // on goes on in the next piece after a soft return; one cut
            // after a hard break ends on a hard return, read again without
            // the break's backslash, which the library takes for text at a
            // paragraph's end.
            if (end < text_.size() && end > at && is_line_end(text_[end - 1]) && lines.count() > 0) {
                cmark_node* paragraph = last_paragraph(last);
                if (paragraph && cmark_node_get_end_line(paragraph) == static_cast<int>(lines.count())) {
                    const std::string_view line = lines.line(lines.count());
                    const std::size_t kept = line.find_last_not_of('\\');
                    const std::size_t backslashes = kept == std::string_view::npos ? line.size() : line.size() - kept - 1;
                    const bool broken = hard_break_at_ != std::string_view::npos && hard_break_at_ >= at;
                    if (broken) {
                        // Read again, its hard return its own.
                    } else if (ends_softly(line)) {
                        if (starts_paragraph_text(line_at(end))) reader_.paragraph_goes_on();
                    } else if (backslashes % 2 == 1 && lines.start(lines.count()) >= lead) {
                        hard_break_at_ = at + (lines.start(lines.count()) - lead) + line.size() - 1;
                        continue;
                    }
                }
            }
            // A paragraph cut inside a line anyway: the tags open at the
            // cut stay open, and the white space before the cut, which the
            // library leaves out of its end, is put back.
            const bool cut_in_line = end < text_.size() && end > at && !is_line_end(text_[end - 1]) && last &&
                                     cmark_node_get_type(last) == CMARK_NODE_PARAGRAPH;
            if (cut_in_line) reader_.tags_go_on();
            reader_.read_blocks(first, nullptr);
            reader_.lines_before(lines.count() + 1);
            if (cut_in_line) {
                std::size_t space = end;
                while (space > at && (text_[space - 1] == ' ' || text_[space - 1] == '\t')) --space;
                if (space < end && space > at && !is_line_end(text_[space - 1])) {
                    reader_.space_at_cut(text_.substr(space, end - space));
                }
            }
            if (end < text_.size() && last && cmark_node_get_type(last) == CMARK_NODE_CODE_BLOCK) {
                resume_ = fence_opening(last);
            }
            return end;
        }
    }

    // Ends the piece before the line at `start` of the buffer, inside the
    // paragraph the text before that line ends with, which the next piece
    // goes on after a soft return: when that text, parsed alone, ends with
    // the paragraph (the last block of its quote, with `in_quote`) on its
    // last line, leaving nothing open that `closers` could close, and not
    // starting with a label that a link definition could take on past it.
    // Gives where the next piece starts, or 0.
    std::size_t end_in_paragraph(std::string_view buffer, std::size_t at, std::size_t lead, std::size_t lead_lines,
                                 std::size_t start, std::string_view closers, bool in_quote) {
        if (start <= lead) return 0;
        const std::string_view head = buffer.substr(0, start);
        const CommonMarkDocument part(head, nullptr);
        cmark_node* top = cmark_node_last_child(part.root());
        if (!top) return 0;
        cmark_node* paragraph = nullptr;
        if (in_quote) {
            paragraph = cmark_node_get_type(top) == CMARK_NODE_BLOCK_QUOTE ? cmark_node_last_child(top) : nullptr;
        } else {
            paragraph = last_paragraph(top);
        }
        if (!paragraph || cmark_node_get_type(paragraph) != CMARK_NODE_PARAGRAPH) return 0;
        const SourceLines head_lines(head);
        if (!in_quote) {
            const int first = cmark_node_get_start_line(paragraph);
            const int column = cmark_node_get_start_column(paragraph);
            if (first <= 0 || static_cast<std::size_t>(first) <= lead_lines ||
                cmark_node_get_end_line(paragraph) != static_cast<int>(head_lines.count()) || column <= 0) {
                return 0;
            }
            const std::string_view line = head_lines.line(static_cast<std::size_t>(first));
            const std::size_t at_column = static_cast<std::size_t>(column) - 1;
            if (at_column >= line.size() || line[at_column] == '[') return 0;
        }
        if (!closes_everything(paragraph, closers)) return 0;
        reader_.begin_piece(head_lines, lead_lines + 1);
        reader_.paragraph_goes_on();
        cmark_node* from = cmark_node_first_child(part.root());
        while (from && cmark_node_get_end_line(from) > 0 &&
               static_cast<std::size_t>(cmark_node_get_end_line(from)) <= lead_lines) {
            from = cmark_node_next(from);
        }
        reader_.read_blocks(from, nullptr);
        return at + (start - lead);
    }

    // The line a piece whose one block ends with a paragraph of more than
    // one line may be cut before, in that paragraph, or 0, and the closers
    // the rest of the paragraph holds: its last line, when it starts with
    // text that could start no other block (the next piece reads it as a
    // paragraph's first line), the line before ends on a soft break, and
    // the lines from there on go on the paragraph as such lines up to a
    // blank line or the end (no underline makes it a heading, no delimiter
    // row a table), and, in a list item, no indented line after that blank
    // goes on with the item.
    std::size_t paragraph_cut_line(cmark_node* block, const SourceLines& lines, std::size_t at, std::size_t lead,
                                   std::size_t lead_lines, std::string& closers) {
        cmark_node* paragraph = last_paragraph(block);
        if (!paragraph || cmark_node_get_end_line(paragraph) <= 0) return 0;
        const std::size_t line = static_cast<std::size_t>(cmark_node_get_end_line(paragraph));
        const std::size_t first = reader_.first_line_of(paragraph);
        if (line != lines.count() || first >= line || first <= lead_lines || lines.start(line) <= lead) return 0;
        if (!starts_paragraph_text(lines.line(line)) || !ends_softly(lines.line(line - 1))) return 0;
        const std::size_t from = at + (lines.start(line) - lead);
        const PlainRun& run = plain_run_from(from);
        const bool ends = run.end_kind == ParagraphEnd::kBlank || run.end_kind == ParagraphEnd::kBlock ||
                          (run.end_kind == ParagraphEnd::kQuote && !inside(paragraph, CMARK_NODE_BLOCK_QUOTE));
        if (!ends || (inside(paragraph, CMARK_NODE_ITEM) && !run.leaves_items)) return 0;
        closers.clear();
        for (std::size_t which = 0; which < kOpenableClosers.size(); ++which) {
            if (run.last_closer[which] > from) closers += kOpenableClosers[which];
        }
        return line;
    }

    // A run of lines that start with paragraph text, from the line at
    // `from` on: how the line after it ends the paragraph (a blank one
    // after the text's end), whether the first line after the blank ones
    // there is no indented one, and where each closer stands last in it.
    struct PlainRun {
        std::size_t from = 0;
        std::size_t end = 0;
        ParagraphEnd end_kind = ParagraphEnd::kNone;
        bool leaves_items = false;
        std::array<std::size_t, kOpenableClosers.size()> last_closer{};
    };

    // The run of such lines the line at `from` is in, looked at once for
    // all its cuts: the places asked for only move on.
    const PlainRun& plain_run_from(std::size_t from) {
        if (from >= run_.from && from < run_.end) return run_;
        run_ = PlainRun{};
        run_.from = from;
        std::size_t at = from;
        std::string_view line;
        const auto next_line = [&] {
            line = line_at(at);
            const std::size_t end = at + line.size();
            return std::min(text_.size(), end + (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n' ? 2 : 1));
        };
        while (at < text_.size()) {
            const std::size_t next = next_line();
            if (!starts_paragraph_text(line)) break;
            at = next;
        }
        run_.end = std::max(at, from + 1);
        find_closers(from, at, run_.last_closer);
        run_.end_kind = at < text_.size() ? paragraph_end_at(line) : ParagraphEnd::kBlank;
        run_.leaves_items = true;
        if (run_.end_kind == ParagraphEnd::kBlank) {
            while (at < text_.size()) {
                at = next_line();
                if (!is_blank(line)) {
                    run_.leaves_items = line[0] != ' ' && line[0] != '\t';
                    break;
                }
            }
        }
        return run_;
    }

    // Where each closer stands last in the text from `from` to `to`: a run
    // of "*", "_" or "~" closes only where it is right-flanking; one that
    // can only open (after white space, say) closes nothing left open.
    void find_closers(std::size_t from, std::size_t to, std::array<std::size_t, kOpenableClosers.size()>& last) const {
        last.fill(0);
        for (std::size_t k = from; k < to; ++k) {
            const std::size_t which = kOpenableClosers.find(text_[k]);
            if (which == std::string_view::npos) continue;
            const char c = text_[k];
            if (c != '*' && c != '_' && c != '~') {
                last[which] = k + 1;
                continue;
            }
            std::size_t run_end = k;
            while (run_end < to && text_[run_end] == c) ++run_end;
            const char32_t before = scalar_before(k);
            const char32_t after = run_end < to && !is_line_end(text_[run_end]) ? scalar_at(run_end) : 0;
            if (stars_may_close(before, after) && !(run_end == k + 1 && underscore_inside_word(text_, k))) {
                last[which] = run_end;
            }
            k = run_end - 1;
        }
    }

    // The line that starts at `at`, without its end.
    std::string_view line_at(std::size_t at) const {
        std::size_t end = at;
        while (end < text_.size() && !is_line_end(text_[end])) ++end;
        return text_.substr(at, end - at);
    }

    // Whether a table this piece starts goes as lines, as all its rows
    // decide: `rows` of them come before the line at `from`, and the rest
    // are counted from there on after its header and delimiter rows
    // `lead`, unless the lines left are too few to change that.
    bool table_goes_as_lines(cmark_node* table, std::size_t rows, std::size_t from, std::string_view lead) {
        const std::size_t room = reader_.table_rows_room(table);
        if (rows > room) return true;
        if (rows + lines_from(from) <= room) return false;
        return rows + table_rows_ahead(text_, from, lead, room - rows, weight_, most_weight_, &slabs_) > room;
    }

    // How many lines the text has from `from` on, or more (a CR LF pair
    // counts twice). The places asked for only move on.
    std::size_t lines_from(std::size_t from) {
        if (!line_ends_counted_) {
            line_ends_ = line_ends_in(text_);
            line_ends_counted_ = true;
        }
        if (from < line_ends_at_) {
            line_ends_at_ = 0;
            line_ends_before_ = 0;
        }
        line_ends_before_ += line_ends_in(text_.substr(line_ends_at_, from - line_ends_at_));
        line_ends_at_ = from;
        return line_ends_ - line_ends_before_ + 1;
    }

    // Whether the piece [at, end), whose one block is a paragraph on its
    // last line, may end there, inside that line, and the rest of the line
    // be read as a paragraph of its own (paragraph_cut.hpp): the line starts
    // in the piece, or the piece starts at such a cut, and the paragraph is
    // that line alone (the next line is blank, or there is none: no
    // underline makes it a heading, no delimiter row a table, no line goes
    // on with it).
    bool cuts_line(std::size_t at, std::size_t end, cmark_node* block) {
        if (cmark_node_get_type(block) != CMARK_NODE_PARAGRAPH || !may_cut_line_at(text_, end)) return false;
        const std::string_view piece = text_.substr(at, end - at);
        const bool line_starts = piece.find_first_of("\r\n") != std::string_view::npos;
        if (!line_starts && at != 0 && !is_line_end(text_[at - 1]) && at != cut_at_) return false;
        if (end >= line_checked_) {
            // The rest of the line and the next, looked at once for all its
            // cuts.
            std::size_t line_end = end;
            while (line_end < text_.size() && !is_line_end(text_[line_end])) ++line_end;
            std::size_t next = line_end;
            if (next < text_.size()) {
                const bool pair = next + 1 < text_.size() && text_[next] == '\r' && text_[next + 1] == '\n';
                next += pair ? 2 : 1;
            }
            std::size_t next_end = next;
            while (next_end < text_.size() && !is_line_end(text_[next_end])) ++next_end;
            line_checked_ = line_end;
            line_alone_ = is_blank(text_.substr(next, next_end - next));
            find_closers(end, line_end, last_closer_);
        }
        if (!line_alone_) return false;
        // The closers the rest of the line holds.
        std::string closers;
        for (std::size_t which = 0; which < kOpenableClosers.size(); ++which) {
            if (last_closer_[which] > end) closers += kOpenableClosers[which];
        }
        return closes_everything(block, closers);
    }

    // The character at `at`, or before it on its line (0 at the line's
    // start), as a reader decodes it (U+FFFD for bytes that are not UTF-8,
    // U+0000 as U+FFFD).
    char32_t scalar_at(std::size_t at) const {
        const auto decoded = decode_utf8_at(text_, at);
        return decoded && decoded->scalar != 0 ? decoded->scalar : U'\uFFFD';
    }
    char32_t scalar_before(std::size_t at) const {
        if (at == 0 || is_line_end(text_[at - 1])) return 0;
        std::size_t start = at - 1;
        while (start > 0 && at - start < 4 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80) --start;
        const auto decoded = decode_utf8_at(text_, start);
        if (!decoded || start + decoded->length != at) return U'\uFFFD';
        return decoded->scalar != 0 ? decoded->scalar : U'\uFFFD';
    }

    // Whether the quote's lines from `from` on go on its paragraph up to a
    // blank line, a line of quote marks only or the end: no underline
    // makes it a heading, no line of another kind goes on with it. A run
    // of such lines is looked at once for all its cuts.
    bool ends_as_paragraph(std::size_t from) {
        if (from < run_checked_) return run_ends_;
        std::size_t at = from;
        while (at < text_.size()) {
            std::size_t end = at;
            while (end < text_.size() && !is_line_end(text_[end])) ++end;
            const std::string_view line = text_.substr(at, end - at);
            if (!quoted_text(line)) {
                run_ends_ = is_blank(line) || is_quote_marks_only(line);
                run_checked_ = at;
                return run_ends_;
            }
            at = end + (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n' ? 2 : 1);
        }
        run_ends_ = true;
        run_checked_ = text_.size();
        return true;
    }

    std::string_view text_;
    MarkdownTreeReader& reader_;
    std::size_t weight_;
    std::size_t most_weight_;
    std::string definitions_;
    bool definitions_read_ = false;
    // What the next piece reads before its own text: the opening of the
    // fence it goes on in, or the header and delimiter rows of its table.
    std::string resume_;
    std::size_t cut_at_ = 0;        // where the last piece ended inside a line
    // The backslash of a hard break a piece cut anyway ends after, left out
    // of its text.
    std::size_t hard_break_at_ = std::string_view::npos;
    std::size_t line_checked_ = 0;  // the end of the line last looked at
    bool line_alone_ = false;       // whether it is a paragraph alone
    // One past where each of kOpenableClosers stands last on that line
    // (0: not after the first cut looked at).
    std::array<std::size_t, kOpenableClosers.size()> last_closer_{};
    // The line ends of the text, and of the text up to a place.
    bool line_ends_counted_ = false;
    std::size_t line_ends_ = 0;
    std::size_t line_ends_at_ = 0;
    std::size_t line_ends_before_ = 0;
    PlainRun run_;                  // the run of plain lines last looked at
    std::size_t run_checked_ = 0;   // the end of the quote's run of lines last looked at
    bool run_ends_ = false;         // whether it ends its paragraph
    // The slabs of the pieces' arenas, kept for the next piece.
    CommonMarkSlabs slabs_;
};

}  // namespace

void read_markdown_pieces(std::string_view text, MarkdownTreeReader& reader, std::size_t piece_weight,
                          std::size_t most_weight) {
    PieceReader(text, reader, std::max<std::size_t>(piece_weight, 1), most_weight).read();
}

}  // namespace vt
