/*
 * Compares the text a document means with the text that wpd2text prints for its file. meant_text
 * walks the document's elements and builds a UTF-32 string in which three marker scalars stand for
 * text that can't be known exactly. reads_as folds the white space of that string and of the
 * reader's output, then walks both side by side, letting the markers match loosely. The table of
 * kept pairs comes before the program's own character tables wherever the reader is known to
 * differ. The runner functions write the bytes to a temporary file and return what the external
 * program prints.
 */
#include "support/wp_reader.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <optional>
#include <sstream>

#include "base/utf8.hpp"
#include "document/model/element_store.hpp"
#include "document/wp5/unicode/wp_charset.hpp"
#include "document/wp6/wp6_charset.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

// The lowest of the three markers. reads_as ends a run of literal text at the first scalar not
// below this one, so a marker with a smaller value would be searched for as if it were text.
constexpr char32_t kAnyCharacter = U'\uFFFC';
constexpr char32_t kMaybeSpace = U'\uFFFE';
constexpr char32_t kAnyText = U'\uFFFF';

constexpr const char* kAlwaysRead =
    "kept at the common form of the letter, where the reader gives a rarer variant form";
constexpr const char* kTwoScalars =
    "the reader gives a letter and a combining mark that Unicode has no precomposed letter for; one element holds "
    "one scalar, so the pair stays an unmapped character written back as it was read";

// Set 1 first: WP 6.0 shares set 1 with WP 5.1 and keeps the same pairs.
constexpr std::size_t kSet1Kept = 15;
// kept_pairs cuts this table to its first kSet1Kept rows for WP 6.0, so adding or removing a set 1
// row means changing that count as well. The 15 rows now run from {1, 156} to {1, 225}.
constexpr KeptPair kWp51Kept[] = {
    {1, 156, 0, kTwoScalars}, {1, 212, 0, kTwoScalars},
    {1, 213, 0, kTwoScalars}, {1, 214, 0, kTwoScalars}, {1, 215, 0, kTwoScalars},
    {1, 216, 0, kTwoScalars}, {1, 217, 0, kTwoScalars}, {1, 218, 0, kTwoScalars},
    {1, 219, 0, kTwoScalars}, {1, 220, 0, kTwoScalars}, {1, 221, 0, kTwoScalars},
    {1, 222, 0, kTwoScalars}, {1, 223, 0, kTwoScalars}, {1, 224, 0, kTwoScalars},
    {1, 225, 0, kTwoScalars}, {8, 38, U'\u03F9', kAlwaysRead}, {8, 39, U'\u03DB', kAlwaysRead},
    {8, 45, U'\u03D5', kAlwaysRead}, {10, 110, 0, kTwoScalars}, {10, 111, 0, kTwoScalars},
    {10, 112, 0, kTwoScalars}, {10, 113, 0, kTwoScalars}, {10, 114, 0, kTwoScalars},
    {10, 115, 0, kTwoScalars}, {10, 116, 0, kTwoScalars}, {10, 117, 0, kTwoScalars},
    {10, 118, 0, kTwoScalars}, {10, 119, 0, kTwoScalars}, {10, 120, 0, kTwoScalars},
    {10, 121, 0, kTwoScalars}, {10, 122, 0, kTwoScalars}, {10, 123, 0, kTwoScalars},
    {10, 124, 0, kTwoScalars}, {10, 125, 0, kTwoScalars}, {10, 126, 0, kTwoScalars},
    {10, 127, 0, kTwoScalars}, {10, 128, 0, kTwoScalars}, {10, 129, 0, kTwoScalars},
    {10, 132, 0, kTwoScalars}, {10, 133, 0, kTwoScalars}, {10, 136, 0, kTwoScalars},
    {10, 137, 0, kTwoScalars}, {10, 138, 0, kTwoScalars}, {10, 139, 0, kTwoScalars},
    {10, 140, 0, kTwoScalars}, {10, 141, 0, kTwoScalars}, {10, 142, 0, kTwoScalars},
    {10, 143, 0, kTwoScalars}, {10, 144, 0, kTwoScalars}, {10, 145, 0, kTwoScalars},
    {10, 146, 0, kTwoScalars}, {10, 147, 0, kTwoScalars},
};

// No value means the pair is not in the table, which differs from kAnyCharacter, the result for a
// listed pair whose reader field is 0. Pair {8, 38} gives U+03F9 for WP 5.1 but no value for WP
// 6.0, whose part of the table ends with set 1.
std::optional<char32_t> kept_reading(WpVersion version, WpChar wp) {
    for (const KeptPair& kept : kept_pairs(version))
        if (kept.set == wp.set && kept.number == wp.number) return kept.reader == 0 ? kAnyCharacter : kept.reader;
    return std::nullopt;
}

