// Object frames of the terminal's clipboard protocol (OSC 5522) and
// drag-and-drop protocol (OSC 72): "\x1b]" code ";" metadata [";" payload]
// and ST or BEL. The metadata is key=value fields separated by ":".
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "base/bytes.hpp"

namespace vt {

inline constexpr std::uint16_t kClipboardFrameCode = 5522;
inline constexpr std::uint16_t kDropFrameCode = 72;
inline constexpr std::size_t kFrameMetadataMaxBytes = 4096;
inline constexpr std::size_t kClipboardFramePayloadMaxBytes = 5464;  // base64 of 4096 bytes
inline constexpr std::size_t kDropFramePayloadMaxBytes = 4096;

using FrameMetadata = std::map<std::string, std::string, std::less<>>;

struct FrameContent {
    FrameMetadata metadata;
    Bytes payload;
    friend bool operator==(const FrameContent&, const FrameContent&) = default;
};

// The texts of a refused frame; the first failing check decides.
inline constexpr std::string_view kUnterminatedFrame = "Unterminated object frame";
inline constexpr std::string_view kOversizedFrame = "Oversized object frame";
inline constexpr std::string_view kInvalidFrameMetadata = "Invalid object metadata";
inline constexpr std::string_view kInvalidFrameField = "Invalid object metadata field";
inline constexpr std::string_view kInvalidOrDuplicateField = "Invalid or duplicate object metadata";

struct ObjectFrame {
    std::uint16_t code = 0;  // kClipboardFrameCode or kDropFrameCode
    // The map and payload, or why the frame was refused.
    std::variant<FrameContent, std::string> content;

    const FrameContent* frame() const { return std::get_if<FrameContent>(&content); }
    const std::string* error() const { return std::get_if<std::string>(&content); }

    friend bool operator==(const ObjectFrame&, const ObjectFrame&) = default;
};

// None when the string does not begin "\x1b]5522;" or "\x1b]72;"; otherwise
// the frame, or its code with the reason it was refused.
std::optional<ObjectFrame> parse_object_frame(std::string_view control_string);

// "\x1b]" code ";" metadata ";" payload "\x1b\\", the ";" written also for an
// empty payload. Nothing is checked.
std::string object_frame_sequence(std::uint16_t code, std::string_view metadata, std::string_view payload);

// A value of digits behind an optional "+" that fits in 32 bits; none for an
// absent key or any other value.
std::optional<std::uint32_t> metadata_u32(const FrameMetadata& metadata, std::string_view key);

}  // namespace vt
