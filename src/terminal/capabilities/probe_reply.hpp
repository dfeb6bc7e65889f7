// Answers to the start-up probes: the kitty graphics query for the probe's
// own image id, the kitty keyboard protocol's flags, and the primary device
// attributes.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace vt {

// The image id of the start-up kitty graphics query.
inline constexpr std::uint32_t kKittyProbeImageId = 1464860673;

enum class ProbeReplyKind : std::uint8_t {
    KittyQuery,        // supported: the terminal answered the query with "OK"
    DeviceAttributes,  // supported: the attribute list holds 4, sixel graphics
    KeyboardFlags,     // supported: always (the terminal knows the protocol)
};

inline constexpr std::array<std::string_view, 3> kProbeReplyKindNames{"KittyQuery", "DeviceAttributes",
                                                                      "KeyboardFlags"};

struct ProbeReply {
    ProbeReplyKind kind = ProbeReplyKind::KittyQuery;
    bool supported = false;
    friend bool operator==(const ProbeReply&, const ProbeReply&) = default;
};

// The kitty answer for kKittyProbeImageId, "\x1b[?" flags "u" (the keyboard
// flags in force), or "\x1b[?" list "c" (the first number, the terminal's
// class, is not looked at for 4).
std::optional<ProbeReply> parse_probe_reply(std::string_view sequence);

}  // namespace vt