// What the reader gives for a WP character of the file.
char32_t pair_reading(WpVersion version, WpChar wp) {
    // The table has to be asked first: the program's own mapping of a listed pair is the one the
    // reader disagrees with.
    if (auto kept = kept_reading(version, wp)) return *kept;
    auto scalar = version == WpVersion::Wp51 ? wp_char_to_unicode(wp.set, wp.number)
                                             : wp6_char_to_unicode(wp.set, wp.number);
    return scalar ? *scalar : kAnyCharacter;
}

// The pair a character element is written as, or none when it is written
// otherwise (ASCII) or has no WP form.
std::optional<WpChar> written_pair(WpVersion version, const Element& element, char32_t scalar) {
    const ByteView kept = element.source_bytes.view();
    const std::uint8_t code = version == WpVersion::Wp51 ? 0xC0 : 0xF0;
    const std::uint8_t origin = version == WpVersion::Wp51 ? 0 : 1;
    // The bytes are code, number, set, code, so C0 26 08 C0 is set 8, number 38. They count only
    // when the element comes from the same format as the version asked for; otherwise the pair is
    // looked up from the scalar.
    if (element.origin == origin && kept.size() == 4 && kept[0] == code && kept[3] == code)
        return WpChar{kept[2], kept[1]};
    return version == WpVersion::Wp51 ? unicode_to_wp_char(scalar) : unicode_to_wp6_char(scalar);
}

void add_element(std::u32string& out, WpVersion version, const Element& element) {
    namespace k = element_kind;
    if (std::holds_alternative<k::Subdocument>(element.kind)) {
        out += kAnyText;
        return;
    }
    if (const auto* c = std::get_if<k::Char>(&element.kind)) {
        const char32_t s = c->scalar;
        // All of these count as white space in the comparison, so one plain space is enough here
        // and fold merges the runs.
        if (s == U'\t' || s == U'\n' || s == U' ' || s == 0xA0) {
            out += U' ';
        } else if (s > 0x20 && s < 0x7F) {
            out += s;
        } else if (auto wp = written_pair(version, element, s)) {
            // The pair is read back the reader's way, so the expected scalar can differ from the
            // element's own. A character without a pair adds nothing.
            out += pair_reading(version, *wp);
        }
    } else if (std::holds_alternative<k::Break>(element.kind) || std::holds_alternative<k::HardSpace>(element.kind)) {
        out += U' ';
    } else if (std::holds_alternative<k::HardHyphen>(element.kind)) {
        out += U'-';
    } else if (const auto* u = std::get_if<k::UnmappedChar>(&element.kind)) {
        // Only the kept table is asked here, not the character tables; a pair it doesn't list
        // matches loosely.
        out += kept_reading(version, WpChar{u->set, u->number}).value_or(kAnyCharacter);
    } else if (std::holds_alternative<k::Format>(element.kind)) {
        out += kMaybeSpace;
    }
}

bool is_space(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == 0xA0; }

// Runs of white space as one space, the ends trimmed; optional spaces
// next to a space merge into it.
std::u32string fold(std::u32string_view text) {
    std::u32string out;
    for (char32_t c : text) {
        if (is_space(c)) {
            // A real space takes the place of an optional one before it, so "a", optional, space,
            // "b" folds to "a b" with a space that must be there.
            if (!out.empty() && out.back() == kMaybeSpace) out.back() = U' ';
            if (!out.empty() && out.back() != U' ') out += U' ';
        } else if (c == kMaybeSpace) {
            // An optional space is dropped at the start, after a space and after another optional
            // one, so at most one stands between two characters.
            if (!out.empty() && out.back() != U' ' && out.back() != kMaybeSpace) out += c;
        } else {
            out += c;
        }
    }
    while (!out.empty() && (out.back() == U' ' || out.back() == kMaybeSpace)) out.pop_back();
    return out;
}

// Markers become ?, _ and * so that a failure message stays readable; a real character of the same
// look can't be told apart from them.
std::string shown(std::u32string_view text) {
    std::string out;
    for (char32_t c : text)
        append_utf8(out, c == kAnyCharacter ? U'?' : c == kMaybeSpace ? U'_' : c == kAnyText ? U'*' : c);
    return out;
}

std::string run_reader(const char* program, const Bytes& file) {
    require_programs({program});
    TempDir dir;
    const std::string path = dir.file("file.wpd");
    write_file(path, file);
    RunOptions options;
    options.program = program;
    const RunResult run = run_program({path}, options);
    // The failure is recorded without leaving the function, so the caller still gets whatever was
    // printed.
    if (run.exit_status != 0) ADD_FAILURE() << program << " failed (" << run.exit_status << "): " << run.err;
    return run.out;
}

}  // namespace

