#include "terminal/geometry/cell_pixels_probe.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>

#include "base/write_fd.hpp"
#include "terminal/geometry/controlling_tty.hpp"

namespace vt {

static constexpr std::string_view kCellSizeQuery = "\x1b[16t";

std::optional<CellPixels> find_cell_pixels_report(std::string_view collected) {
    for (std::size_t start = collected.find("\x1b["); start != std::string_view::npos;
         start = collected.find("\x1b[", start + 1)) {
        const auto t = collected.find('t', start + 3);
        if (t == std::string_view::npos) break;
        if (auto cell = parse_cell_pixels_report(collected.substr(start, t - start + 1))) return cell;
    }
    return std::nullopt;
}

IoResult<std::optional<CellPixels>> query_cell_pixels(std::chrono::milliseconds limit) {
    auto tty = open_controlling_tty();
    if (!tty) return std::unexpected(tty.error());
    if (auto written = write_to_stream(stdout, kCellSizeQuery, true); !written) return std::unexpected(written.error());

    const auto deadline = std::chrono::steady_clock::now() + limit;
    std::string collected;
    char buffer[kCellProbeReadSize];
    while (std::chrono::steady_clock::now() < deadline && collected.size() < kCellProbeMaxBytes) {
        const std::size_t room = std::min(sizeof buffer, kCellProbeMaxBytes - collected.size());
        const ssize_t n = ::read(tty->get(), buffer, room);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EAGAIN) {
                std::this_thread::sleep_for(kCellProbePause);
                continue;
            }
            return std::unexpected(IoError::last_os_error());
        }
        collected.append(buffer, static_cast<std::size_t>(n));
        if (collected.size() >= 4) {
            if (auto cell = find_cell_pixels_report(collected)) return cell;
        }
    }
    return std::optional<CellPixels>{};
}

}  // namespace vt
