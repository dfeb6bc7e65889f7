/*
 * Sends the cell size query and gathers the terminal's bytes until a valid report turns up among
 * them. Other input may surround the report, so the whole collection is searched after a read. The
 * loop is bounded by both time and size.
 */
#include "terminal/geometry/cell_pixels_probe.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "base/write_fd.hpp"
#include "terminal/geometry/controlling_tty.hpp"
#include "terminal/input/input_device.hpp"

namespace vt {

static constexpr std::string_view kCellSizeQuery = "\x1b[16t";

std::optional<CellPixels> find_cell_pixels_report(std::string_view collected) {
    // A failed candidate moves the search on by one byte only, so in "\x1b[A\x1b[6;20;10t" the
    // second start is still found.
    for (std::size_t start = collected.find("\x1b["); start != std::string_view::npos;
         start = collected.find("\x1b[", start + 1)) {
        const auto t = collected.find('t', start + 3);
        // Later starts would look for "t" even further on, so none of them can succeed.
        if (t == std::string_view::npos) break;
        if (auto cell = parse_cell_pixels_report(collected.substr(start, t - start + 1))) return cell;
    }
    return std::nullopt;
}

IoResult<std::optional<CellPixels>> query_cell_pixels(std::chrono::milliseconds limit) {
    // Opened before the query is written, so nothing is sent when standard input is no terminal.
    auto tty = open_controlling_tty();
    if (!tty) return std::unexpected(tty.error());
    if (auto written = write_to_stream(stdout, kCellSizeQuery, true); !written) return std::unexpected(written.error());

    // One deadline on the steady clock covers all reads and retries and is not moved by changes of
    // the system time.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string collected;
    char buffer[kCellProbeReadSize];
    while (collected.size() < kCellProbeMaxBytes) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) break;
        // Keeps the collection from growing past kCellProbeMaxBytes.
        const std::size_t room = std::min(sizeof buffer, kCellProbeMaxBytes - collected.size());
        // Waits for the reply with poll: the terminal stays blocking.
        const DeviceRead got = read_when_ready(tty->get(), std::span<char>(buffer, room),
                                               std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
        // Goes back to the deadline check instead of ending the probe.
        if (got.error == EAGAIN || got.error == EINTR) continue;
        if (got.error != 0) return std::unexpected(IoError::from_errno(got.error));
        if (got.count == 0) break;
        collected.append(buffer, got.count);
        if (collected.size() >= 4) {
            if (auto cell = find_cell_pixels_report(collected)) return cell;
        }
    }
    // Time, input or room ran out: a success without a value, distinct from an error.
    return std::optional<CellPixels>{};
}

}  // namespace vt
