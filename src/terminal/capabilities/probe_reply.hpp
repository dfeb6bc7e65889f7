// Answers to the start-up graphics probe: the kitty graphics query for the
// probe's own image id, and the primary device attributes.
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
};

inline constexpr std::array<std::string_view, 2> kProbeReplyKindNames{"KittyQuery", "DeviceAttributes"};

struct ProbeReply {
    ProbeReplyKind kind = ProbeReplyKind::KittyQuery;
    bool supported = false;
    friend bool operator==(const ProbeReply&, const ProbeReply&) = default;
};

// The kitty answer for kKittyProbeImageId, or "\x1b[?" list "c" (the first
// number, the terminal's class, is not looked at for 4).
std::optional<ProbeReply> parse_probe_reply(std::string_view sequence);

}  // namespace vt
