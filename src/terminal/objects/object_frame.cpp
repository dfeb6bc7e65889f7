/*
 * Takes clipboard and drop frames apart and writes them. parse_object_frame picks the code and
 * payload bound from the prefix, strips the terminator, splits metadata from payload and checks
 * sizes and UTF-8 before read_metadata builds the map. A check that fails after the prefix yields
 * a frame with the same code and a refusal text in place of the content.
 */
#include "terminal/objects/object_frame.hpp"

#include <fmt/format.h>

#include "base/ascii.hpp"
#include "base/decimal.hpp"
#include "base/utf8.hpp"

namespace vt {

static bool is_key_byte(char c) { return is_ascii_alphanumeric(c); }
// Bytes from 0x80 up fail whether char is signed (negative, below 0x20) or unsigned (above 0x7E),
// so non-ASCII values are refused even when they are valid UTF-8.
static bool is_value_byte(char c) { return c >= 0x20 && c <= 0x7E; }

// The fields of the metadata, or the text that refuses them.
static std::variant<FrameMetadata, std::string_view> read_metadata(std::string_view metadata) {
    FrameMetadata map;
    // One field per turn. Empty metadata or a trailing ":" leaves an empty field, which has no "="
    // and so refuses the frame.
    while (true) {
        const auto colon = metadata.find(':');
        const std::string_view field = metadata.substr(0, colon);
        // The first "=" divides the field: "a=b=c" is key "a" with value "b=c". An empty value is
        // accepted, an empty key is not.
        const auto equals = field.find('=');
        if (equals == std::string_view::npos) return kInvalidFrameField;
        const std::string_view key = field.substr(0, equals);
        const std::string_view value = field.substr(equals + 1);
        if (key.empty()) return kInvalidOrDuplicateField;
        for (char c : key) {
            if (!is_key_byte(c)) return kInvalidOrDuplicateField;
        }
        for (char c : value) {
            if (!is_value_byte(c)) return kInvalidOrDuplicateField;
        }
        // emplace keeps an existing key and reports false, so a repeated key refuses the whole
        // frame instead of overriding the earlier value.
        if (!map.emplace(std::string(key), std::string(value)).second) return kInvalidOrDuplicateField;
        if (colon == std::string_view::npos) return map;
        metadata.remove_prefix(colon + 1);
    }
}

std::optional<ObjectFrame> parse_object_frame(std::string_view control_string) {
    std::uint16_t code;
    std::size_t payload_limit;
    std::string_view rest;
    if (control_string.size() >= 7 && control_string.starts_with("\x1b]5522;")) {
        code = kClipboardFrameCode;
        payload_limit = kClipboardFramePayloadMaxBytes;
        rest = control_string.substr(7);
    } else if (control_string.size() >= 5 && control_string.starts_with("\x1b]72;")) {
        code = kDropFrameCode;
        payload_limit = kDropFramePayloadMaxBytes;
        rest = control_string.substr(5);
    } else {
        return std::nullopt;
    }
    auto refused = [code](std::string_view text) { return ObjectFrame{code, std::string(text)}; };

    std::string_view content;
    if (rest.size() >= 2 && rest.ends_with("\x1b\\")) {
        content = rest.substr(0, rest.size() - 2);
    } else if (rest.ends_with('\a')) {
        content = rest.substr(0, rest.size() - 1);
    } else {
        return refused(kUnterminatedFrame);
    }

    // Later semicolons stay in the payload. Without one, substr(0, npos) makes the whole content
    // metadata.
    const auto separator = content.find(';');
    const std::string_view metadata = content.substr(0, separator);
    const std::string_view payload =
        separator == std::string_view::npos ? std::string_view{} : content.substr(separator + 1);
    // The payload is measured as received, before any base64 decoding; a size equal to its bound
    // passes.
    if (metadata.size() > kFrameMetadataMaxBytes || payload.size() > payload_limit) return refused(kOversizedFrame);
    if (!is_valid_utf8(metadata)) return refused(kInvalidFrameMetadata);

    auto map = read_metadata(metadata);
    if (auto* text = std::get_if<std::string_view>(&map)) return refused(*text);
    return ObjectFrame{code,
                       FrameContent{std::move(std::get<FrameMetadata>(map)), Bytes(payload.begin(), payload.end())}};
}

std::string object_frame_sequence(std::uint16_t code, std::string_view metadata, std::string_view payload) {
    return fmt::format("\x1b]{};{};{}\x1b\\", code, metadata, payload);
}

std::optional<std::uint32_t> metadata_u32(const FrameMetadata& metadata, std::string_view key) {
    const auto found = metadata.find(key);
    if (found == metadata.end()) return std::nullopt;
    return parse_unsigned_decimal<std::uint32_t>(found->second);
}

}  // namespace vt
