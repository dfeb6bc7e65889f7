#include "terminal/objects/object_transfers.hpp"

#include <fmt/format.h>
#include <unistd.h>

#include "terminal/objects/transfer_frames.hpp"

namespace vt {

std::string_view metadata_text(const FrameMetadata& metadata, std::string_view key) {
    const auto found = metadata.find(key);
    return found == metadata.end() ? std::string_view{} : std::string_view(found->second);
}

std::string next_request_id(ObjectTransfers& transfers) {
    ++transfers.id_counter;
    return fmt::format("vt-{}-{}", ::getpid(), transfers.id_counter);
}

void transfer_deadline(ObjectTransfers& transfers, TransferInstant now) { transfers.deadline = now + kTransferTimeout; }

bool transfer_timed_out(const ObjectTransfers& transfers, TransferInstant now) {
    return transfers.deadline && now >= *transfers.deadline;
}

TransferStep set_clipboard_mode(ObjectTransfers& transfers, bool on) {
    transfers.clipboard_mode = on;
    TransferStep step;
    if (on) step.writes.emplace_back(kClipboardModeOn);
    return step;
}

TransferStep start_clipboard_read(ObjectTransfers& transfers, TransferInstant now) {
    TransferStep step;
    if (transfers.clipboard_read || transfers.drop_offer) {
        step.outcome = TransferFailed{TransferError{TransferErrorKind::AlreadyPending}.message()};
        return step;
    }
    ClipboardRead read;
    read.request_id = next_request_id(transfers);
    // The payload asks for the list of types: the base64 of ".".
    step.writes.push_back(object_frame_sequence(kClipboardFrameCode, "type=read:id=" + read.request_id, "Lg=="));
    transfers.clipboard_read = std::move(read);
    transfer_deadline(transfers, now);
    step.started = true;
    return step;
}

// Ends every transfer; the drop refusal is written once when `refuse_drop`.
static TransferStep end_transfers(ObjectTransfers& transfers, std::string_view message, bool refuse_drop) {
    TransferStep step;
    if (refuse_drop) step.writes.emplace_back(kDropRefusal);
    transfers.clipboard_read.reset();
    transfers.drop_offer.reset();
    transfers.partial_frame.reset();
    transfers.deadline.reset();
    step.outcome = TransferFailed{std::string(message)};
    return step;
}

TransferStep cancel_object_transfer(ObjectTransfers& transfers, std::string_view message) {
    return end_transfers(transfers, message, transfers.drop_offer.has_value());
}

TransferStep handle_object_frame(ObjectTransfers& transfers, const ObjectFrame& frame, bool normal_mode,
                                 TransferInstant now) {
    const FrameContent* content = frame.frame();
    if (content == nullptr) return {};  // a refused frame is the caller's to report
    // The refusal goes out for a drop that was being received as the frame
    // came, whatever the handler did with it.
    const bool receiving_drop = transfers.drop_offer.has_value();
    FrameResult result = TransferStep{};
    if (frame.code == kClipboardFrameCode) {
        result = handle_clipboard_frame(transfers, *content, normal_mode, now);
    } else if (frame.code == kDropFrameCode) {
        result = handle_drop_frame(transfers, *content, normal_mode, now);
    }
    // Whatever the step had prepared is dropped with the error.
    if (!result) return end_transfers(transfers, TransferError{result.error()}.message(), receiving_drop);
    // A finished frame sequence that began no transfer leaves no deadline
    // behind, which would otherwise report a time-out of nothing.
    if (!transfers.clipboard_read && !transfers.drop_offer && !transfers.partial_frame) transfers.deadline.reset();
    return std::move(*result);
}

}  // namespace vt
