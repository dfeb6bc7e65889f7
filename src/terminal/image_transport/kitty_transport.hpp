// The kitty image transport of one editor run: which medium carries image
// bytes (learned once by a probe, dropped to direct transmission for good
// when a reference fails), the payloads waiting for the terminal's reply,
// and the commands that transmit images. Everything here gives bytes for
// the caller to wrap for tmux and write; nothing is written to the terminal.
// Used by the main thread only.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "base/bytes.hpp"
#include "base/enum_table.hpp"
#include "base/io_error.hpp"
#include "terminal/capabilities/kitty_reply.hpp"
#include "terminal/image_transport/kitty_commands.hpp"
#include "terminal/image_transport/kitty_medium.hpp"
#include "terminal/image_transport/kitty_payload.hpp"

namespace vt {

using KittyClock = std::chrono::steady_clock;
using KittyInstant = KittyClock::time_point;

inline constexpr std::chrono::seconds kKittyPayloadLifetime{30};
// The ids of the editor's images, and of the three medium probes (the first
// plus the medium's place in the probe order).
inline constexpr std::uint32_t kKittyImageIdFirst = 1464926208;
inline constexpr std::uint32_t kKittyImageIdLast = 1465909247;
inline constexpr std::uint32_t kKittyMediumProbeId = 1464729600;
inline constexpr std::string_view kKittyInlineOnlyVariable = "RU51_KITTY_MEDIUM";

struct PendingKittyPayload {
    KittyInstant deadline;  // 30 seconds after the payload was written
    KittyPayload payload;
    bool probe = false;  // written by the medium probe, not for an image
};

struct KittyTransport {
    KittyTransport() = default;
    // Removes every pending payload, then the private folder if it is empty.
    ~KittyTransport();
    KittyTransport(KittyTransport&& other) noexcept;
    KittyTransport& operator=(KittyTransport&& other) noexcept;
    KittyTransport(const KittyTransport&) = delete;
    KittyTransport& operator=(const KittyTransport&) = delete;

    std::map<std::uint32_t, PendingKittyPayload> pending;  // at most one per image id
    std::optional<std::string> last_error;                 // "Kitty image {id}: {message}"
    std::optional<std::filesystem::path> temp_dir;         // the private folder, made on first need
    KittyMedium medium = KittyMedium::Direct;
    bool probed = false;
    bool reference_failed = false;  // from then on the medium stays Direct
};

enum class KittyReplyKind : std::uint8_t {
    Nothing,
    ImageFailed,      // an image sent directly was refused; last_error holds the text
    ReferenceFailed,  // an image sent by reference was refused; the medium is now Direct
};

struct KittyReplyKindName {
    KittyReplyKind kind;
    std::string_view name;
};
inline constexpr std::array<KittyReplyKindName, 3> kKittyReplyKindNames{{
    {KittyReplyKind::Nothing, "Nothing"},
    {KittyReplyKind::ImageFailed, "ImageFailed"},
    {KittyReplyKind::ReferenceFailed, "ReferenceFailed"},
}};
static_assert(rows_in_enum_order(kKittyReplyKindNames, &KittyReplyKindName::kind));

// The kind's name, for diagnostics and tests.
std::string_view kitty_reply_kind_name(KittyReplyKind kind);

struct KittyReplyOutcome {
    KittyReplyKind kind = KittyReplyKind::Nothing;
    std::uint32_t image_id = 0;
    friend bool operator==(const KittyReplyOutcome&, const KittyReplyOutcome&) = default;
};

// The medium probe, once per transport: a one-pixel payload and a query for
// shared memory, a temporary file and a file, in that order, each stored as
// pending; a medium whose payload cannot be written is left out. Empty on
// every later call, and when RU51_KITTY_MEDIUM is exactly "inline".
std::string probe_kitty_media(KittyTransport& transport, KittyInstant now);

// Takes the reply's pending payload (removed whatever the reply says): an
// OK for a probe raises the medium to the probed one unless a reference has
// failed; an error for an image sent by reference drops to Direct for good
// (ReferenceFailed); an error for an image id with nothing pending gives
// ImageFailed. Both failures set last_error.
KittyReplyOutcome handle_kitty_reply(KittyTransport& transport, const KittyReply& reply);

// Removes every pending payload whose deadline is at or before now.
void expire_kitty_payloads(KittyTransport& transport, KittyInstant now);

// The commands that transmit and show a PNG: by reference with the current
// medium when it is not Direct and its payload can be written (the payload
// then waits under the image id, replacing one already there), else
// directly. A payload that cannot be written is not reported.
std::string kitty_transmit(KittyTransport& transport, ByteView png, const KittyPlacement& placement, KittyInstant now);

// Writes a payload for a file or shared-memory medium; the private folder
// is made on first need and kept for the run.
IoResult<KittyPayload> prepare_kitty_payload(KittyTransport& transport, KittyMedium medium, ByteView bytes);

}  // namespace vt
