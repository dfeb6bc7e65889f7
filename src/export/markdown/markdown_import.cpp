#include "export/markdown/markdown_import.hpp"

#include <optional>
#include <string>
#include <variant>

#include "base/utf8.hpp"
#include "document/model/edits.hpp"
#include "export/markdown/block_lines.hpp"
#include "export/markdown/document_appender.hpp"
#include "export/markdown/markdown_inline.hpp"
#include "media/equation/latex/latex_reader.hpp"

namespace vt {

namespace {

struct OpenFence {
    std::string_view fence;  // the run that opened it, which closes it
    bool math = false;
};

// The next line from `at` and the position after its end: a line feed, a
// carriage return, or both in that order, as CommonMark ends lines.
std::string_view next_line(std::string_view text, std::size_t& at) {
    const std::size_t start = at;
    std::size_t end = start;
    while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
    at = end;
    if (at < text.size()) at += text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n' ? 2u : 1u;
    return text.substr(start, end - start);
}

// Whether the text's last line has a line end of its own.
bool ends_with_line_end(std::string_view text) {
    return !text.empty() && (text.back() == '\n' || text.back() == '\r');
}

// Whether a line (white space first removed) closes the fence: the fence's
// character, at least as many times, and nothing after it but spaces and
// tabs.
bool closes_fence(const OpenFence& fence, std::string_view trimmed) {
    if (!trimmed.starts_with(fence.fence)) return false;
    const std::string_view run = fence_run(trimmed);
    return is_blank_line(trimmed.substr(run.size()));
}

std::optional<OpenFence> fence_opening(std::string_view trimmed) {
    if (trimmed.size() < 3 || !(trimmed.starts_with("```") || trimmed.starts_with("~~~"))) return std::nullopt;
    const std::string_view fence = fence_run(trimmed);
    const std::string_view info = trim_white_space(trimmed.substr(fence.size()));
    // A backtick in the info string means the run closes on its own line:
    // "```a```" is a code span, not a fence.
    if (fence.front() == '`' && info.find('`') != std::string_view::npos) return std::nullopt;
    return OpenFence{fence, info == "latex" || info == "math"};
}

// The lines of one block, each with its line feed. While they stand in the
// text as they are, they are a view of it; a line whose carriage return was
// dropped makes them a copy from there on. The last line of a text that
// does not end in a line feed stands in it without one: `feed_missing`.
class BlockLines {
  public:
    explicit BlockLines(std::string_view text) : text_(text) {}

    // `line` lies in the text; the next line starts at `next`.
    void add(std::string_view line, std::size_t next) {
        const auto line_start = static_cast<std::size_t>(line.data() - text_.data());
        if (!copied_) {
            if (view_.empty()) view_ = text_.substr(line_start, 0);
            const bool follows = view_.data() + view_.size() == line.data();
            if (follows && next == line_start + line.size() + 1 && text_[line_start + line.size()] == '\n') {
                view_ = text_.substr(static_cast<std::size_t>(view_.data() - text_.data()), view_.size() + line.size() + 1);
                return;
            }
            if (follows && next == line_start + line.size() && next == text_.size()) {
                view_ = text_.substr(static_cast<std::size_t>(view_.data() - text_.data()), view_.size() + line.size());
                feed_missing_ = true;
                return;
            }
            // Grown once: often the rest of the text.
            copy_.reserve(text_.size() - static_cast<std::size_t>(view_.data() - text_.data()) + 1);
            copy_.assign(view_);
            copied_ = true;
        }
        copy_ += line;
        copy_ += '\n';
    }
    std::string_view lines() const { return copied_ ? std::string_view(copy_) : view_; }
    bool feed_missing() const { return feed_missing_; }
    void clear() {
        view_ = {};
        copy_.clear();
        copied_ = false;
        feed_missing_ = false;
    }

  private:
    std::string_view text_;
    std::string_view view_;
    std::string copy_;
    bool copied_ = false;
    bool feed_missing_ = false;
};

// The lines as plain text (code, or a fence never closed).
void append_lines(DocumentAppender& out, const BlockLines& lines) {
    out.text(lines.lines());
    if (lines.feed_missing()) out.text("\n");
}

// The lines outside fences, gathered into paragraphs as readers gather
// them: a line that goes on in the paragraph above it is joined to it by a
// soft return, every other line feed is a hard return. Each paragraph is
// read as one block of inline Markdown, so that nothing pairs across its
// end; an underlined paragraph is a heading (bold, as a "#" heading), its
// underline dropped. The spaces and tabs of a blank line are dropped.
class Paragraphs {
  public:
    Paragraphs(DocumentAppender& out, std::string_view text) : out_(out), text_(text), lines_(text) {}

