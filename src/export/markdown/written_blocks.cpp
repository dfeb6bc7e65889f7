#include "export/markdown/written_blocks.hpp"

#include <algorithm>

#include "export/markdown/line_marks.hpp"

namespace vt {

namespace {

constexpr std::size_t kNone = std::string_view::npos;

constexpr bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }

// The byte after the white space from `at`, and its column.
struct Indent {
    std::size_t at;
    std::size_t column;
};

Indent indent_from(std::string_view line, std::size_t at, std::size_t column) {
    while (at < line.size() && is_space_or_tab(line[at])) {
        column = line[at] == '\t' ? (column / 4 + 1) * 4 : column + 1;
        ++at;
    }
    return {at, column};
}

// A run of one of `chars` (three at least, spaces and tabs between them
// allowed where `spaced`), nothing else but white space after it.
bool is_run_line(std::string_view text, std::string_view chars, std::size_t least, bool spaced) {
    if (text.empty() || chars.find(text[0]) == kNone) return false;
    const char c = text[0];
    std::size_t count = 0;
    std::size_t at = 0;
    while (at < text.size() && (text[at] == c || (spaced && is_space_or_tab(text[at])))) {
        count += text[at] == c ? 1u : 0u;
        ++at;
    }
    if (!spaced) {
        while (at < text.size() && is_space_or_tab(text[at])) ++at;
    }
    return at == text.size() && count >= least;
}

bool is_underline(std::string_view text) { return is_run_line(text, "=-", 1, false); }

bool is_fence(std::string_view text) {
    if (text.size() < 3 || (text[0] != '`' && text[0] != '~')) return false;
    std::size_t run = 0;
    while (run < text.size() && text[run] == text[0]) ++run;
    return run >= 3 && (text[0] == '~' || text.find('`', run) == kNone);
}

bool is_atx_heading(std::string_view text) {
    std::size_t run = 0;
    while (run < text.size() && text[run] == '#') ++run;
    return run >= 1 && run <= 6 && (run == text.size() || is_space_or_tab(text[run]));
}

// The rule under a table's header: bars, dashes and colons, a dash at
// least (a reader takes "-:" under a line of text for one), with white
// space among them (vertical tabs and form feeds too, for the table
// reader).
bool is_table_rule(std::string_view text) {
    bool dash = false;
    for (const char c : text) {
        if (c == '-') {
            dash = true;
        } else if (c != '|' && c != ':' && !is_space_or_tab(c) && c != '\v' && c != '\f') {
            return false;
        }
    }
    return dash;
}

// An HTML block start, as far as the export writes "<" bare: a tag of its
// own ("<u>", "<b>", "<i>" and their closing tags) alone on the line. Its
// other "<" are escaped or start an address in angle brackets, which is no
// tag.
bool is_html_start(std::string_view text) {
    if (text.size() < 2 || text[0] != '<') return false;
    const std::string_view rest = text.substr(1);
    for (const std::string_view tag : {"u>", "/u>", "b>", "/b>", "i>", "/i>"}) {
        if (rest.starts_with(tag)) return is_blank_line(rest.substr(tag.size()));
    }
    return false;
}

// A block the export never writes bare: a reader given one reads no
// paragraph's line.
bool is_foreign_block(std::string_view text) {
    return is_thematic_break(text) || is_atx_heading(text) || is_fence(text) || is_html_start(text);
}

// The list marker at the start of the text: its length, the white space
// after it in columns (from `column`), and whether its text is blank.
struct Marker {
    std::size_t length = 0;
    std::size_t spaces = 0;
    bool blank = true;
    bool ordered = false;
    bool one = false;  // an ordered item numbered 1
};

Marker marker_at(std::string_view text, std::size_t column) {
    Marker marker;
    marker.length = list_marker_length(text);
    if (marker.length == 0) return marker;
    marker.ordered = text[0] >= '0' && text[0] <= '9';
    if (marker.ordered) {
        const std::string_view number = text.substr(0, marker.length - 1);
        const std::size_t first = number.find_first_not_of('0');
        marker.one = first != kNone && number.substr(first) == "1";
    }
    const Indent after = indent_from(text, marker.length, column + marker.length);
    marker.spaces = after.column - (column + marker.length);
    marker.blank = after.at >= text.size();
    return marker;
}

}  // namespace

bool is_blank_line(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return is_space_or_tab(c); });
}

bool is_thematic_break(std::string_view line) {
    const Indent indent = indent_from(line, 0, 0);
    return indent.column <= 3 && is_run_line(line.substr(indent.at), "-*_", 3, true);
}

std::size_t block_start_escape_at(std::string_view text) {
    const std::size_t start = indent_from(text, 0, 0).at;
    const std::string_view rest = text.substr(start);
    if (rest.empty()) return kNone;
    if (is_underline(rest) || is_thematic_break(rest) || is_fence(rest) || rest[0] == '>') return start;
    // A backslash before a vertical tab or form feed would stand as it is.
    if (is_table_rule(rest)) return start + rest.find_first_not_of(" \t\v\f");
    const std::size_t marker = list_marker_length(rest);
    if (marker == 0) return kNone;
    return start + (rest[0] >= '0' && rest[0] <= '9' ? marker - 1 : 0);
}

