// Objects arriving from outside into the document: text and pictures from
// the terminal's clipboard (OSC 5522), pictures dropped on the window
// (OSC 72), and picture files the user names. The transfer state machine
// decides what each frame means; here its steps are written out, the place
// the object goes is remembered with the document it was meant for, picture
// bytes and files go to the image loader, and what arrives is inserted only
// into that same document, as one undo step.
#pragma once

#include <optional>
#include <string_view>

#include "editor/workers/image_importer.hpp"
#include "terminal/input/key_event.hpp"
#include "terminal/port/terminal_port.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kTransferCancelled = "Image/clipboard receive cancelled";
inline constexpr std::string_view kTransferTimedOut = "Image/clipboard receive timed out; paste or drop again";
inline constexpr std::string_view kReceivingStatus = "Receiving clipboard/drop data; F1 cancels";
inline constexpr std::string_view kDocumentChangedStatus =
    "Document changed during image/clipboard receive; please try again";
inline constexpr std::string_view kClipboardTextNotUtf8 = "Clipboard text is not UTF-8";
inline constexpr std::string_view kImporterBusy = "Image importer is busy; try again";
inline constexpr std::string_view kImportingStatus = "Importing image; original quality will be retained";
inline constexpr std::string_view kInsertedImageStatus =
    "Inserted image; original retained. Strict WP 5.1 saves use a WPG rendition";

// Where text that arrives goes: the current mode's paste, which the
// routers above give (`apply_clipboard_reply`).
using PasteText = void (*)(EditorState& state, std::string_view text);

// Writes the step's frames (stopping at the first failure, then flushing),
// starts the pending insertion of a transfer that began, and acts on its
// outcome. True when something visible changed.
bool handle_object_transfer(EditorState& state, TerminalPort& port, PasteText paste, TransferStep step);

// Remembers where the next object goes: at the element under the drop cell,
// or at the cursor (replacing the block when one is marked). Any earlier
// pending insertion is given up, and so is its image load.
void begin_image_insertion(EditorState& state, std::optional<DropCell> drop_cell);

// Offers the picture to the loader without waiting; a busy loader gives up
// the pending insertion.
void submit_image_request(EditorState& state, ImageSource source);

// True when the document is the one the pending insertion was meant for
// (same document, elements, initial codes, modified flag and mode); else the
// status says it changed.
bool transfer_document_unchanged(EditorState& state);

// Applies every result the loader has ready; true when one was taken.
bool apply_image_results(EditorState& state);
void apply_image_result(EditorState& state, ImageLoadResult result);

// A clipboard read or a drop is being received.
bool transfer_in_flight(const ObjectTransfers& transfers);

// Esc or F1 (any modifiers) while a transfer is in flight cancels it and
// does nothing else: true when the key was taken so.
bool cancel_transfer_by_key(EditorState& state, const KeyEvent& key);

// What a key or command asked of the transfers (a cancel, a clipboard read
// from the paste command), carried out by the loop; true when it changed
// something visible.
bool run_queued_transfers(EditorState& state, TerminalPort& port, PasteText paste, TransferInstant now);

// The loop's transfer timer: a transfer whose deadline passed is cancelled.
bool check_transfer_deadline(EditorState& state, TerminalPort& port, PasteText paste, TransferInstant now);

// An object frame from the terminal. A refused frame gives up any pending
// insertion and cancels the transfer; its text becomes the status. True when
// the frame counts as a change of the screen.
bool take_object_frame(EditorState& state, TerminalPort& port, PasteText paste, const ObjectFrame& frame,
                       TransferInstant now);

// The terminal's answer whether it knows the clipboard mode 5522.
bool take_clipboard_mode(EditorState& state, TerminalPort& port, PasteText paste, bool supported);

}  // namespace vt