    // `line` lies in the text; the next line starts at `next`.
    void add(std::string_view line, std::size_t next) {
        const LineJoin join = reader_.join(line);
        if (is_blank_line(line)) {
            finish();
            reader_.take(line, join);
            line_feed(next);
            return;
        }
        if (join == LineJoin::Underline && !lines_.lines().empty()) {
            out_.element(element_kind::Attribute{true, 9, 12});
            parse_markdown_inline(out_, without_feed(), 0);
            out_.element(element_kind::Attribute{false, 9, 12});
            end_line();
            lines_.clear();
            reader_.take(line, join);
            return;
        }
        if (join != LineJoin::Soft) finish();
        reader_.take(line, join);
        lines_.add(line, next);
    }

    // The paragraph so far, read.
    void finish() {
        if (lines_.lines().empty() && !lines_.feed_missing()) return;
        parse_markdown_inline(out_, without_feed(), 0);
        end_line();
        lines_.clear();
    }

    // A fence is a block of its own: the lines after it start anew.
    void fence() {
        finish();
        reader_.end_block();
    }

  private:
    std::string_view without_feed() const {
        const std::string_view lines = lines_.lines();
        return lines_.feed_missing() || lines.empty() ? lines : lines.substr(0, lines.size() - 1);
    }
    // The line feed after the paragraph's last line, a hard return, a
    // stretch of the text where it stands there.
    void end_line() {
        const std::string_view lines = lines_.lines();
        if (lines_.feed_missing() || lines.empty()) {
            out_.text("\n");
        } else {
            out_.plain_text(lines.substr(lines.size() - 1));
        }
    }
    void line_feed(std::size_t next) {
        if (next > 0 && next <= text_.size() && text_[next - 1] == '\n') {
            out_.plain_text(text_.substr(next - 1, 1));
        } else {
            out_.text("\n");
        }
    }

    DocumentAppender& out_;
    std::string_view text_;
    BlockLines lines_;
    BlockLineReader reader_;
};

// `source`, when given, holds the bytes of `text`, which the document may
// keep.
Document import_valid(std::string_view text, PlainSource source) {
    Document document;
    {
        DocumentAppender out(document, std::move(source));
        Paragraphs paragraphs(out, text);
        BlockLines pending(text);  // the lines of the open fence
        std::optional<OpenFence> fence;
        std::size_t at = 0;
        while (at < text.size()) {
            const std::string_view line = next_line(text, at);
            const std::string_view trimmed = trim_leading_white_space(line);
            if (fence) {
                if (closes_fence(*fence, trimmed)) {
                    if (fence->math) {
                        // A closing line follows, so every line has its feed.
                        out.equation(latex_equation_source(trim_white_space(pending.lines())));
                    } else {
                        append_lines(out, pending);  // code stays plain characters
                    }
                    pending.clear();
                    fence.reset();
                    continue;
                }
                pending.add(line, at);
                continue;
            }
            if (auto opening = fence_opening(trimmed)) {
                paragraphs.fence();
                fence = opening;
                continue;
            }
            paragraphs.add(line, at);
        }
        if (fence) {
            append_lines(out, pending);  // an unclosed fence, math or not, is plain text
        } else {
            paragraphs.finish();
        }
        out.flush();
    }
    // The line feed given to the last line is not the text's own.
    const std::size_t count = document.elements.size();
    if (!ends_with_line_end(text) && count > 0) {
        const auto* last = std::get_if<element_kind::Break>(&document.elements[count - 1].kind);
        if (last && last->kind == BreakKind::HardReturn) remove_element(document, count - 1);
    }
    document.modified = false;
    return document;
}

}  // namespace

std::string_view fence_run(std::string_view line) {
    if (line.empty()) return line;
    const auto first = decode_utf8_at(line, 0);
    const std::string_view character = line.substr(0, first ? first->length : 1);
    std::size_t end = character.size();
    while (line.substr(end).starts_with(character)) end += character.size();
    return line.substr(0, end);
}

Document import_markdown(std::string_view text) {
    if (is_valid_utf8(text)) return import_valid(text, nullptr);
    return import_valid(utf8_lossy(text), nullptr);
}

Document import_markdown(const PlainSource& text) {
    const std::string_view view(reinterpret_cast<const char*>(text->data()), text->size());
    if (!is_valid_utf8(view)) return import_valid(utf8_lossy(view), nullptr);
    return import_valid(view, text);  // `text` outlives the import: the view stays valid
}

}  // namespace vt
