/*
 * Chooses how image bytes travel and tracks what the terminal has yet to answer. A transport
 * starts at Direct; the probe's queries go out, and each OK fed to handle_kitty_reply may raise
 * the medium that later transmissions use. Payloads sent by name wait in the pending map under
 * their image id until a reply, a replacement, expiry or destruction removes them. The caller
 * therefore has to pass in replies and call expire_kitty_payloads from time to time.
 */
#include "terminal/image_transport/kitty_transport.hpp"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fmt/format.h>

#include "terminal/image_transport/kitty_answered.hpp"

namespace vt {

namespace {

// The position sets the query id: shared memory gets 1464729600, the temporary file 1464729601,
// the file 1464729602. It does not decide which medium wins; handle_kitty_reply does.
constexpr std::array<KittyMedium, 3> kProbeOrder = {KittyMedium::SharedMemory, KittyMedium::TempFile,
                                                    KittyMedium::File};
// Three bytes make the one 24-bit pixel that kitty_medium_query announces with f=24,s=1,v=1.
constexpr std::array<std::uint8_t, 3> kProbePixel = {0, 0, 0};

bool inline_only() {
    const char* value = std::getenv(std::string(kKittyInlineOnlyVariable).c_str());
    return value != nullptr && std::strcmp(value, "inline") == 0;
}

bool is_image_id(std::uint32_t id) { return id >= kKittyImageIdFirst && id <= kKittyImageIdLast; }

// Stores a payload as pending, dropping (and so removing) one already there.
void keep_pending(KittyTransport& transport, std::uint32_t id, KittyPayload payload, KittyInstant now, bool probe) {
    transport.pending.insert_or_assign(id, PendingKittyPayload{now + kKittyPayloadLifetime, std::move(payload), probe});
}

void clear(KittyTransport& transport) {
    // The payloads must go before the folder, because rmdir refuses a folder that still holds
    // files.
    transport.pending.clear();
    if (transport.temp_dir) ::rmdir(transport.temp_dir->c_str());
    transport.temp_dir.reset();
}

}  // namespace

std::string_view kitty_reply_kind_name(KittyReplyKind kind) {
    const auto at = static_cast<std::size_t>(kind);
    return at < kKittyReplyKindNames.size() ? kKittyReplyKindNames[at].name : std::string_view{};
}

KittyTransport::~KittyTransport() { clear(*this); }

// The exchanges leave the source with an empty map and no folder, so its destructor has nothing to
// remove.
KittyTransport::KittyTransport(KittyTransport&& other) noexcept
    : pending(std::exchange(other.pending, {})),
      last_error(std::exchange(other.last_error, std::nullopt)),
      temp_dir(std::exchange(other.temp_dir, std::nullopt)),
      medium(other.medium),
      probed(other.probed),
      reference_failed(other.reference_failed) {}

KittyTransport& KittyTransport::operator=(KittyTransport&& other) noexcept {
    if (this != &other) {
        // What this transport already holds is removed before its members are overwritten and the
        // names are lost.
        clear(*this);
        pending = std::exchange(other.pending, {});
        last_error = std::exchange(other.last_error, std::nullopt);
        temp_dir = std::exchange(other.temp_dir, std::nullopt);
        medium = other.medium;
        probed = other.probed;
        reference_failed = other.reference_failed;
    }
    return *this;
}

IoResult<KittyPayload> prepare_kitty_payload(KittyTransport& transport, KittyMedium medium, ByteView bytes) {
    const std::uint64_t token = kitty_payload_token();
    if (medium == KittyMedium::SharedMemory) return write_kitty_shared_memory(token, bytes);
    if (medium == KittyMedium::Direct)
        return std::unexpected(IoError::invalid_input("direct transmission has no payload"));
    if (!transport.temp_dir) {
        // The first file's token names the folder as well: with token 42 the folder ends in "-42"
        // and holds "42.png".
        auto folder = create_kitty_folder(token);
        if (!folder) return std::unexpected(std::move(folder.error()));
        transport.temp_dir = std::move(*folder);
    }
    return write_kitty_file(*transport.temp_dir, token, medium, bytes);
}

std::string probe_kitty_media(KittyTransport& transport, KittyInstant now) {
    if (transport.probed) return {};
    // Set before the environment check, so the inline setting uses up the one probe too.
    transport.probed = true;
    if (inline_only()) return {};
    std::string queries;
    for (std::size_t position = 0; position < kProbeOrder.size(); ++position) {
        const KittyMedium medium = kProbeOrder[position];
        auto payload = prepare_kitty_payload(transport, medium, kProbePixel);
        if (!payload) continue;
        const auto id = static_cast<std::uint32_t>(kKittyMediumProbeId + position);
        queries += kitty_medium_query(id, medium, payload->reference());
        // The query is built first, since the move takes the reference out of the payload.
        keep_pending(transport, id, std::move(*payload), now, true);
    }
    return queries;
}

KittyReplyOutcome handle_kitty_reply(KittyTransport& transport, const KittyReply& reply) {
    std::optional<PendingKittyPayload> taken;
    if (auto found = transport.pending.find(reply.image_id); found != transport.pending.end()) {
        // Taking the payload out of the map ties it to this call: it is removed on every return
        // below, whether the reply is an OK or an error.
        taken.emplace(std::move(found->second));
        transport.pending.erase(found);
    }
    // Reads reply.message unchecked, so call it only where a message is known to be present.
    const auto fail = [&](KittyReplyKind kind) {
        transport.last_error = fmt::format("Kitty image {}: {}", reply.image_id, *reply.message);
        return KittyReplyOutcome{kind, reply.image_id};
    };
    if (taken && taken->probe) {
        if (!reply.message && !transport.reference_failed) {
            // Replies may come in any order, so the highest enum value wins: an OK for File and
            // then SharedMemory ends at SharedMemory, and a later one for TempFile changes
            // nothing.
            transport.medium = std::max(transport.medium, taken->payload.medium());
        }
        return {};
    }
    if (taken) {
        if (!reply.message) return {};
        transport.reference_failed = true;
        transport.medium = KittyMedium::Direct;
        return fail(KittyReplyKind::ReferenceFailed);
    }
    // Ids outside the editor's image range are ignored, among them probe ids whose payload is no
    // longer pending.
    if (reply.message && is_image_id(reply.image_id)) return fail(KittyReplyKind::ImageFailed);
    return {};
}

void expire_kitty_payloads(KittyTransport& transport, KittyInstant now) {
    // Erasing an entry destroys its payload and so removes the file or object. One stored at
    // second 100 goes once now reaches 130.
    std::erase_if(transport.pending, [now](const auto& entry) { return entry.second.deadline <= now; });
}

namespace {

// By reference when the medium allows and the payload can be written, else
// directly, answered OK as well when asked.
std::string transmit(KittyTransport& transport, ByteView png, const KittyPlacement& placement, KittyInstant now,
                     bool answered) {
    if (transport.medium != KittyMedium::Direct) {
        // A failed write leaves the medium as it is, so the next image tries by reference again.
        if (auto payload = prepare_kitty_payload(transport, transport.medium, png)) {
            std::string command = kitty_transmit_by_reference(*payload, placement);
            keep_pending(transport, placement.image_id, std::move(*payload), now, false);
            return command;
        }
    }
    // The answered flag matters only here, because the form by reference always asks for the OK.
    return answered ? kitty_transmit_direct_answered(png, placement) : kitty_transmit_direct(png, placement);
}

}  // namespace

std::string kitty_transmit(KittyTransport& transport, ByteView png, const KittyPlacement& placement, KittyInstant now) {
    return transmit(transport, png, placement, now, false);
}

std::string kitty_transmit_answered(KittyTransport& transport, ByteView png, const KittyPlacement& placement,
                                    KittyInstant now) {
    return transmit(transport, png, placement, now, true);
}

}  // namespace vt