WrittenBlocks::Match WrittenBlocks::match(std::string_view line) const {
    Match found;
    for (const Container& container : open_) {
        const Indent indent = indent_from(line, found.at, found.column);
        if (container.quote) {
            if (indent.column - found.column > 3 || indent.at >= line.size() || line[indent.at] != '>') break;
            found.at = indent.at + 1;
            found.column = indent.column + 1;
            if (found.at < line.size() && line[found.at] == ' ') {
                ++found.at;
                ++found.column;
            }
        } else if (indent.at >= line.size()) {
            found.at = indent.at;
            found.column = indent.column;
        } else {
            if (indent.column - found.column < container.width) break;
            // The item's width of the indentation, no more.
            const std::size_t target = found.column + container.width;
            while (found.column < target && found.at < line.size()) {
                found.column = line[found.at] == '\t' ? (found.column / 4 + 1) * 4 : found.column + 1;
                ++found.at;
            }
        }
        ++found.matched;
    }
    return found;
}

namespace {

// The containers a line opens from `at` (a quote mark, a list marker, as
// many as stand one after the other), and whether the text after them is
// code (indented four columns or more, or after a marker's five spaces).
struct Opened {
    std::vector<WrittenBlocks::Container> containers;
    bool code = false;
    bool text = false;  // text after them
};

Opened open_from(std::string_view line, std::size_t at, std::size_t column) {
    Opened opened;
    while (true) {
        const Indent indent = indent_from(line, at, column);
        if (indent.at >= line.size()) return opened;
        if (indent.column - column > 3) {
            opened.code = true;
            opened.text = true;
            return opened;
        }
        const std::string_view text = line.substr(indent.at);
        if (text[0] == '>') {
            opened.containers.push_back({true, 0, false});
            at = indent.at + 1;
            column = indent.column + 1;
            if (at < line.size() && line[at] == ' ') {
                ++at;
                ++column;
            }
            continue;
        }
        // A rule, heading, fence or HTML after the marks is no text of
        // theirs: the reader keeps none of it as written.
        if (is_foreign_block(text)) {
            opened.code = true;
            opened.text = true;
            return opened;
        }
        const Marker marker = marker_at(text, indent.column);
        if (marker.length == 0) {
            opened.text = true;
            return opened;
        }
        if (!marker.blank && marker.spaces > 4) {
            opened.code = true;
            opened.text = true;
            return opened;
        }
        const std::size_t spaces = marker.blank ? 1 : marker.spaces;
        opened.containers.push_back({false, indent.column - column + marker.length + spaces, marker.blank});
        at = indent.at + marker.length;
        column = indent.column + marker.length;
        // The spaces are columns: a tab may stand for several.
        const std::size_t target = column + spaces;
        while (column < target && at < line.size()) {
            column = line[at] == '\t' ? (column / 4 + 1) * 4 : column + 1;
            ++at;
        }
        if (marker.blank) return opened;
    }
}

}  // namespace

LineReading WrittenBlocks::read(std::string_view line) const {
    const Match found = match(line);
    const Indent indent = indent_from(line, found.at, found.column);
    if (indent.at >= line.size()) return LineReading::Blank;
    const std::string_view text = line.substr(indent.at);
    const bool indented = indent.column - found.column >= 4;
    const bool all = found.matched == open_.size();
    if (paragraph_) {
        if (indented) return LineReading::Continues;
        if (is_foreign_block(text) || (all && (is_underline(text) || is_table_rule(text)))) return LineReading::Code;
        bool starts = text[0] == '>';
        if (!starts) {
            const Marker marker = marker_at(text, indent.column);
            // Into the paragraph's own container only an item with text
            // comes, and of numbered ones only the first.
            starts = marker.length > 0 && (!all || (!marker.blank && (!marker.ordered || marker.one)));
        }
        if (!starts) return LineReading::Continues;
    } else if (indented || is_foreign_block(text)) {
        return LineReading::Code;
    }
    return open_from(line, found.at, found.column).code ? LineReading::Code : LineReading::Starts;
}

std::size_t WrittenBlocks::quotes_held(std::string_view line) const {
    const std::size_t matched = match(line).matched;
    return static_cast<std::size_t>(
        std::count_if(open_.begin(), open_.begin() + static_cast<std::ptrdiff_t>(matched), [](const Container& c) { return c.quote; }));
}

void WrittenBlocks::block_written(std::string_view line) {
    open_.resize(match(line).matched);
    paragraph_ = false;
}

void WrittenBlocks::take(std::string_view line) {
    const LineReading reading = read(line);
    if (reading == LineReading::Continues) return;
    const Match found = match(line);
    open_.resize(found.matched);
    paragraph_ = false;
    if (reading == LineReading::Blank) {
        // An item that began with nothing on its line ends at a blank line.
        while (!open_.empty() && !open_.back().quote && open_.back().empty) open_.pop_back();
        return;
    }
    const Opened opened = open_from(line, found.at, found.column);
    open_.insert(open_.end(), opened.containers.begin(), opened.containers.end());
    paragraph_ = opened.text;
    if (opened.text) {
        for (Container& container : open_) container.empty = false;
    }
}

}  // namespace vt
