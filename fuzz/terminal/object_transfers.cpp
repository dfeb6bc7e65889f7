// Clipboard reads and drops on arbitrary frame sequences, run once in the
// Normal mode and once in another. The input is a list of records, each an
// operation byte and what it needs:
//   0, 1  a clipboard or drag-and-drop frame: the bytes up to and with the
//         next ST or BEL (or the rest) behind "\x1b]5522;" or "\x1b]72;"
//   2     a control string as it stands, likewise cut
//   3     the next frame record given (1 + the next byte) * 32 times
//   4     a clipboard read asked for
//   5     the user's cancel
//   6     the next byte in seconds pass; a passed deadline cancels
//   7     clipboard mode set to the next byte's low bit
// "$P" in a frame stands for the process id, so that frames can answer the
// editor's requests. Frames are read with parse_object_frame; a refused one
// cancels, as the editor does. Checked after every step: at most one
// transfer, nothing held past its limit, an error leaves nothing active, a
// deadline only with something active, the writes are frames.
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "../fuzz_check.hpp"
#include "terminal/objects/object_transfers.hpp"

using namespace vt;
using vt::fuzz::check;

namespace {

// Enough to pass every limit: 5462 frames of 4096 bytes pass 22,369,624.
constexpr std::size_t kMostRepetitions = 12000;

std::string with_pid(std::string text) {
    const std::string pid = std::to_string(::getpid());
    for (auto at = text.find("$P"); at != std::string::npos; at = text.find("$P", at + pid.size())) {
        text.replace(at, 2, pid);
    }
    return text;
}

// The bytes from `at` through the next ST or BEL, or to the end.
std::string_view cut_frame(std::string_view input, std::size_t& at) {
    const std::size_t start = at;
    while (at < input.size()) {
        const char c = input[at++];
        if (c == '\a') break;
        if (c == '\x1b' && at < input.size() && input[at] == '\\') {
            ++at;
            break;
        }
    }
    return input.substr(start, at - start);
}

bool is_written_frame(const std::string& write) {
    if (write == kClipboardModeOn) return true;
    return (write.starts_with("\x1b]5522;type=read:id=vt-") || write.starts_with("\x1b]72;t=")) &&
           write.ends_with("\x1b\\");
}

void check_state(const ObjectTransfers& transfers) {
    check(!(transfers.clipboard_read && transfers.drop_offer), "at most one transfer");
    if (const auto& read = transfers.clipboard_read) {
        const std::size_t limit =
            read->chosen_type.starts_with("text/plain") ? kClipboardTextLimit : kTransferImageLimit;
        check(read->data.size() <= limit, "clipboard data within its limit");
        check(read->offered_types.size() <= kListedTypesMax, "at most 128 listed types");
        for (const auto& type : read->offered_types) check(type.size() <= kListedTypeMaxBytes, "listed type size");
    }
    if (transfers.drop_offer) check(transfers.drop_offer->data.size() <= kTransferImageLimit, "drop within 16 MiB");
    if (transfers.partial_frame) {
        check(transfers.partial_frame->payload.size() <= kContinuedDropLimit, "continued frames within the limit");
    }
    check(transfers.drop_types.size() <= kContinuedDropLimit, "drop types within the limit");
    check(!transfers.deadline || transfers.clipboard_read || transfers.drop_offer || transfers.partial_frame,
          "a deadline only with something active");
}

void check_step(const ObjectTransfers& transfers, const TransferStep& step) {
    std::size_t refusals = 0;
    for (const auto& write : step.writes) {
        check(is_written_frame(write), "writes are frames");
        if (write == kDropRefusal) ++refusals;
    }
    check(refusals <= 1, "the refusal written at most once");
    if (std::holds_alternative<TransferFailed>(step.outcome)) {
        const bool ended =
            !transfers.clipboard_read && !transfers.drop_offer && !transfers.partial_frame && !transfers.deadline;
        const bool refused_read =
            std::get<TransferFailed>(step.outcome).message == "An object transfer is already pending";
        check(ended || refused_read, "an error ends every transfer");
        check(step.writes.size() <= 1, "an error writes the refusal alone");
    }
    if (const auto* received = std::get_if<TransferData>(&step.outcome)) {
        const std::size_t limit =
            received->mime_type.starts_with("text/plain") ? kClipboardTextLimit : kTransferImageLimit;
        check(received->data.size() <= limit, "received data within its limit");
    }
    if (step.started) check(transfers.clipboard_read || transfers.drop_offer, "a started step leaves a transfer");
    if (step.drop_cell) check(step.started, "a drop cell only for a started drop");
}

void run(std::string_view input, bool normal_mode) {
    ObjectTransfers transfers;
    TransferInstant now{};
    std::size_t repetitions_left = kMostRepetitions;
    std::size_t repeat = 1;
    for (std::size_t at = 0; at < input.size();) {
        const std::uint8_t op = static_cast<std::uint8_t>(input[at++]) % 8;
        const std::uint8_t argument = at < input.size() ? static_cast<std::uint8_t>(input[at]) : 0;
        TransferStep step;
        if (op <= 2) {
            static constexpr std::string_view kIntroducers[] = {"\x1b]5522;", "\x1b]72;", ""};
            const std::string control = with_pid(std::string(kIntroducers[op]) + std::string(cut_frame(input, at)));
            const auto frame = parse_object_frame(control);
            const std::size_t times = std::min(repeat, repetitions_left);
            repetitions_left -= times;
            repeat = 1;
            for (std::size_t n = 0; n < times && frame; ++n) {
                step = frame->error() ? cancel_object_transfer(transfers, "Image/clipboard receive cancelled")
                                      : handle_object_frame(transfers, *frame, normal_mode, now);
                check_state(transfers);
                check_step(transfers, step);
            }
            continue;
        }
        if (op == 3) {
            repeat = (std::size_t{argument} + 1) * 32;
            ++at;
            continue;
        }
        if (op == 4) {
            step = start_clipboard_read(transfers, now);
        } else if (op == 5) {
            step = cancel_object_transfer(transfers, "Image/clipboard receive cancelled");
        } else if (op == 6) {
            ++at;
            now += std::chrono::seconds(argument);
            if (transfer_timed_out(transfers, now)) {
                step = cancel_object_transfer(transfers, "Image/clipboard receive timed out; paste or drop again");
            }
        } else {
            ++at;
            step = set_clipboard_mode(transfers, (argument & 1) != 0);
        }
        check_state(transfers);
        check_step(transfers, step);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    run(input, true);
    run(input, false);
    return 0;
}
