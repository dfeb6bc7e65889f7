/*
 * Checks an output stream against a list of permitted sequences and describes whatever falls
 * outside it. Checker::check walks the bytes as text and controls and hands each ESC to escape,
 * which finds the end of the sequence and passes its body to the test for its kind: allowed_csi,
 * osc, apc or dcs. A tmux passthrough is unwrapped and checked again by a nested Checker. Problems
 * are collected with their offsets and the walk goes on, so one call reports them all.
 */
#include "editor/harness/output_checker.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

#include "base/utf8.hpp"
#include "editor/harness/control_strings.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt::test {

namespace {

// Empty text is not a number; the checks for missing parameters depend on this.
bool digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Gives at least one part, since empty text yields one empty part, so callers may read parts[0]
// without a test. "a;" yields "a" and an empty part.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(separator, start);
        out.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return out;
        start = at + 1;
    }
}

bool all_digits(std::string_view text, char separator) {
    const auto parts = split(text, separator);
    return std::all_of(parts.begin(), parts.end(), [](std::string_view part) { return digits(part); });
}

bool one_of(std::string_view text, std::initializer_list<std::string_view> choices) {
    return std::find(choices.begin(), choices.end(), text) != choices.end();
}

// Accepts "38;2;10;20;30" and "48;5;17", that is, a foreground or background with three components
// or one index. The size of the numbers is not checked.
bool colour(std::string_view params) {
    const auto parts = split(params, ';');
    if (parts.empty() || (parts[0] != "38" && parts[0] != "48") || !all_digits(params, ';')) return false;
    return (parts.size() == 5 && parts[1] == "2") || (parts.size() == 3 && parts[1] == "5");
}

// The editor's CSI sequences, without ESC [.
bool allowed_csi(std::string_view body) {
    // The body includes its final byte, so it is never empty and back() is valid.
    const char final = body.back();
    const std::string_view params = body.substr(0, body.size() - 1);
    switch (final) {
        // Either no parameters or at least two: "5;10" passes, "5" alone does not.
        case 'H': return params.empty() || (params.find(';') != std::string_view::npos && all_digits(params, ';'));
        case 'm':
            // The parameter text is compared whole, so attributes must be sent one per sequence:
            // "1" and "3" pass, "1;3" does not.
            return one_of(params, {"0", "1", "3", "4", "4:2", "9", "22", "23", "24", "29", "73", "74", "75", ">4;1",
                                   ">4"}) ||
                   colour(params);
        case 'K':
        case 'J': return params == "2";
        case 'X': return digits(params);
        case 'h':
        case 'l':
            // One private mode per sequence; "?25" passes, "?25;7" does not.
            return params.starts_with('?') &&
                   one_of(params.substr(1), {"1049", "7", "2004", "1003", "1005", "1015", "1016", "1002", "1006",
                                             "1000", "25", "5522", "80"});
        // The sixel display mode saved and restored around a sixel image.
        case 's':
        case 'r': return params == "?80";
        case 't': return params == "16" || params == "14";
        case 'c': return params.empty();
        case 'n': return params == "?6";
        case 'u': return params == ">1" || params == "<1" || params == "?";
        case 'p': return params == "?5522$";
        default: return false;
    }
}

// "k=v" fields joined by `separator`, each key one lower-case letter and
// each value made of the allowed characters.
bool fields(std::string_view text, char separator, bool digits_only) {
    for (std::string_view field : split(text, separator)) {
        // Three characters are the least a field can have, so the value is not empty. An empty
        // field fails too, which rules out empty text and a trailing separator.
        if (field.size() < 3 || field[1] != '=' || std::isalpha(static_cast<unsigned char>(field[0])) == 0)
            return false;
        const std::string_view value = field.substr(2);
        if (digits_only ? !digits(value) : !std::all_of(value.begin(), value.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) != 0;
            })) {
            return false;
        }
    }
    return true;
}

// The metadata of an object frame: "key=value" fields joined by ':', each
// key lower-case letters, each value letters, digits and "-+/=".
bool frame_fields(std::string_view text) {
    for (std::string_view field : split(text, ':')) {
        // The first "=" splits the field, so a value may contain more of them, as base64 padding
        // does: "mime=dGV4dA==" has the key "mime". An empty value passes, an empty key does not.
        const std::size_t equals = field.find('=');
        if (equals == 0 || equals == std::string_view::npos) return false;
        const std::string_view key = field.substr(0, equals);
        const std::string_view value = field.substr(equals + 1);
        if (!std::all_of(key.begin(), key.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return false;
        if (!std::all_of(value.begin(), value.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '-' || c == '+' || c == '/' || c == '=';
            })) {
            return false;
        }
    }
    return true;
}

// Tests the characters only, not the length or where the padding stands; empty text passes.
bool base64(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '/' || c == '=';
    });
}

