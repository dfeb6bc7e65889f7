#include "export/markdown/markdown_lines.hpp"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "export/markdown/line_marks.hpp"
#include "export/markdown/markdown_markers.hpp"
#include "export/markdown/written_blocks.hpp"

namespace vt {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

constexpr bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
constexpr char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// White space a reader drops at a line's end.
constexpr bool is_trailing_space(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

std::string_view reference_of(char c) {
    switch (c) {
        case '\t': return kTabReference;
        case '\v': return "&#11;";
        case '\f': return "&#12;";
        default: return kSpaceReference;
    }
}

// A line's marks: white space, and quote marks and list markers each
// followed by its tab.
struct Marks {
    std::string_view text;
    bool item = false;   // a list marker among them
    bool mark = false;   // a quote mark or list marker among them
    bool tab = false;    // a tab in the white space, which the reader counts by columns
};

Marks marks_of(std::string_view marks) {
    Marks found{marks};
    for (std::size_t at = 0; at < marks.size();) {
        const char c = marks[at];
        if (is_space_or_tab(c)) {
            found.tab = found.tab || c == '\t';
            ++at;
            continue;
        }
        const std::size_t length = c == '>' ? 1 : list_marker_length(marks.substr(at));
        found.mark = true;
        found.item = found.item || c != '>';
        at += length + 1;  // the mark and its tab
    }
    return found;
}

// Whether the marks end in a mark and its tab.
bool ends_in_mark(std::string_view marks) {
    bool mark = false;
    for (std::size_t at = 0; at < marks.size();) {
        if (is_space_or_tab(marks[at])) {
            mark = false;
            ++at;
            continue;
        }
        at += (marks[at] == '>' ? 1 : list_marker_length(marks.substr(at))) + 1;
        mark = true;
    }
    return mark;
}

// The marks as a reader takes them: each mark's tab a space; with no text
// after them, nothing after the last mark.
std::string bare_marks(std::string_view marks, bool text_follows) {
    std::string bare;
    for (std::size_t at = 0; at < marks.size();) {
        const char c = marks[at];
        if (is_space_or_tab(c)) {
            bare += c;
            ++at;
            continue;
        }
        const std::size_t length = c == '>' ? 1 : list_marker_length(marks.substr(at));
        bare += marks.substr(at, length);
        bare += ' ';
        at += length + 1;
    }
    if (!text_follows) {
        while (!bare.empty() && bare.back() == ' ') bare.pop_back();
    }
    return bare;
}

// The line as text: its first character escaped, or its reference where it
// is white space, so that nothing of it is read as a mark.
std::string as_text(std::string_view line) {
    std::string text;
    if (line.empty()) return text;
    if (is_space_or_tab(line[0])) {
        text = reference_of(line[0]);
        text += line.substr(1);
        return text;
    }
    std::size_t escape = block_start_escape_at(line);
    if (escape == kNone && line[0] == '>') escape = 0;
    text = line;
    if (escape != kNone) text.insert(escape, 1, '\\');
    return text;
}

// What ends a word for a reader that links web addresses.
constexpr bool ends_word(char c) { return c == ' ' || c == '\t'; }

// Whether the character at `at` has no backslash escaping it.
bool unescaped_at(std::string_view line, std::size_t at) {
    std::size_t backslashes = 0;
    while (backslashes < at && line[at - 1 - backslashes] == '\\') ++backslashes;
    return backslashes % 2 == 0;
}

// Where the last web address of the line's last word starts in it, outside
// angle brackets and after every "<" (where a linked address ends); npos
// for none. `word_start` is where the part of the word looked at starts.
std::size_t last_address(std::string_view line, std::size_t& word_start) {
    word_start = line.size();
    while (word_start > 0 && !ends_word(line[word_start - 1])) --word_start;
    if (const std::size_t open = line.rfind('<'); open != kNone && open >= word_start) {
        // An escaped "<" opens no angle brackets: a ">" after it ends
        // nothing, and an address after it runs on through it.
        const std::size_t close = unescaped_at(line, open) ? line.find('>', open) : kNone;
        word_start = close == kNone ? open + 1 : close + 1;
    }
    std::string word;
    for (const char c : line.substr(word_start)) word += lower(c);
    const std::size_t scheme = word.rfind("://");
    const std::size_t www = word.rfind("www.");
    if (scheme == kNone && www == kNone) return kNone;
    return scheme != kNone && (www == kNone || scheme > www) ? scheme : www;
}

// The last word of a written line holds a web address.
bool ends_in_address(std::string_view line) {
    std::size_t word_start = 0;
    return last_address(line, word_start) != kNone;
}

// Where the line's equations' LaTeX stands, [first, last) each: between
// dollars ("$" or "$$") no backslash escapes, as the export escapes every
// dollar of text. A reader reads the LaTeX as it stands, an address in it
// too.
std::vector<std::pair<std::size_t, std::size_t>> math_spans(std::string_view line) {
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t open = kNone;
    std::size_t width = 0;
    for (std::size_t at = 0; at < line.size(); ++at) {
        if (line[at] != '$' || !unescaped_at(line, at)) continue;
        std::size_t dollars = at + 1 < line.size() && line[at + 1] == '$' ? 2 : 1;
        if (open == kNone) {
            open = at + dollars;
            width = dollars;
        } else if (dollars >= width) {
            spans.emplace_back(open, at);
            open = kNone;
            dollars = width;
        }
        at += dollars - 1;
    }
    return spans;
}

// White space last on a line that a plain line end follows kept: its last
// character as a reference (before a backslash's line break a reader keeps
// it as it stands). A web address right before it would take the
// reference in, so the address is written as text there (its ":" or first
// "." escaped); one in angle brackets, or before a "<", ends there.
void keep_trailing_space(std::string& out, std::size_t from) {
    if (out.size() <= from || !is_trailing_space(out.back())) return;
    const char last = out.back();
    out.pop_back();
    std::size_t word_start = 0;
    const std::string_view line = std::string_view(out).substr(from);
    const std::size_t address = line.empty() || ends_word(line.back()) ? kNone : last_address(line, word_start);
    if (address != kNone) {
        // Every address of the word: the first would link the rest. Those
        // in an equation's LaTeX stay as they are, the LaTeX's own.
        std::string word;
        for (const char c : line.substr(word_start)) word += lower(c);
        const auto spans = math_spans(line);
        for (std::size_t at = word.size(); at-- > 0;) {
            if (std::ranges::any_of(spans, [&](const auto& span) {
                    return word_start + at >= span.first && word_start + at < span.second;
                })) {
                continue;
            }
            const std::string_view rest = std::string_view(word).substr(at);
            // One written as text already has its ":" escaped.
            if (rest.starts_with("://") && (at == 0 || word[at - 1] != '\\')) out.insert(from + word_start + at, 1, '\\');
            if (rest.starts_with("www.")) out.insert(from + word_start + at + 3, 1, '\\');
        }
    }
    out += reference_of(last);
}

class Layout {
  public:
    explicit Layout(const DraftLines& draft) : draft_(draft) { out_.reserve(draft.text.size() + draft.text.size() / 16 + 16); }

    std::string run() {
        const std::string& text = draft_.text;
        std::size_t at = 0;
        while (true) {
            const std::size_t end = std::min(text.find('\n', at), text.size());
            line(std::string_view(text).substr(at, end - at), at);
            if (end >= text.size()) break;
            before_ = draft_.feeds[feed_++].kind;
            at = end + 1;
        }
        if (space_from_ != kNone) keep_trailing_space(out_, space_from_);
        return std::move(out_);
    }

  private:
    void line(std::string_view text, std::size_t start) {
        std::size_t marks_end = 0;
        if (mark_ < draft_.marks.size() && draft_.marks[mark_].start == start) marks_end = draft_.marks[mark_++].end - start;
        const RawLine* raw = nullptr;
        if (raw_ < draft_.raw.size() && draft_.raw[raw_].start == start) raw = &draft_.raw[raw_++];
        const bool soft_next = feed_ < draft_.feeds.size() && draft_.feeds[feed_].kind == FeedKind::Soft;
        const std::size_t next = start + text.size() + 1;
        // White space before LaTeX's own line feed is the LaTeX's.
        const bool latex_follows = raw_ < draft_.raw.size() && draft_.raw[raw_].start == next &&
                                   draft_.raw[raw_].kind == RawKind::Latex;
        if (raw) {
            write(text, raw->kind == RawKind::Latex ? LineReading::Continues : LineReading::Starts);
            if (raw->kind != RawKind::Latex) blocks_.block_written(text);
            // After the LaTeX on its last line, text as any line's.
            if (raw->kind == RawKind::Latex && !latex_follows) space_from_ = out_.size() - text.size();
            return;
        }
        if (text.empty()) {
            write(text, LineReading::Blank);
            blocks_.take(text);
            return;
        }
        // The marks, or the white space the line starts with, and the text
        // after them.
        std::size_t lead_end = marks_end;
        if (lead_end == 0) {
            while (lead_end < text.size() && is_space_or_tab(text[lead_end])) ++lead_end;
        }
        const Marks marks = marks_of(text.substr(0, lead_end));
        // (The line's text and what is written of it use buffers kept from
        // line to line.)
        std::string& body = body_;
        body.assign(text.substr(lead_end));
        if (const std::size_t escape = block_start_escape_at(body); escape != kNone && !body.empty()) {
            body.insert(escape, 1, '\\');
        }
        std::string& written = written_;
        written.clear();
        LineReading reading = LineReading::Starts;
        bool chosen = false;
        // White space alone after the marks would be no text to a reader.
        const bool blank_text = !body.empty() && body.find_first_not_of(" \t") == kNone;
        const auto try_marks = [&](const std::string& after_marks) {
            written.clear();
            written += bare_marks(marks.text, !after_marks.empty());
            written += after_marks;
            reading = blocks_.read(written);
            chosen = reading != LineReading::Code && (!marks.item || reading == LineReading::Starts) &&
                     (reading != LineReading::Blank || (marks.mark && after_marks.empty()));
            if (chosen && soft_next) {
                WrittenBlocks after = blocks_;
                after.take(written);
                chosen = after.paragraph_open();
            }
            // White space after the last mark with nothing after it would go.
            if (chosen && after_marks.empty() && !ends_in_mark(marks.text)) chosen = false;
            // Quote marks on a line that goes on in a paragraph are marks
            // only where they go on in its quotes; else they are its text.
            if (chosen && reading == LineReading::Continues &&
                blocks_.quotes_held(written) < static_cast<std::size_t>(std::ranges::count(marks.text, '>'))) {
                chosen = false;
            }
        };
        if (before_ != FeedKind::Soft && !marks.tab && !blank_text) {
            try_marks(body);
            // Text after marks that starts with white space (a code line in
            // a quote or an item): its first character as a reference, so
            // that the marks stay marks and the white space text.
            if (!chosen && marks.mark && !body.empty() && is_space_or_tab(body[0])) {
                try_marks(std::string(reference_of(body[0])) + body.substr(1));
            }
        }
        if (!chosen) {
            // Asterisks among the marks, as text, could open or close
            // emphasis with what the line holds: each is escaped.
            std::string marks_text;
            for (const char c : marks.text) {
                if (c == '*') marks_text += '\\';
                marks_text += c;
            }
            written = as_text(marks_text + body);
            reading = blocks_.read(written);
        }
        write(written, reading);
        blocks_.take(written);
        if (!latex_follows) space_from_ = out_.size() - written.size() + (chosen ? bare_marks(marks.text, !body.empty()).size() : 0);
    }

    // Writes the line after the line feed its reading calls for.
    void write(std::string_view text, LineReading reading) {
        if (!first_) {
            const bool hard_break = before_ == FeedKind::Hard && reading == LineReading::Continues && !previous_empty_;
            const bool two_spaces = hard_break && ends_in_address(previous_);
            if (space_from_ != kNone && (!hard_break || two_spaces)) keep_trailing_space(out_, space_from_);
            if (hard_break) {
                out_ += two_spaces ? "  \n" : "\\\n";
            } else {
                out_ += '\n';
            }
        }
        space_from_ = kNone;
        first_ = false;
        out_ += text;
        previous_ = text;
        previous_empty_ = text.empty();
    }

    const DraftLines& draft_;
    std::string out_;
    WrittenBlocks blocks_;
    std::size_t feed_ = 0;
    std::size_t mark_ = 0;
    std::size_t raw_ = 0;
    FeedKind before_ = FeedKind::Hard;  // the line feed before the line
    bool first_ = true;
    std::string previous_;  // the last line written
    std::string body_;      // the text of the line being laid out, after its marks
    std::string written_;   // and that line as it is written
    bool previous_empty_ = true;
    // Where the last line's white space last on it may start (npos: it has
    // none to keep, its line end decides how it is kept).
    std::size_t space_from_ = kNone;
};

}  // namespace

std::string lay_out_lines(const DraftLines& draft) { return Layout(draft).run(); }

}  // namespace vt
