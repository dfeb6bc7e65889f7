// Fuzz target: what Aspell writes back. The first byte sets how many lines
// an exchange waits for, whether every line counts, and the sizes of the
// reads the rest arrives in; the rest is cut into lines as an exchange does
// and the lines are read as per-word results. The same bytes also go
// through the word check and the display mapping of Aspell's messages.
//
// Checks: lines hold no line feed, end in no carriage return and are UTF-8;
// the count never passes what was asked; bytes are neither lost nor made
// up; results come one per word, with at most eight suggestions of 1 to 256
// bytes of UTF-8 without control characters or ", "; an accepted word is
// 1 to 256 bytes with none of the bytes that steer Aspell.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/utf8.hpp"
#include "export/spelling/aspell_replies.hpp"
#include "export/spelling/aspell_word.hpp"
#include "export/spelling/spell_error.hpp"

#include "../fuzz_check.hpp"

namespace {

using namespace vt;

using fuzz::check;

bool has_control(std::string_view text) {
    const auto scalars = utf8_to_scalars(text);
    if (!scalars) return true;
    return std::ranges::any_of(*scalars, is_control_char);
}

void check_lines(std::string_view input) {
    if (input.empty()) return;
    const auto control = static_cast<std::uint8_t>(input.front());
    const std::string_view bytes = input.substr(1);
    const std::size_t expected = std::size_t{control} % 16;
    const bool every_line = (control & 0x10) != 0;
    const std::size_t read_size = 1 + std::size_t{control} / 32 * 37;

    std::string pending;
    ReplyLines got;
    std::size_t fed = 0;
    bool complete = false;
    while (!complete) {
        const std::size_t piece = std::min(read_size, bytes.size() - fed);
        pending.append(bytes.substr(fed, piece));
        fed += piece;
        const std::size_t lines_before = got.lines.size();
        auto taken = take_reply_lines(pending, expected, every_line, got);
        if (!taken) {
            check(taken.error().kind == SpellErrorKind::InvalidUtf8, "line error other than invalid UTF-8");
            return;
        }
        complete = *taken;
        check(got.counted <= expected, "counted past what was asked");
        check(complete == (got.counted == expected), "completion differs from the count");
        for (std::size_t i = lines_before; i < got.lines.size(); ++i) {
            const std::string& line = got.lines[i];
            check(line.find('\n') == std::string::npos, "line feed inside a line");
            check(line.empty() || line.back() != '\r', "carriage return left at a line end");
            check(is_valid_utf8(line), "line not UTF-8");
        }
        if (fed == bytes.size()) break;
    }
    // Every byte fed is in a line, a removed line end, or still pending.
    std::size_t in_lines = 0;
    for (const std::string& line : got.lines) in_lines += line.size() + 1;
    check(in_lines + pending.size() <= fed, "bytes made up");
    check(got.lines.empty() || bytes.substr(0, fed).starts_with(std::string_view(got.lines.front())),
          "first line is not where the bytes began");

    const std::size_t words = every_line ? got.counted : expected;
    auto results = parse_aspell_replies(got.lines, words);
    if (!results) return;
    check(results->size() == words, "result count differs");
    for (const AspellWordResult& result : *results) {
        if (!result) continue;
        check(result->size() <= kMaxAspellSuggestions, "more than eight suggestions");
        for (const std::string& suggestion : *result) {
            check(!suggestion.empty() && suggestion.size() <= kMaxAspellSuggestionBytes, "suggestion size");
            check(!has_control(suggestion), "control character or bad UTF-8 in a suggestion");
            check(suggestion.find(", ") == std::string::npos, "separator inside a suggestion");
        }
    }
}

void check_word(std::string_view word) {
    if (!validate_aspell_word(word)) return;
    check(!word.empty() && word.size() <= kMaxAspellWordBytes, "word size");
    check(!has_control(word), "control character or bad UTF-8 in a word");
    check(word.find_first_of("^*#&@+-~!%\n\r ") == std::string_view::npos, "a steering byte in a word");
}

void check_message(std::string_view bytes) {
    const std::string shown = sanitize_control_chars(bytes, kAspellMessageChars);
    check(is_valid_utf8(shown) && !has_control(shown), "message not displayable");
    check(utf8_scalar_count(shown) <= kAspellMessageChars, "message longer than its limit");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    check_lines(input);
    check_word(input);
    check_message(input);
    return 0;
}
