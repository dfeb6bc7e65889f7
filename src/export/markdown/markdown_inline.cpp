#include "export/markdown/markdown_inline.hpp"

#include <array>
#include <optional>
#include <string>

#include "base/utf8.hpp"
#include "export/markdown/backtick_runs.hpp"
#include "export/markdown/closer_search.hpp"
#include "export/markdown/emphasis_pairs.hpp"
#include "export/markdown/html_entities.hpp"
#include "export/markdown/markdown_markers.hpp"
#include "media/equation/latex/latex_reader.hpp"

namespace vt {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

// What a byte is to the reader: the start of some rule other than "one
// character", a byte the document keeps as a plain stretch of built text
// (printable ASCII), or some other character's.
enum class ByteClass : std::uint8_t { RuleStart, Plain, Other };

constexpr std::array<ByteClass, 256> kByteClass = [] {
    std::array<ByteClass, 256> table{};
    for (unsigned b = 0; b < 256; ++b) table[b] = b >= 0x20 && b <= 0x7E ? ByteClass::Plain : ByteClass::Other;
    for (const char c : std::string_view("$\\`#*_<[&\n")) table[static_cast<unsigned char>(c)] = ByteClass::RuleStart;
    return table;
}();

ByteClass class_of(char c) { return kByteClass[static_cast<unsigned char>(c)]; }

constexpr bool is_ascii_punctuation(char c) {
    return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

constexpr bool is_space_byte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
constexpr bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The length of an e-mail autolink ("<name@example.org>") at the start of
// the text, or 0: a local part of letters, digits and ".!#$%&'*+/=?^_`{|}~-",
// "@", and labels of letters, digits and "-" (not first or last, at most 63)
// between dots.
std::size_t email_autolink_length(std::string_view text) {
    constexpr std::string_view kLocal = ".!#$%&'*+/=?^_`{|}~-";
    const auto alnum = [](char c) { return is_ascii_letter(c) || (c >= '0' && c <= '9'); };
    std::size_t at = 1;
    while (at < text.size() && (alnum(text[at]) || kLocal.find(text[at]) != std::string_view::npos)) ++at;
    if (at == 1 || at >= text.size() || text[at] != '@') return 0;
    ++at;
    while (true) {
        const std::size_t label = at;
        while (at < text.size() && at - label < 63 && (alnum(text[at]) || text[at] == '-')) ++at;
        if (at == label || text[label] == '-' || text[at - 1] == '-') return 0;
        if (at < text.size() && text[at] == '.') {
            ++at;
            continue;
        }
        return at < text.size() && text[at] == '>' ? at + 1 : 0;
    }
}

// A "$" closes inline math (as GitHub-style readers take it) when a
// character other than white space stands before it and no digit after it.
bool closes_dollar_math(std::string_view text, std::size_t at) {
    if (at == 0 || is_space_byte(text[at - 1])) return false;
    return at + 1 >= text.size() || text[at + 1] < '0' || text[at + 1] > '9';
}

// Math content trimmed of white space at both ends, except a space that a
// backslash escapes ("x^{2}\\ " keeps its control space).
std::string_view trim_math(std::string_view content) {
    content = trim_leading_white_space(content);
    const std::string_view trimmed = trim_white_space(content);
    if (trimmed.size() == content.size()) return trimmed;
    std::size_t backslashes = 0;
    while (backslashes < trimmed.size() && trimmed[trimmed.size() - 1 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 1 ? content.substr(0, trimmed.size() + 1) : trimmed;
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
            if (math() || code_span() || heading() || autolink() || emphasis() || link() || reference() || escape() ||
                line_end()) {
                continue;
            }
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
        // "$$" before "$". A single "$" opens only before a character that
        // is neither white space nor another "$", and closes at the next
        // "$" only when that one can close.
        const std::string_view rest = text_.substr(at_);
        if (rest.starts_with("$$")) return equation_span(2, display_dollars_, 2, nullptr);
        if (!rest.starts_with("$") || rest.size() < 2 || is_space_byte(rest[1]) || rest[1] == '$') return false;
        return equation_span(1, inline_dollar_, 1, closes_dollar_math);
    }

    bool equation_span(std::size_t opener_size, CloserSearch& closers, std::size_t closer_size,
                       bool (*closes)(std::string_view, std::size_t)) {
        const std::size_t from = at_ + opener_size;
        const std::size_t closer = closers.find(from);
        if (closer == kNone || (closes && !closes(text_, closer))) return false;
        // One conversion: the LaTeX reader's source, inserted as the
        // equation's source.
        const std::string_view latex = trim_math(text_.substr(from, closer - from));
        // Dollars around nothing but white space are text: readers show
        // "$$$$" and "$$ $$" as typed.
        if (latex.empty()) return false;
        out_.equation(latex_equation_source(latex));
        at_ = closer + closer_size;
        return true;
    }

    // A run of backticks up to the next run of as many. The content is
    // text as it stands, but that a line end in it is a space, and
    // one space at each end goes when both are there and it is not all
    // spaces. A run that finds no closer is text, all of it.
    bool code_span() {
        if (text_[at_] != '`') return false;
        if (!backticks_) backticks_.emplace(text_);
        const std::size_t run_end = backticks_->run_end(at_);
        const std::size_t count = run_end - at_;
        const std::size_t closing = backticks_->closing_run(count, run_end);
        if (closing == kNone) {
            out_.text(text_.substr(at_, count));
            at_ = run_end;
            return true;
        }
        std::string_view content = text_.substr(run_end, closing - run_end);
        const auto space = [](char c) { return c == ' ' || c == '\n'; };
        if (content.size() >= 2 && space(content.front()) && space(content.back()) &&
            content.find_first_not_of(" \n") != kNone) {
            content = content.substr(1, content.size() - 2);
        }
        for (std::size_t from = 0; from <= content.size();) {
            const std::size_t feed = std::min(content.find('\n', from), content.size());
            out_.text(content.substr(from, feed - from));
            if (feed < content.size()) out_.text(" ");
            from = feed + 1;
        }
        at_ = closing + count;
        return true;
    }

    // An autolink: "<", a scheme of 2 to 32 letters, digits, "+", "." and
    // "-" starting with a letter, ":", then anything but white space,
    // controls and angle brackets up to ">"; or an e-mail address in angle
    // brackets. The address is text as it stands.
    bool autolink() {
        if (text_[at_] != '<') return false;
        if (const std::size_t length = email_autolink_length(text_.substr(at_)); length > 0) {
            out_.text(text_.substr(at_ + 1, length - 2));
            at_ += length;
            return true;
        }
        if (at_ + 1 >= text_.size() || !is_ascii_letter(text_[at_ + 1])) return false;
        std::size_t end = at_ + 2;
        while (end < text_.size() && end - at_ - 1 < 32 &&
               (is_ascii_letter(text_[end]) || (text_[end] >= '0' && text_[end] <= '9') || text_[end] == '+' ||
                text_[end] == '.' || text_[end] == '-')) {
            ++end;
        }
        if (end - at_ - 1 < 2 || end >= text_.size() || text_[end] != ':') return false;
        while (end < text_.size() && text_[end] != '>' && text_[end] != '<' &&
               static_cast<unsigned char>(text_[end]) > 0x20 && text_[end] != 0x7F) {
            ++end;
        }
        if (end >= text_.size() || text_[end] != '>') return false;
        out_.text(text_.substr(at_ + 1, end - at_ - 1));
        at_ = end + 1;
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

    // A character reference: the character it stands for ("&#9;", which
    // the export writes for a tab first on a line, a tab); a line feed's a
    // space, as readers show it.
    bool reference() {
        if (text_[at_] != '&') return false;
        const auto reference = character_reference(text_.substr(at_));
        if (!reference) return false;
        out_.text(reference->text == "\n" ? " " : std::string_view(reference->text));
        at_ += reference->length;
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

    // A line end inside the block: a hard return after two spaces or more
    // (a hard line break; the spaces stay), else a soft return.
    bool line_end() {
        if (text_[at_] != '\n') return false;
        if (at_ >= 2 && text_[at_ - 1] == ' ' && text_[at_ - 2] == ' ') {
            out_.text("\n");
        } else {
            out_.soft_return();
        }
        ++at_;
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
