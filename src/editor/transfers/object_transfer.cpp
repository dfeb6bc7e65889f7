/*
 * Carries out the steps of clipboard reads and drops and inserts what they bring. Keys, frames and
 * the clock yield a TransferStep; handle_object_transfer writes its frames, notes the insertion
 * and sends the data on as text or image. An image goes to the importer under request_counter and
 * returns through apply_image_results. Between start and insertion the place and the document's
 * condition are held in importer.pending, and transfer_document_unchanged refuses the data once
 * that condition differs.
 */
#include "editor/transfers/object_transfer.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "base/utf8.hpp"
#include "editor/caches/refresh_screen_layout.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/core/mouse_text_rows.hpp"
#include "editor/core/undo_step.hpp"
#include "editor/edit/blocks.hpp"
#include "editor/layout/hit_tests.hpp"
#include "terminal/tmux/tmux_passthrough.hpp"

namespace vt {

namespace {

inline constexpr std::string_view kTextMime = "text/plain";

// Writes the frames in order, stopping at the first failure; flushes in
// every case. The first error, if any.
IoResult<void> write_frames(TerminalPort& port, const std::vector<std::string>& writes) {
    IoResult<void> written;
    for (const std::string& frame : writes) {
        written = port.write(tmux_wrap(frame));
        if (!written) break;
    }
    // Frames written before a failure are still pushed out; the write error is the one reported if
    // both fail.
    IoResult<void> flushed = port.flush();
    if (!written) return written;
    return flushed;
}

bool outside_text_area(const EditorState& state, DropCell cell) {
    // Cells count from 0, so a position equal to the size is already outside: at width 80 the last
    // column is 79.
    return cell.y >= mouse_text_rows(state) || cell.x >= state.terminal.term_width;
}

// Compares only the beginning, so a type with parameters such as text/plain;charset=utf-8 also
// passes.
bool is_text_type(std::string_view mime) { return mime.substr(0, kTextMime.size()) == kTextMime; }

void receive_text(EditorState& state, const Bytes& data, PasteText paste) {
    if (!transfer_document_unchanged(state)) {
        state.image_importer.pending.reset();
        return;
    }
    // Text needs the pending insertion only for the check above; the paste callback is given no
    // position from it.
    state.image_importer.pending.reset();
    const std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
    if (!is_valid_utf8(text)) {
        state.status = kClipboardTextNotUtf8;
        return;
    }
    paste(state, text);
}

void receive_image(EditorState& state, Bytes data) {
    if (transfer_document_unchanged(state) && is_normal(state.mode)) {
        // The insertion stays pending, since apply_image_result needs its position when the
        // decoded image arrives.
        submit_image_request(state, std::move(data));
    } else {
        state.image_importer.pending.reset();
    }
}

void insert_picture(EditorState& state, const PendingInsertion& pending, OriginalImage image) {
    // Groups the removal of a block and the insertion of the picture into one undo step.
    UndoStep step(state);
    const std::size_t size = open_document(state).elements.size();
    state.cursor = std::min(pending.position, size);
    state.block_anchor.reset();
    if (pending.kind == PendingInsertion::Kind::ReplaceBlock) {
        const std::size_t anchor = std::min(pending.anchor, size);
        state.block_anchor = anchor;
        // The insertion below reads state.cursor afresh, so the picture goes where the deletion
        // leaves the cursor.
        if (anchor != state.cursor) delete_range(state, std::min(anchor, state.cursor), std::max(anchor, state.cursor));
    }
    edit_insert_element(state, state.cursor, graphic_kind(std::move(image)));
    state.block_anchor.reset();
    state.goal_column.reset();
    ++state.cursor;
    step.finish();
    state.status = kInsertedImageStatus;
}

}  // namespace

// Works in a fixed order: frames, then start, then outcome. A failed write drops the insertion and
// skips the other two. Gives true for a failed write, a started transfer or any outcome but
// TransferNothing.
bool handle_object_transfer(EditorState& state, TerminalPort& port, PasteText paste, TransferStep step) {
    ImageImporter& importer = state.image_importer;
    if (!step.writes.empty()) {
        if (auto written = write_frames(port, step.writes); !written) {
            importer.pending.reset();
            state.status = fmt::format("Object receive failed: {}", written.error().message);
            return true;
        }
    }
    if (step.started) {
        if (step.drop_cell && outside_text_area(state, *step.drop_cell)) {
            // The cancelling step goes through this same function, so its own frames are written
            // and its outcome handled. It comes before begin_image_insertion, so the refused drop
            // records no place.
            handle_object_transfer(state, port, paste, cancel_object_transfer(importer.transfers, kTransferCancelled));
            return true;
        }
        // Must precede the outcome: data arriving in the same step is checked against the pending
        // insertion made here.
        begin_image_insertion(state, step.drop_cell);
        state.status = kReceivingStatus;
    }
    if (auto* failed = std::get_if<TransferFailed>(&step.outcome)) {
        importer.pending.reset();
        state.status = failed->message;
    } else if (auto* data = std::get_if<TransferData>(&step.outcome)) {
        if (is_text_type(data->mime_type)) {
            receive_text(state, data->data, paste);
        } else {
            // Every type that is not plain text is tried as an image.
            receive_image(state, std::move(data->data));
        }
    }
    return step.started || !std::holds_alternative<TransferNothing>(step.outcome);
}

void begin_image_insertion(EditorState& state, std::optional<DropCell> drop_cell) {
    PendingInsertion pending;
    if (drop_cell) {
        const ScreenLayout& layout = refresh_screen_layout(state);
        // Screen cells become layout cells by adding the scroll: a drop on row 5 with top_row 40
        // looks at row 45.
        pending.position = element_at_cell(layout, state.top_row + std::uint32_t{drop_cell->y},
                                           state.left_column + std::uint32_t{drop_cell->x});
    } else {
        pending.position = state.cursor;
        // Only an insertion without a drop cell replaces the block; a dropped picture goes in at
        // its cell and removes no text.
        if (state.block_anchor) {
            pending.kind = PendingInsertion::Kind::ReplaceBlock;
            pending.anchor = *state.block_anchor;
        }
    }
    // A new number makes a result still on its way for an earlier request fail the comparison in
    // apply_image_result.
    ++state.image_importer.request_counter;
    const Document& document = open_document(state);
    // From here on the values are those transfer_document_unchanged compares; a field added to one
    // place needs the other.
    pending.generation = state.document_generation;
    pending.revision = document.revision();
    pending.codes = document.initial_codes;
    pending.modified = document.modified;
    pending.mode = state.mode.index();
    state.image_importer.pending = std::move(pending);
}

void submit_image_request(EditorState& state, ImageSource source) {
    ImageImporter& importer = state.image_importer;
    // A missing request channel is treated as a disconnected one. Any result but Sent drops the
    // insertion, so nothing is left waiting for an image that will not come.
    const SendResult sent = importer.requests
                                ? importer.requests->try_send({importer.request_counter, std::move(source)})
                                : SendResult::Disconnected;
    if (sent == SendResult::Sent) {
        state.status = kImportingStatus;
        return;
    }
    importer.pending.reset();
    state.status = kImporterBusy;
}

// No pending insertion counts as changed. The status is set here, so callers only have to drop the
// insertion. The cursor is not compared: a picture uses the saved position, and merely moving the
// cursor does not refuse it.
bool transfer_document_unchanged(EditorState& state) {
    const std::optional<PendingInsertion>& pending = state.image_importer.pending;
    const Document& document = open_document(state);
    if (pending && pending->generation == state.document_generation && pending->revision == document.revision() &&
        pending->modified == document.modified && pending->mode == state.mode.index() &&
        pending->codes == document.initial_codes) {
        return true;
    }
    state.status = kDocumentChangedStatus;
    return false;
}

void apply_image_result(EditorState& state, ImageLoadResult result) {
    ImageImporter& importer = state.image_importer;
    // Late results are ignored without a status: with the counter at 7, a result numbered 6 is
    // dropped.
    if (result.id != importer.request_counter || !importer.pending) return;
    if (!transfer_document_unchanged(state)) {
        importer.pending.reset();
        return;
    }
    // Emptied before the outcome is looked at, so a failed import leaves no insertion behind
    // either.
    const PendingInsertion pending = std::move(*std::exchange(importer.pending, std::nullopt));
    if (auto* error = std::get_if<std::string>(&result.outcome)) {
        state.status = fmt::format("Image import failed: {}", *error);
        return;
    }
    insert_picture(state, pending, std::move(std::get<OriginalImage>(result.outcome)));
}

// Takes all results that are ready without waiting for more. True means at least one was received,
// even if it was then ignored.
bool apply_image_results(EditorState& state) {
    if (!state.image_importer.results) return false;
    bool taken = false;
    while (true) {
        Received<ImageLoadResult> result = state.image_importer.results->try_receive();
        if (result.status != ReceiveStatus::Received) return taken;
        taken = true;
        apply_image_result(state, std::move(*result.value));
    }
}

bool transfer_in_flight(const ObjectTransfers& transfers) {
    return transfers.clipboard_read.has_value() || transfers.drop_offer.has_value();
}

// Has no port to write to, so it queues the cancelling step for run_queued_transfers. Raising the
// counter at once makes an image result already on its way too old to be applied.
bool cancel_transfer_by_key(EditorState& state, const KeyEvent& key) {
    const bool cancel_key = key.code == KeyCode::Esc || (key.code == KeyCode::F && key.function_key == 1);
    ImageImporter& importer = state.image_importer;
    if (!cancel_key || !transfer_in_flight(importer.transfers)) return false;
    ++importer.request_counter;
    importer.queued_steps.push_back(cancel_object_transfer(importer.transfers, kTransferCancelled));
    return true;
}

bool run_queued_transfers(EditorState& state, TerminalPort& port, PasteText paste, TransferInstant now) {
    ImageImporter& importer = state.image_importer;
    bool changed = false;
    // The queue is emptied before the loop, so a step queued meanwhile cannot disturb the
    // iteration.
    for (TransferStep& step : std::exchange(importer.queued_steps, {})) {
        // The call stands first because the short circuit would otherwise skip the remaining steps
        // once one had changed something.
        changed = handle_object_transfer(state, port, paste, std::move(step)) || changed;
    }
    // The wish is cleared whether or not the read starts, so a refused read is not retried. Queued
    // cancellations have run by now and can make way for it.
    if (std::exchange(importer.clipboard_read_wanted, false)) {
        TransferStep step = start_clipboard_read(importer.transfers, now);
        if (const auto* refused = std::get_if<TransferFailed>(&step.outcome); refused && !step.started) {
            // Refused because a transfer is already under way: that one and
            // its insertion go on.
            state.status = refused->message;
            return true;
        }
        changed = handle_object_transfer(state, port, paste, std::move(step)) || changed;
    }
    return changed;
}

bool check_transfer_deadline(EditorState& state, TerminalPort& port, PasteText paste, TransferInstant now) {
    ObjectTransfers& transfers = state.image_importer.transfers;
    // A timeout is cancelled by the same function as the cancel key, with a different message.
    TransferStep step =
        transfer_timed_out(transfers, now) ? cancel_object_transfer(transfers, kTransferTimedOut) : TransferStep{};
    return handle_object_transfer(state, port, paste, std::move(step));
}

bool take_object_frame(EditorState& state, TerminalPort& port, PasteText paste, const ObjectFrame& frame,
                       TransferInstant now) {
    ImageImporter& importer = state.image_importer;
    if (const std::string* error = frame.error()) {
        if (importer.pending) {
            importer.pending.reset();
            // An image already sent to the importer belongs to the transfer being dropped, so its
            // result must no longer match.
            ++importer.request_counter;
            handle_object_transfer(state, port, paste, cancel_object_transfer(importer.transfers, kTransferCancelled));
        }
        // Set after the cancellation, whose own message would otherwise replace the error text.
        state.status = *error;
        return false;
    }
    return handle_object_transfer(state, port, paste,
                                  handle_object_frame(importer.transfers, frame, is_normal(state.mode), now));
}

bool take_clipboard_mode(EditorState& state, TerminalPort& port, PasteText paste, bool supported) {
    return handle_object_transfer(state, port, paste, set_clipboard_mode(state.image_importer.transfers, supported));
}

}  // namespace vt
