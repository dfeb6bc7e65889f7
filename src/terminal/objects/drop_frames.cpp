// Drag and drop: the query's answer, "m" frames while a drag moves over the
// window, the "M" drop accepted with a data request or refused, then "r"
// frames with base64 chunks until an empty one; a dropped URI list naming
// one file asks for that file's contents. A frame sequence that continues
// ("m" 1) is taken whole at its last frame, with its first frame's keys.
#include <fmt/format.h>

#include "base/utf8.hpp"
#include "terminal/objects/base64.hpp"
#include "terminal/objects/mime_lists.hpp"
#include "terminal/objects/transfer_frames.hpp"

namespace vt {

namespace {

// What the editor takes from a drop, in its order of preference.
constexpr std::string_view kDropTypes = "image/png image/jpeg text/uri-list";
constexpr std::string_view kDropAnnouncement = "\x1b]72;t=a:i=22100;image/png image/jpeg text/uri-list\x1b\\";
constexpr std::string_view kDragRefused = "\x1b]72;t=m:o=0:i=22100;\x1b\\";
constexpr std::string_view kDropComplete = "\x1b]72;t=r:o=1:i=22100;\x1b\\";
constexpr std::uint32_t kCellLimit = 65536;

std::string_view payload_text(const FrameContent& frame) {
    return std::string_view(reinterpret_cast<const char*>(frame.payload.data()), frame.payload.size());
}

std::unexpected<TransferErrorKind> fail(TransferErrorKind kind) { return std::unexpected(kind); }

// "m" (a drag over the window) and "M" (the drop).
FrameResult take_drag(ObjectTransfers& transfers, const FrameContent& frame, bool drop, bool normal_mode,
                      TransferInstant now) {
    if (!frame.payload.empty()) {
        if (!is_valid_utf8(frame.payload)) return fail(TransferErrorKind::InvalidDropMimeList);
        transfers.drop_types = payload_text(frame);
    }
    const auto found = find_supported_mime_word(kDropTypes, transfers.drop_types);
    const std::string_view operation = metadata_text(frame.metadata, "o");
    const bool copying = operation == "1" || operation == "3";
    const auto x = metadata_u32(frame.metadata, "x");
    const auto y = metadata_u32(frame.metadata, "y");
    const bool acceptable = normal_mode && copying && found && x && y && *x < kCellLimit && *y < kCellLimit &&
                            !transfers.clipboard_read && !transfers.drop_offer;
    TransferStep step;
    if (!drop) {
        step.writes.emplace_back(acceptable ? object_frame_sequence(kDropFrameCode, "t=m:o=1:i=22100", found->type)
                                            : std::string(kDragRefused));
        return step;
    }
    if (!acceptable || frame.payload.empty()) {
        step.writes.emplace_back(kDropRefusal);
        return step;
    }
    // The position fits: the offer holds fewer words than its bytes.
    const auto item = static_cast<std::uint32_t>(found->position + 1);
    transfers.drop_offer = DropOffer{found->type, {}, item, 0};
    step.writes.push_back(fmt::format("\x1b]72;t=r:x={}:i=22100;\x1b\\", item));
    step.drop_cell = DropCell{static_cast<std::uint16_t>(*x), static_cast<std::uint16_t>(*y)};
    step.started = true;
    transfer_deadline(transfers, now);
    return step;
}

// The end of a dropped URI list: the one file it names is asked for.
FrameResult request_dropped_file(DropOffer& offer) {
    if (!is_valid_utf8(offer.data)) return fail(TransferErrorKind::InvalidDroppedUriList);
    const std::string_view text(reinterpret_cast<const char*>(offer.data.data()), offer.data.size());
    const auto entries = parse_uri_list(text, 2);
    if (entries.size() != 1 || !entries[0].starts_with("file://")) return fail(TransferErrorKind::DropOneFile);
    offer.mime_type = "application/octet-stream";
    offer.data.clear();
    offer.sub_item = 1;
    TransferStep step;
    step.writes.push_back(fmt::format("\x1b]72;t=r:x={}:y=1:i=22100;\x1b\\", offer.item));
    return step;
}

// "r": a chunk of the accepted drop's data, or its end.
FrameResult take_data(ObjectTransfers& transfers, const FrameContent& frame, TransferInstant now) {
    if (!transfers.drop_offer) return TransferStep{};
    DropOffer& offer = *transfers.drop_offer;
    const auto item = metadata_u32(frame.metadata, "x");
    const auto sub_item = frame.metadata.contains("y") ? metadata_u32(frame.metadata, "y") : std::optional(0u);
    if (item != offer.item || sub_item != offer.sub_item) return TransferStep{};
    if (offer.sub_item != 0) {
        const auto link = metadata_u32(frame.metadata, "X");
        if (link && *link != 0) return fail(TransferErrorKind::DroppedDirectoryOrLink);
    }
    transfer_deadline(transfers, now);
    if (!frame.payload.empty()) {
        // Terminals may leave out the "=" fill.
        std::string chunk(payload_text(frame));
        chunk.append((4 - chunk.size() % 4) % 4, '=');
        const auto bytes = base64_decode(chunk);
        if (!bytes) return fail(TransferErrorKind::InvalidDroppedBase64);
        if (bytes->size() > kTransferImageLimit - offer.data.size()) {
            return fail(TransferErrorKind::DroppedImageTooLarge);
        }
        offer.data.insert(offer.data.end(), bytes->begin(), bytes->end());
        return TransferStep{};
    }
    if (offer.mime_type == "text/uri-list" && offer.sub_item == 0) return request_dropped_file(offer);
    TransferStep step;
    step.writes.emplace_back(kDropComplete);
    step.outcome = TransferData{std::move(offer.mime_type), std::move(offer.data)};
    transfers.drop_offer.reset();
    transfers.deadline.reset();
    return step;
}

FrameResult take_whole_frame(ObjectTransfers& transfers, const FrameContent& frame, bool normal_mode,
                             TransferInstant now) {
    const std::string_view kind = metadata_text(frame.metadata, "t");
    if (kind == "m" || kind == "M") return take_drag(transfers, frame, kind == "M", normal_mode, now);
    if (kind == "r") return take_data(transfers, frame, now);
    if (kind == "R" && transfers.drop_offer) return fail(TransferErrorKind::DropNotDelivered);
    return TransferStep{};
}

}  // namespace

FrameResult handle_drop_frame(ObjectTransfers& transfers, const FrameContent& frame, bool normal_mode,
                              TransferInstant now) {
    const auto id = metadata_u32(frame.metadata, "i");
    if (metadata_text(frame.metadata, "t") == "q" && id == kDropId) {
        transfers.drops_available = true;
        TransferStep step;
        step.writes.emplace_back(kDropAnnouncement);
        return step;
    }
    if (!transfers.drops_available || id != kDropId) return TransferStep{};

    std::optional<FrameContent> joined;
    if (transfers.partial_frame) {
        if (frame.payload.size() > kContinuedDropLimit - transfers.partial_frame->payload.size()) {
            return fail(TransferErrorKind::DroppedDataTooLarge);
        }
        joined = std::move(*transfers.partial_frame);
        transfers.partial_frame.reset();
        joined->payload.insert(joined->payload.end(), frame.payload.begin(), frame.payload.end());
    }
    if (metadata_text(frame.metadata, "m") == "1") {
        if (joined) {
            transfers.partial_frame = std::move(joined);
        } else {
            transfers.partial_frame = frame;
        }
        transfer_deadline(transfers, now);
        return TransferStep{};
    }
    return take_whole_frame(transfers, joined ? *joined : frame, normal_mode, now);
}

}  // namespace vt
