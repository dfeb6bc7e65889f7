// The terminal input parser on arbitrary bytes. The first three bytes choose
// how the rest is cut into reads and whether time passes between them, and
// may ask (one input in 32) for a sequence the rest leaves open to be filled
// past the 2 MiB pending limit. Checked: the pending buffer never exceeds the
// limit, a 2 MiB sequence costs linear time (the fuzzer's time-out), and
// without overflow or passing time the items do not depend on where the
// reads were cut (never right after an ESC, which would make it a key of
// its own).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/input/input_parser.hpp"

using namespace vt;

namespace {

std::vector<std::string> describe_all(const std::vector<TerminalInput>& items) {
    std::vector<std::string> lines;
    lines.reserve(items.size());
    for (const auto& item : items) lines.push_back(describe_input(item));
    return lines;
}

}  // namespace

// Bytes that continue every long sequence: not BEL, ESC or a final byte.
constexpr char kFiller = '0';

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    std::uint32_t seed = data[0] | (std::uint32_t{data[1]} << 8);
    const std::uint8_t mode = data[2];
    const std::string_view body(reinterpret_cast<const char*>(data + 3), size - 3);
    const bool small_reads = (mode & 4) != 0;
    const bool time_passes = (mode & 8) != 0;
    const bool overflow = (mode & 0x1F) == 0x1F;

    InputParser parser;
    InputInstant now{};
    std::vector<std::string> in_reads;
    auto feed = [&](std::string_view bytes, bool record, bool clock_runs) {
        for (std::size_t pos = 0; pos < bytes.size();) {
            seed = seed * 1103515245u + 12345u;
            const std::size_t span = small_reads && record ? 16 : kTerminalReadSize;
            std::size_t length = std::min<std::size_t>(1 + (seed >> 8) % span, bytes.size() - pos);
            // A terminal writes an ESC together with what it begins.
            while (pos + length < bytes.size() && bytes[pos + length - 1] == '\x1b') ++length;
            auto items = parser.parse_terminal_bytes(bytes.substr(pos, length), now);
            pos += length;
            if (parser.pending_bytes().size() > kPendingLimit) __builtin_trap();
            if (time_passes && clock_runs) {
                now += std::chrono::milliseconds((seed >> 20) % 1500);
                auto more = parser.escape_timeout(now);
                items.insert(items.end(), more.begin(), more.end());
            }
            if (record) {
                auto lines = describe_all(items);
                in_reads.insert(in_reads.end(), lines.begin(), lines.end());
            }
        }
    };

    feed(body, !overflow, true);
    if (overflow) {
        // A long sequence left open is filled past the pending limit at once
        // (were the discarding to end, the filler would be two million
        // keys), and the input comes once more, perhaps to end it.
        static const std::string filler(kPendingLimit + 2 * kTerminalReadSize, kFiller);
        std::string_view open = parser.pending_bytes();
        // An ESC that stands for Alt before a CSI or SS3 sequence.
        if (open.starts_with("\x1b\x1b[") || open.starts_with("\x1b\x1bO")) open.remove_prefix(1);
        const bool long_sequence = open.size() >= 2 && open[0] == '\x1b' && !open.starts_with("\x1b[M") &&
                                   std::string_view("[]_PO").find(open[1]) != std::string_view::npos;
        if (long_sequence) {
            feed(filler, false, false);
            feed(body, false, true);
        }
        return 0;
    }
    if (!time_passes) {
        InputParser whole;
        if (describe_all(whole.parse_terminal_bytes(body, InputInstant{})) != in_reads) __builtin_trap();
    }
    return 0;
}
