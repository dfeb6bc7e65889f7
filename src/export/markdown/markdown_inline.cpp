#include "export/markdown/markdown_inline.hpp"

#include <array>
#include <optional>
#include <string>

#include "base/utf8.hpp"
#include "export/markdown/backtick_runs.hpp"
#include "export/markdown/closer_search.hpp"
#include "export/markdown/emphasis_pairs.hpp"
#include "export/markdown/markdown_markers.hpp"
#include "media/equation/latex/latex_reader.hpp"

namespace vt {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// What a byte is to the reader: the start of some rule other than "one
// character", a byte the document keeps as a plain stretch of built text
// (printable ASCII, a line feed), or some other character's.
enum class ByteClass : std::uint8_t { RuleStart, Plain, Other };

constexpr std::array<ByteClass, 256> kByteClass = [] {
    std::array<ByteClass, 256> table{};
    for (unsigned b = 0; b < 256; ++b) {
        table[b] = (b >= 0x20 && b <= 0x7E) || b == '\n' ? ByteClass::Plain : ByteClass::Other;
    }
    for (const char c : std::string_view("$\\`#*_<[&")) table[static_cast<unsigned char>(c)] = ByteClass::RuleStart;
    return table;
}();

ByteClass class_of(char c) { return kByteClass[static_cast<unsigned char>(c)]; }

constexpr bool is_ascii_punctuation(char c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

// What the readers of one block share: the block, and the pairs of "*" and
// "_" runs over all of it, found on the first such character. Every text a
// reader nests into is a part of the block, and the pairs inside it are the
// block's: emphasis pairs once per block, as CommonMark pairs it, and each
// level of nesting costs no second pass or copy of the pairs.
struct InlineBlock {
    std::string_view text;
    std::optional<EmphasisPairs> pairs;
};

// One text at one depth: the closer searches belong to this text.
class InlineReader {
  public:
    InlineReader(DocumentAppender& out, std::string_view text, std::uint32_t depth, InlineBlock& block)
        : out_(out),
          text_(text),
          depth_(depth),
          block_(block),
          base_(static_cast<std::size_t>(text.data() - block.text.data())) {}

    void read() {
        while (at_ < text_.size()) {
            // Runs outside every rule go in as they are, plain ones without
            // a second look at their bytes.
            const ByteClass first = class_of(text_[at_]);
            if (first != ByteClass::RuleStart) {
                std::size_t end = at_ + 1;
                while (end < text_.size() && class_of(text_[end]) == first) ++end;
                if (first == ByteClass::Plain) {
                    out_.plain_text(text_.substr(at_, end - at_));
                } else {
                    out_.text(text_.substr(at_, end - at_));
                }
                at_ = end;
                continue;
            }
            if (math() || code_span() || heading() || emphasis() || link() || tab_reference() || escape()) continue;
            // The bytes that start rules are ASCII: one byte is one character.
            out_.text(text_.substr(at_, 1));
            ++at_;
        }
    }

  private:
    bool starts_with(std::string_view prefix) const { return text_.substr(at_).starts_with(prefix); }

    void nested(std::string_view text) {
        if (depth_ + 1 > kMarkdownInlineDepthLimit) {
            out_.text(text);
            return;
        }
        InlineReader(out_, text, depth_ + 1, block_).read();
    }

    // The block's emphasis opening at a position of this text, when its
    // closer lies in this text too; else none.
    EmphasisPairs::Pair pair_at(std::size_t at) {
        if (!block_.pairs) block_.pairs.emplace(block_.text);
        const EmphasisPairs::Pair pair = block_.pairs->at(base_ + at);
        if (pair.length == 0 || pair.closer + pair.length > base_ + text_.size()) return {};
        return {pair.length, pair.closer - base_};
    }

    bool math() {
        // The first opener that matches decides the closer: "$$" before "$".
        const std::string_view rest = text_.substr(at_);
        if (rest.starts_with("$$")) return equation_span(2, display_dollars_, 2);
        if (rest.starts_with("\\[")) return equation_span(2, display_bracket_, 2);
        if (rest.starts_with("\\(")) return equation_span(2, inline_paren_, 2);
        if (rest.starts_with("$")) return equation_span(1, inline_dollar_, 1);
        return false;
    }

    bool equation_span(std::size_t opener_size, CloserSearch& closers, std::size_t closer_size) {
        const std::size_t from = at_ + opener_size;
        const std::size_t closer = closers.find(from);
        if (closer == kNone) return false;
        // One conversion: the LaTeX reader's source, inserted as the
        // equation's source.
        const std::string_view latex = trim_white_space(text_.substr(from, closer - from));
        out_.equation(latex_equation_source(latex));
        at_ = closer + closer_size;
        return true;
    }

    bool code_span() {
        if (text_[at_] != '`') return false;
        if (!backticks_) backticks_.emplace(text_);
        const std::size_t run_end = backticks_->run_end(at_);
        const std::size_t count = run_end - at_;
        const std::size_t closing = backticks_->closing_run(count);
        if (closing == kNone) return false;
        out_.text(text_.substr(run_end, closing - run_end));
        at_ = closing + count;
        return true;
    }

    bool heading() {
        if (text_[at_] != '#' || !out_.at_line_start()) return false;
        std::size_t hashes = 0;
        while (hashes < 7 && at_ + hashes < text_.size() && text_[at_ + hashes] == '#') ++hashes;
        if (hashes > 6 || at_ + hashes >= text_.size() || text_[at_ + hashes] != ' ') return false;
        const std::size_t line_end = std::min(text_.find('\n', at_), text_.size());
        const std::size_t title = at_ + hashes;
        out_.element(element_kind::Attribute{true, 9, 12});
        nested(trim_white_space(text_.substr(title, line_end - title)));
        out_.element(element_kind::Attribute{false, 9, 12});
        at_ = line_end;
        return true;
    }

    bool emphasis() {
        const char c = text_[at_];
        if (c == '*' || c == '_') {
            const EmphasisPairs::Pair pair = pair_at(at_);
            if (pair.length == 0) {
                // Not an opener: the rest of its run is text as well.
                std::size_t end = at_ + 1;
                while (end < text_.size() && text_[end] == c && pair_at(end).length == 0) ++end;
                out_.text(text_.substr(at_, end - at_));
                at_ = end;
                return true;
            }
            const TextAttribute attribute = pair.length == 2 ? TextAttribute::Bold : TextAttribute::Italics;
            emphasis_span(text_attribute_number(attribute), wp_attribute_number(attribute), at_ + pair.length,
                          pair.closer, pair.length);
            return true;
        }
        const EmphasisMarker& underline = kEmphasisMarkers.back();
        if (!starts_with(underline.opener)) return false;
        const std::size_t from = at_ + underline.opener.size();
        const std::size_t closer = underline_closers_.find(from);
        if (closer == kNone || closer == from) return false;
        emphasis_span(underline.attribute, underline.wp_attribute, from, closer, underline.closer.size());
        return true;
    }
    void emphasis_span(std::uint8_t attribute, std::uint8_t wp_attribute, std::size_t from, std::size_t closer,
                       std::size_t closer_size) {
        out_.element(element_kind::Attribute{true, attribute, wp_attribute});
        nested(text_.substr(from, closer - from));
        out_.element(element_kind::Attribute{false, attribute, wp_attribute});
        at_ = closer + closer_size;
    }

    bool link() {
        if (text_[at_] != '[') return false;
        const std::size_t middle = link_middle_.find(at_ + 1);
        if (middle == kNone) return false;
        const std::size_t end = link_end_.find(middle + 2);
        if (end == kNone) return false;
        nested(text_.substr(at_ + 1, middle - at_ - 1));
        out_.text(" (");
        // The target and its closing parenthesis as they stand.
        out_.text(text_.substr(middle + 2, end - middle - 1));
        at_ = end + 1;
        return true;
    }

    // The character reference of a TAB, which the export writes for a tab
    // first on a line.
    bool tab_reference() {
        if (!starts_with(kTabReference)) return false;
        out_.text("\t");
        at_ += kTabReference.size();
        return true;
    }

    bool escape() {
        if (text_[at_] != '\\' || at_ + 1 >= text_.size()) return false;
        if (text_[at_ + 1] == '\n') {
            // A hard line break: the line ends here, within its paragraph.
            // Before an empty line, or last, the backslash is a character.
            if (!line_follows(at_ + 2)) return false;
            out_.text("\n");
            at_ += 2;
            return true;
        }
        if (!is_ascii_punctuation(text_[at_ + 1])) return false;
        out_.text(text_.substr(at_ + 1, 1));
        at_ += 2;
        return true;
    }

    // Whether the line from `from` holds more than spaces and tabs.
    bool line_follows(std::size_t from) const {
        for (std::size_t i = from; i < text_.size() && text_[i] != '\n'; ++i) {
            if (text_[i] != ' ' && text_[i] != '\t') return true;
        }
        return false;
    }

    DocumentAppender& out_;
    std::string_view text_;
    std::uint32_t depth_;
    InlineBlock& block_;
    std::size_t base_;  // where the text starts in the block
    std::size_t at_ = 0;

    CloserSearch display_dollars_{text_, "$$", EscapedClosers::Skip};
    CloserSearch display_bracket_{text_, "\\]", EscapedClosers::Skip};
    CloserSearch inline_paren_{text_, "\\)", EscapedClosers::Skip};
    CloserSearch inline_dollar_{text_, "$", EscapedClosers::Skip};
    CloserSearch underline_closers_{text_, kEmphasisMarkers.back().closer, EscapedClosers::Skip};
    CloserSearch link_middle_{text_, "](", EscapedClosers::Count};
    CloserSearch link_end_{text_, ")", EscapedClosers::Count};
    // Listed on the first backtick only.
    std::optional<BacktickRuns> backticks_;
};

}  // namespace

void parse_markdown_inline(DocumentAppender& out, std::string_view text, std::uint32_t depth) {
    if (depth > kMarkdownInlineDepthLimit) {
        out.text(text);
        return;
    }
    InlineBlock block{text, std::nullopt};
    InlineReader(out, text, depth, block).read();
}

void parse_markdown_inline(Document& document, std::string_view text, std::uint32_t depth) {
    DocumentAppender out(document);
    if (is_valid_utf8(text)) {
        parse_markdown_inline(out, text, depth);
    } else {
        parse_markdown_inline(out, utf8_lossy(text), depth);
    }
    out.flush();
}

}  // namespace vt
