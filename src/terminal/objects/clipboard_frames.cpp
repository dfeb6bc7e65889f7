// The clipboard read: the terminal's OK, the list of types (one DATA frame
// each, DONE at the end), then the data request for the chosen type and its
// OK, DATA chunks and DONE.
#include <array>
#include <span>

#include "base/utf8.hpp"
#include "terminal/objects/base64.hpp"
#include "terminal/objects/mime_lists.hpp"
#include "terminal/objects/transfer_frames.hpp"

namespace vt {

namespace {

// The types the editor takes from the clipboard: in the Normal mode
// pictures and text, in every other mode text alone.
constexpr std::array<std::string_view, 4> kNormalModeTypes = {"image/png", "image/jpeg", "text/plain",
                                                              "text/plain;charset=utf-8"};
constexpr std::array<std::string_view, 2> kTextTypes = {"text/plain", "text/plain;charset=utf-8"};

// The base64 of "Paste event", the name sent with a paste permission token.
constexpr std::string_view kPasteEventName = "UGFzdGUgZXZlbnQ=";

// The view borrows the frame's bytes and must not outlive them.
std::string_view payload_text(const FrameContent& frame) {
    return std::string_view(reinterpret_cast<const char*>(frame.payload.data()), frame.payload.size());
}

std::unexpected<TransferErrorKind> fail(TransferErrorKind kind) { return std::unexpected(kind); }

// Runs once for the list and once for the data, because request_data clears ok_seen between them.
// A second OK within one phase is an error.
FrameResult take_ok(ClipboardRead& read, const FrameContent& frame) {
    if (read.ok_seen) return fail(TransferErrorKind::UnexpectedClipboardResponse);
    read.ok_seen = true;
    read.paste_token = metadata_text(frame.metadata, "pw");
    read.primary = metadata_text(frame.metadata, "loc") == "primary";
    return TransferStep{};
}

// DATA has two meanings, told apart by read.listing: in the list a frame only names a type and
// must have no payload, and later it carries a chunk of the chosen type.
FrameResult take_data(ClipboardRead& read, const FrameContent& frame) {
    if (!read.ok_seen) return fail(TransferErrorKind::UnexpectedClipboardResponse);
    // The type name itself arrives as base64, so it is decoded and checked as UTF-8 before it is
    // compared or stored.
    const auto type_bytes = base64_decode(metadata_text(frame.metadata, "mime"));
    if (!type_bytes || !is_valid_utf8(*type_bytes)) return fail(TransferErrorKind::InvalidClipboardMimeType);
    std::string type(type_bytes->begin(), type_bytes->end());
    if (read.listing) {
        if (!frame.payload.empty() || type.size() > kListedTypeMaxBytes ||
            read.offered_types.size() >= kListedTypesMax) {
            return fail(TransferErrorKind::InvalidMimeListing);
        }
        read.offered_types.push_back(std::move(type));
        return TransferStep{};
    }
    if (type != read.chosen_type) return fail(TransferErrorKind::UnexpectedClipboardDataType);
    // Each chunk is decoded on its own, so each must be complete base64 with its padding; a group
    // of four characters cannot run on into the next frame.
    const auto chunk = base64_decode(payload_text(frame));
    if (!chunk) return fail(TransferErrorKind::InvalidClipboardBase64);
    if (chunk->size() > kClipboardChunkLimit) return fail(TransferErrorKind::ClipboardFrameTooLarge);
    const bool text = read.chosen_type.starts_with("text/plain");
    const std::size_t limit = text ? kClipboardTextLimit : kTransferImageLimit;
    // Comparing with the room left avoids an overflowing sum. The subtraction cannot wrap, because
    // every earlier chunk passed the same test and the chosen type, and with it the limit, does
    // not change while data arrives.
    if (chunk->size() > limit - read.data.size()) {
        return fail(text ? TransferErrorKind::ClipboardTextTooLarge : TransferErrorKind::ClipboardImageTooLarge);
    }
    read.data.insert(read.data.end(), chunk->begin(), chunk->end());
    return TransferStep{};
}

// The end of the list: the data request for the first offered type the
// mode takes.
FrameResult request_data(ObjectTransfers& transfers, bool normal_mode) {
    ClipboardRead& read = *transfers.clipboard_read;
    const std::span<const std::string_view> supported = normal_mode
                                                            ? std::span<const std::string_view>(kNormalModeTypes)
                                                            : std::span<const std::string_view>(kTextTypes);
    const auto chosen = first_supported_mime(read.offered_types, supported);
    if (!chosen) return fail(TransferErrorKind::NoSupportedClipboardType);
    std::string id = next_request_id(transfers);
    std::string metadata = "type=read:id=" + id;
    if (read.primary) metadata += ":loc=primary";
    if (!read.paste_token.empty()) {
        // The token is decoded only as a check and is sent on as received. A ":" inside it, for
        // example, would otherwise split the metadata into other fields.
        if (!base64_decode(read.paste_token)) return fail(TransferErrorKind::InvalidPasteToken);
        metadata += ":pw=" + read.paste_token + ":name=" + std::string(kPasteEventName);
    }
    TransferStep step;
    // The payload is the type's name in base64, so "text/plain" is sent as "dGV4dC9wbGFpbg==".
    step.writes.push_back(object_frame_sequence(kClipboardFrameCode, metadata, base64_encode(*chosen)));
    // These four changes move the read to its data phase: frames must now carry the new id, and a
    // fresh OK has to come before any DATA.
    read.request_id = std::move(id);
    read.chosen_type = *chosen;
    read.listing = false;
    read.ok_seen = false;
    return step;
}

// DONE closes either phase. After the list it leads to the data request and the read stays open;
// after the data it delivers the result and ends the read.
FrameResult take_done(ObjectTransfers& transfers, bool normal_mode) {
    ClipboardRead& read = *transfers.clipboard_read;
    if (!read.ok_seen) return fail(TransferErrorKind::UnexpectedClipboardResponse);
    if (read.listing) return request_data(transfers, normal_mode);
    TransferStep step;
    // The type and data are moved out before the reset below, which destroys the object that read
    // refers to; read must not be used after that.
    step.outcome = TransferData{std::move(read.chosen_type), std::move(read.data)};
    transfers.clipboard_read.reset();
    transfers.deadline.reset();
    return step;
}

}  // namespace

FrameResult handle_clipboard_frame(ObjectTransfers& transfers, const FrameContent& frame, bool normal_mode,
                                   TransferInstant now) {
    // Frames that do not concern a read give an empty step, not an error.
    if (!transfers.clipboard_mode || metadata_text(frame.metadata, "type") != "read") return TransferStep{};
    const std::string_view id = metadata_text(frame.metadata, "id");
    const std::string_view status = metadata_text(frame.metadata, "status");
    bool started = false;
    if (!transfers.clipboard_read) {
        // The terminal's own paste: an OK that names no request.
        if (!id.empty() || status != "OK" || transfers.drop_offer) return TransferStep{};
        // Reached only with no drop under way. take_drag in turn refuses drops while a read
        // exists, so the two kinds of transfer do not overlap.
        transfers.clipboard_read = ClipboardRead{};
        started = true;
    }
    ClipboardRead& read = *transfers.clipboard_read;
    // Frames with another id are dropped silently, so a late frame from the list phase cannot
    // disturb the data phase. This stands before the deadline call so that such frames do not
    // touch the deadline.
    if (id != read.request_id) return TransferStep{};
    transfer_deadline(transfers, now);

    // Starting from an error means that a status matched by no branch below is reported as an
    // unexpected response.
    FrameResult result = fail(TransferErrorKind::UnexpectedClipboardResponse);
    if (status == "OK") {
        result = take_ok(read, frame);
    } else if (status == "DATA") {
        result = take_data(read, frame);
    } else if (status == "DONE") {
        result = take_done(transfers, normal_mode);
    } else if (status == "EPERM") {
        result = fail(TransferErrorKind::ClipboardReadDenied);
    } else if (status == "EBUSY") {
        result = fail(TransferErrorKind::ClipboardBusy);
    } else if (status == "ENOSYS") {
        result = fail(TransferErrorKind::ClipboardDataUnavailable);
    }
    // The flag is kept in a local variable because take_done may have destroyed the read by now.
    // It is true only for the OK that opened the read.
    if (result) result->started = started;
    return result;
}

}  // namespace vt
