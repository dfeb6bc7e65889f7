/*
 * Waits out a document's load in short steps, with one call of wait() doing one of them. Until the
 * frame is due it only sleeps; afterwards it redraws on a size change and blocks for input,
 * keeping at most one read a call. Once reading_ is off, only a wake-up ends the wait. finish()
 * comes last and moves the reads out.
 */
#include "editor/app/input_while_loading.hpp"

#include <cerrno>
#include <thread>

#include "base/loop_wake.hpp"
#include "editor/app/loading_frame.hpp"

namespace vt {

namespace {

// Sleeps until the loop is woken or the time is up.
void wait_for_wake_up(std::optional<std::chrono::milliseconds> timeout) {
    if (!wait_readable_or_woken(-1, timeout)) std::this_thread::sleep_for(kWakeFallbackPoll);
}

}  // namespace

InputWhileLoading::InputWhileLoading(EditorPlatform& platform, const Theme& theme, std::string name)
    : platform_(platform), theme_(theme), name_(std::move(name)), started_(platform.clock.now()) {}

void InputWhileLoading::wait() {
    if (!shown_) {
        const auto left = started_ + kLoadingShownAfter - platform_.clock.now();
        if (left > InputClock::duration::zero()) {
            // Rounded up: 0.4 ms left waits 1 ms, where rounding down would give 0 and return at
            // once, again and again.
            wait_for_wake_up(std::chrono::ceil<std::chrono::milliseconds>(left));
            return;
        }
        show();
    } else if (const auto grid = platform_.port.grid_size(); grid && *grid != drawn_) {
        show();
    }
    if (!reading_) {
        wait_for_wake_up(std::nullopt);
        return;
    }
    if (!platform_.port.wait_for_input(std::nullopt)) {
        reading_ = false;
        return;
    }
    read_once();
}

void InputWhileLoading::show() {
    shown_ = true;
    const auto grid = platform_.port.grid_size();
    drawn_ = grid ? *grid : GridSize{};
    // A terminal that fails here fails the loop's first frame as well.
    if (loading_frame(theme_, drawn_, name_).send(platform_.port)) (void)platform_.port.flush();
    // A redraw must not open the input twice; an open that failed is tried again at the next
    // redraw.
    if (opened_) return;
    opened_ = platform_.port.open_input().has_value();
    reading_ = opened_;
}

void InputWhileLoading::read_once() {
    char buffer[kTerminalReadSize];
    const DeviceRead got = platform_.port.read_some(buffer);
    // Nothing was read, but reading_ stays on, so the next wait() tries again.
    if (got.error == EAGAIN || got.error == EINTR) return;
    if (got.error != 0 || got.count == 0) {
        reading_ = false;
        return;
    }
    reads_.push_back({std::string(buffer, got.count), platform_.clock.now()});
    kept_bytes_ += got.count;
    if (kept_bytes_ >= kHeldInputLimit) reading_ = false;
}

std::vector<HeldRead> InputWhileLoading::finish() {
    // Tests opened_, not reading_: reading may have ended early with the input still open.
    if (opened_) platform_.port.close_input();
    reading_ = false;
    return std::move(reads_);
}

}  // namespace vt
