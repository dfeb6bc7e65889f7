// Receiving the terminal's clipboard (OSC 5522) and dropped pictures (OSC 72):
// a state machine over one value, ObjectTransfers. Every operation takes the
// state (and a frame, and the time, which the caller passes in) and gives a
// TransferStep: the frames to write back and what came of it. Nothing here
// writes, reads a clock or touches a document.
//
// At most one transfer is active: a clipboard read (asked for by the editor,
// or started by the terminal's own paste) or an accepted drop. Every step of
// it renews a 120-second deadline, which the caller tests. Every error ends
// all transfers, except the refusal of a second read while one is active.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/bytes.hpp"
#include "terminal/objects/object_frame.hpp"
#include "terminal/objects/transfer_error.hpp"

namespace vt {

using TransferClock = std::chrono::steady_clock;
using TransferInstant = TransferClock::time_point;

inline constexpr std::chrono::seconds kTransferTimeout{120};
// The "i" key of every drag-and-drop frame written and accepted.
inline constexpr std::uint32_t kDropId = 22100;
inline constexpr std::size_t kTransferImageLimit = 16 * 1024 * 1024;
inline constexpr std::size_t kClipboardTextLimit = 1'000'000;
inline constexpr std::size_t kClipboardChunkLimit = 4096;
// The base64 size of 16 MiB: the most a continued drag-and-drop frame
// sequence may carry.
inline constexpr std::size_t kContinuedDropLimit = 22'369'624;
inline constexpr std::size_t kListedTypeMaxBytes = 256;
inline constexpr std::size_t kListedTypesMax = 128;

// The drop refusal, written when a drop is refused or given up.
inline constexpr std::string_view kDropRefusal = "\x1b]72;t=r:o=0:i=22100;\x1b\\";
inline constexpr std::string_view kClipboardModeOn = "\x1b[?5522h";

struct ClipboardRead {
    std::string request_id;  // empty for a read the terminal started
    std::vector<std::string> offered_types;
    std::string chosen_type;
    std::string paste_token;  // "pw" of the terminal's OK, empty without one
    Bytes data;
    bool listing = true;  // collecting the types; false in the data phase
    bool ok_seen = false;
    bool primary = false;
};

struct DropOffer {
    std::string mime_type;
    Bytes data;
    std::uint32_t item = 0;      // 1-based place of the type in the offer ("x")
    std::uint32_t sub_item = 0;  // 1 for the file a dropped URI list names ("y")
};

struct ObjectTransfers {
    std::optional<TransferInstant> deadline;
    std::optional<ClipboardRead> clipboard_read;
    std::optional<DropOffer> drop_offer;
    std::uint64_t id_counter = 0;  // incremented before each use
    std::string drop_types;        // the last types a drag offered
    // The first frame of a continued drag-and-drop sequence, the payloads of
    // its continuations appended.
    std::optional<FrameContent> partial_frame;
    bool clipboard_mode = false;
    bool drops_available = false;
};

struct TransferNothing {
    friend bool operator==(const TransferNothing&, const TransferNothing&) = default;
};
struct TransferFailed {
    std::string message;
    friend bool operator==(const TransferFailed&, const TransferFailed&) = default;
};
struct TransferData {
    std::string mime_type;
    Bytes data;
    friend bool operator==(const TransferData&, const TransferData&) = default;
};
using TransferOutcome = std::variant<TransferNothing, TransferFailed, TransferData>;

struct DropCell {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    friend bool operator==(const DropCell&, const DropCell&) = default;
};

struct TransferStep {
    std::vector<std::string> writes;  // in order
    TransferOutcome outcome;
    std::optional<DropCell> drop_cell;  // where an accepted drop landed
    bool started = false;               // a transfer has just begun
};

// Stores the flag; switching it on writes "\x1b[?5522h".
TransferStep set_clipboard_mode(ObjectTransfers& transfers, bool on);

// Asks the terminal for its list of clipboard types with a new request id
// "vt-{pid}-{n}". Refused, with nothing changed, while a transfer is active.
TransferStep start_clipboard_read(ObjectTransfers& transfers, TransferInstant now);

// One well-formed frame (never a refused one). `normal_mode` tells whether
// the editor is in its Normal mode, where pictures are accepted.
TransferStep handle_object_frame(ObjectTransfers& transfers, const ObjectFrame& frame, bool normal_mode,
                                 TransferInstant now);

// Ends every transfer with the message (a drop being received is refused).
TransferStep cancel_object_transfer(ObjectTransfers& transfers, std::string_view message);

// The deadline set to 120 seconds from now.
void transfer_deadline(ObjectTransfers& transfers, TransferInstant now);

// True when the deadline is set and has passed.
bool transfer_timed_out(const ObjectTransfers& transfers, TransferInstant now);

}  // namespace vt