struct Checker {
    std::vector<std::string> problems;
    // Added to reported offsets, so that a nested checker can report places in the outer stream.
    std::size_t base = 0;

    void problem(std::size_t at, std::string what) { problems.push_back(fmt::format("at {}: {}", base + at, what)); }

    // Text of a sized-text sequence or payload: printable only.
    static bool printable(std::string_view text) {
        // Walks by decoded character, not by byte, because the bytes 0x80 to 0x9F are normal
        // inside a multi-byte character while the characters U+0080 to U+009F are controls.
        std::size_t i = 0;
        while (i < text.size()) {
            const auto decoded = decode_utf8_at(text, i);
            if (!decoded) return false;
            const char32_t c = decoded->scalar;
            if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;
            i += decoded->length;
        }
        return true;
    }

    // The end of a string sequence (OSC, APC, DCS) starting at `at`: one
    // past its ST or (for OSC) BEL; npos when unterminated.
    static std::size_t string_end(std::string_view s, std::size_t from, bool bel) {
        // Only OSC may end in BEL, so for the other kinds the caller passes `bel` as false and a
        // BEL counts as content.
        for (std::size_t i = from; i < s.size(); ++i) {
            if (bel && s[i] == '\a') return i + 1;
            if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '\\') return i + 2;
        }
        return std::string_view::npos;
    }

    void osc(std::size_t at, std::string_view body) {
        if (body.starts_with("66;")) {
            // In "66;s=2;Hi" the search from 3 finds the semicolon at 6, leaving "s=2" as keys and
            // "Hi" as text. Later semicolons belong to the text.
            const std::size_t semicolon = body.find(';', 3);
            const std::string_view keys = body.substr(3, semicolon - 3);
            if (semicolon == std::string_view::npos || !fields(keys, ':', true)) {
                problem(at, "malformed OSC 66");
            } else if (!printable(body.substr(semicolon + 1))) {
                problem(at, "control inside OSC 66 text");
            }
            return;
        }
        if (body == "72;t=q:i=22100" || body == "72;t=A") return;
        // Either a query or base64 data; empty data passes as well.
        if (body.starts_with("52;c;") && (body.substr(5) == "?" || base64(body.substr(5)))) return;
        if (body.starts_with("5522;")) {
            // Metadata with an optional base64 payload. A body that fails here falls through to
            // the report at the end.
            const auto parts = split(body.substr(5), ';');
            if (parts.size() <= 2 && frame_fields(parts[0]) && (parts.size() == 1 || base64(parts[1]))) return;
        }
        if (body.starts_with("72;")) {
            // The drag-and-drop answers: metadata, then MIME types or nothing.
            const auto parts = split(body.substr(3), ';');
            if (parts.size() <= 2 && frame_fields(parts[0]) && (parts.size() == 1 || printable(parts[1]))) return;
        }
        // Cut to 12 characters so that a long payload does not fill the message.
        problem(at, fmt::format("unexpected OSC {}", body.substr(0, 12)));
    }

    void apc(std::size_t at, std::string_view body) {
        // Drops the leading letter before splitting. The size test is needed because substr(1) on
        // an empty body would throw.
        const auto parts = split(body.size() > 1 ? body.substr(1) : std::string_view(), ';');
        if (!body.starts_with('G') || parts.size() > 2 || !fields(parts[0], ',', false) ||
            (parts.size() == 2 && !base64(parts[1]))) {
            problem(at, "unexpected APC");
        }
    }

    void dcs(std::size_t at, std::string_view whole) {
        if (whole.starts_with("\x1bPtmux;")) {
            Checker inner;
            // The nested offsets count from the start of the unwrapped text and are added to the
            // position of the passthrough, so they point near the place in the outer stream, not
            // exactly at it.
            inner.base = base + at;
            inner.check(tmux_unwrap(whole));
            problems.insert(problems.end(), inner.problems.begin(), inner.problems.end());
            return;
        }
        // A sixel image: parameters, q, then sixel data.
        const std::string_view body = whole.substr(2, whole.size() - 4);
        // The first q ends the parameters, which may hold only digits and semicolons or be absent.
        // Everything from it on must be printable ASCII.
        const std::size_t q = body.find('q');
        const bool sixel = q != std::string_view::npos &&
                           std::all_of(body.begin(), body.begin() + static_cast<std::ptrdiff_t>(q),
                                       [](char c) { return (c >= '0' && c <= '9') || c == ';'; }) &&
                           std::all_of(body.begin() + static_cast<std::ptrdiff_t>(q), body.end(),
                                       [](char c) { return c >= 0x20 && c <= 0x7e; });
        if (!sixel) problem(at, "unexpected DCS");
    }

    // Each branch moves forward by at least one byte, so damaged input cannot stall the loop. Line
    // feeds and carriage returns count as stray controls too, as do tabs.
    void check(std::string_view s) {
        std::size_t i = 0;
        while (i < s.size()) {
            const auto byte = static_cast<unsigned char>(s[i]);
            if (byte == 0x1b) {
                i = escape(s, i);
                continue;
            }
            if (byte < 0x20 || byte == 0x7f) {
                problem(i, fmt::format("stray control {:#04x}", byte));
                ++i;
                continue;
            }
            const auto decoded = decode_utf8_at(s, i);
            if (!decoded) {
                problem(i, "not UTF-8");
                ++i;
                continue;
            }
            // Such a character is valid UTF-8, for example C2 9B for U+009B, so the byte test
            // above does not see it. A bare 9B byte is reported as not UTF-8 instead.
            if (decoded->scalar >= 0x80 && decoded->scalar <= 0x9f) problem(i, "C1 control");
            i += decoded->length;
        }
    }

    // Checks the sequence starting at `i` and returns the index at which check should continue.
    std::size_t escape(std::string_view s, std::size_t i) {
        if (i + 1 >= s.size()) {
            problem(i, "lone ESC at the end");
            return s.size();
        }
        const char kind = s[i + 1];
        if (kind == '7' || kind == '8') return i + 2;
        if (kind == '[') {
            std::size_t j = i + 2;
            while (j < s.size() && static_cast<unsigned char>(s[j]) >= 0x20 && static_cast<unsigned char>(s[j]) <= 0x3f)
                ++j;
            while (j < s.size() && static_cast<unsigned char>(s[j]) >= 0x20 && static_cast<unsigned char>(s[j]) <= 0x2f)
                ++j;
            if (j >= s.size() || static_cast<unsigned char>(s[j]) < 0x40 || static_cast<unsigned char>(s[j]) > 0x7e) {
                problem(i, "malformed CSI");
                // The offending byte is not consumed, so check looks at it next; an ESC that
                // interrupts a sequence is then read as the start of a new one.
                return j;
            }
            if (!allowed_csi(s.substr(i + 2, j + 1 - (i + 2)))) {
                problem(i, fmt::format("unexpected CSI {}", s.substr(i + 2, j + 1 - (i + 2))));
            }
            return j + 1;
        }
        if (kind == ']' || kind == '_' || kind == 'P') {
            // The content starts after the two-byte introducer. Without a terminator the rest of
            // the stream belongs to the string, so nothing after it can be checked.
            const std::size_t end = string_end(s, i + 2, kind == ']');
            if (end == std::string_view::npos) {
                problem(i, "unterminated string sequence");
                return s.size();
            }
            const bool bel = s[end - 1] == '\a';
            // Cuts off the terminator, one byte for BEL and two for ESC \.
            const std::string_view body = s.substr(i + 2, end - (i + 2) - (bel ? 1 : 2));
            if (kind == ']') osc(i, body);
            if (kind == '_') apc(i, body);
            if (kind == 'P') {
                // A passthrough string holds doubled ESCs: find its real end.
                const std::size_t real_end = dcs_end(s, i);
                dcs(i, s.substr(i, real_end - i));
                return real_end;
            }
            return end;
        }
        problem(i, fmt::format("unexpected escape {:#04x}", static_cast<unsigned char>(kind)));
        return i + 2;
    }
};

}  // namespace

// An empty result means that nothing was objected to. The stream must be complete, because a
// sequence cut off at its end counts as a problem.
std::vector<std::string> output_problems(std::string_view stream) {
    Checker checker;
    checker.check(stream);
    return checker.problems;
}

}  // namespace vt::test