std::span<const KeptPair> kept_pairs(WpVersion version) {
    return version == WpVersion::Wp51 ? std::span<const KeptPair>(kWp51Kept)
                                      : std::span<const KeptPair>(kWp51Kept).first(kSet1Kept);
}

std::string wpd2text_of(const Bytes& file) { return run_reader("wpd2text", file); }
std::string wpd2html_of(const Bytes& file) { return run_reader("wpd2html", file); }

std::u32string meant_text(const Document& document, WpVersion version) {
    std::u32string out;
    document.elements.for_each_piece(0, [&](std::size_t index, ByteView plain, const Element* element) {
        if (element) {
            add_element(out, version, *element);
        } else {
            // A plain piece comes without an element, so each of its positions is looked up by
            // index and goes through the same rules as the others.
            for (std::size_t i = 0; i < plain.size(); ++i) add_element(out, version, document.elements[index + i]);
        }
        return true;
    });
    // The reader puts the text of notes after the body.
    if (out.find(kAnyText) != std::u32string::npos) out += kAnyText;
    return out;
}

std::set<std::string> wpd2html_bold_words(const std::string& html) {
    std::set<std::string> words;
    const std::string opening = "<span class=\"";
    for (std::size_t at = html.find(opening); at != std::string::npos; at = html.find(opening, at + 1)) {
        const std::size_t name_end = html.find('"', at + opening.size());
        const std::size_t text_end = html.find("</span>", name_end);
        if (name_end == std::string::npos || text_end == std::string::npos) break;
        const std::string name = html.substr(at + opening.size(), name_end - at - opening.size());
        // The " {" after the name keeps span1 from finding the rule of span12.
        const std::size_t rule = html.find("." + name + " {");
        if (rule == std::string::npos) continue;
        const std::string style = html.substr(rule, html.find('}', rule) - rule);
        if (style.find("font-weight: bold") == std::string::npos) continue;
        // Skips the closing quote and the ">" after it, which relies on class being the last
        // attribute of the tag.
        std::istringstream text(html.substr(name_end + 2, text_end - name_end - 2));
        for (std::string word; text >> word;) words.insert(word);
    }
    return words;
}

::testing::AssertionResult reads_as(std::string_view reader_text, std::u32string_view meant) {
    auto decoded = utf8_to_scalars(reader_text);
    if (!decoded) return ::testing::AssertionFailure() << "the reader's text is not UTF-8";
    const std::u32string read = fold(*decoded);
    const std::u32string want = fold(meant);
    std::size_t r = 0;
    std::size_t w = 0;
    while (w < want.size()) {
        const char32_t c = want[w];
        if (c == kAnyText) {
            // Any text up to the next few characters meant.
            ++w;
            while (w < want.size() && want[w] == U' ') ++w;
            std::size_t end = w;
            while (end < want.size() && end - w < 8 && want[end] < kAnyCharacter) ++end;
            if (end == w) {
                // With nothing left to match, the rest of the reader's text is accepted. With
                // another marker next, the position stays and that marker decides.
                r = w == want.size() ? read.size() : r;
                continue;
            }
            const std::size_t found = read.find(want.substr(w, end - w), r);
            if (found == std::u32string::npos) break;
            // Only the reader's position moves, to the first match; the anchor itself is then
            // compared by the next rounds. For "*End" against "foo End", r becomes 4.
            r = found;
            continue;
        }
        if (c == kAnyCharacter || c == kMaybeSpace) {
            // One or two characters of the reader, or none.
            const char32_t next = w + 1 < want.size() ? want[w + 1] : 0;
            // Stops before the next meant character, so "?b" against "xyb" takes x and y and
            // leaves b. An unknown character never takes a space, and an optional space takes
            // nothing else.
            for (int taken = 0; taken < 2 && r < read.size() && read[r] != next &&
                                (c == kAnyCharacter ? read[r] != U' ' : read[r] == U' ');
                 ++taken)
                ++r;
            ++w;
            continue;
        }
        if (r >= read.size() || read[r] != c) break;
        ++r;
        ++w;
    }
    // Both texts must be used up: extra text at the end of the reader's output is a difference
    // too.
    if (w == want.size() && r == read.size()) return ::testing::AssertionSuccess();
    const auto around = [](std::u32string_view text, std::size_t at) {
        // Shows 60 characters from up to 30 before the parting point. Neither position passes the
        // end of its text, so substr can't throw.
        const std::size_t from = at > 30 ? at - 30 : 0;
        return shown(text.substr(from, 60));
    };
    return ::testing::AssertionFailure() << "the reader parts from the meant text at character " << w
                                         << "\n  meant: \"" << around(want, w) << "\"\n  read:  \""
                                         << around(read, r) << "\"";
}

}  // namespace vt::test
