/*
 * Builds the OSC 52 copy sequence and reads the terminal's reply. A reply passes through osc_body,
 * which removes the framing, then the "52;" and selector checks, base64 decoding, the size limit
 * and the UTF-8 check; the first failure decides the error.
 */
#include "terminal/objects/osc52.hpp"

#include "base/utf8.hpp"
#include "terminal/objects/base64.hpp"

namespace vt {

std::expected<std::string, Osc52Error> osc52_copy_sequence(bool primary, std::string_view text, std::size_t limit) {
    // Counts the raw text, not the longer base64 form that is written.
    if (text.size() > limit) return std::unexpected(Osc52Error::payload_too_large(text.size(), limit));
    std::string sequence = primary ? "\x1b]52;p;" : "\x1b]52;c;";
    sequence += base64_encode(text);
    sequence += "\x1b\\";
    return sequence;
}

// The string without "\x1b]" and its terminator; empty when it has none.
static std::string_view osc_body(std::string_view control_string) {
    // The lengths below cannot wrap: four bytes, "\x1b]" and ST, give a body of 4 - 4 = 0.
    if (control_string.size() <= 3) return {};
    if (control_string.ends_with("\x1b\\")) return control_string.substr(2, control_string.size() - 4);
    if (control_string.ends_with('\a')) return control_string.substr(2, control_string.size() - 3);
    return {};
}

std::expected<std::string, Osc52Error> parse_osc52_reply(std::string_view control_string, std::size_t limit) {
    const auto invalid = std::unexpected(Osc52Error::of(Osc52ErrorKind::InvalidResponse));
    if (!control_string.starts_with("\x1b]")) return invalid;
    const std::string_view body = osc_body(control_string);
    // "52" ";" selector ";" data. An empty selector is the one that was
    // asked for: tmux answers so from its own buffer.
    if (!body.starts_with("52;")) return invalid;
    std::string_view fields = body.substr(3);
    // Leaves the semicolon in place, so "c;QQ==" and ";QQ==" both reach the next check as ";QQ==".
    if (fields.size() >= 2 && (fields[0] == 'c' || fields[0] == 'p')) fields.remove_prefix(1);
    if (!fields.starts_with(';')) return invalid;
    auto decoded = base64_decode(fields.substr(1));
    if (!decoded) return std::unexpected(Osc52Error::of(Osc52ErrorKind::InvalidBase64));
    // "QQ==" counts as one byte here.
    if (decoded->size() > limit) return std::unexpected(Osc52Error::payload_too_large(decoded->size(), limit));
    if (!is_valid_utf8(*decoded)) return std::unexpected(Osc52Error::of(Osc52ErrorKind::InvalidUtf8));
    return std::string(decoded->begin(), decoded->end());
}

}  // namespace vt
