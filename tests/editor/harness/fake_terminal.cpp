/*
 * Plays a script of input steps to the loop and records what it writes. A read takes bytes from
 * the step in front, and a wait moves the fake clock through pauses, so waiting takes no real
 * time. A flush hands the bytes written since the last one to the responder, and its replies are
 * read before any further step. An action tied to a step runs when a read or wait first reaches
 * it.
 */
#include "editor/harness/fake_terminal.hpp"

#include <cerrno>
#include <cstring>
#include <utility>

#include <gtest/gtest.h>

#include "editor/harness/output_checker.hpp"

namespace vt::test {

namespace {

PixelGeometry geometry_of(GridSize grid) {
    PixelGeometry geometry;
    geometry.columns = grid.columns;
    geometry.rows = grid.rows;
    return geometry;
}

}  // namespace

FakeTerminal::FakeTerminal(FakeClock& clock, ProbeProfile profile, GridSize grid)
    : clock_(clock), responder_(profile, geometry_of(grid)), grid_(grid) {}

FakeTerminal::~FakeTerminal() { EXPECT_EQ(output_problems(output_), std::vector<std::string>{}); }

void FakeTerminal::type_all(const std::vector<std::string>& chunks) {
    for (const auto& chunk : chunks) type(chunk);
}

void FakeTerminal::pause(int count) {
    for (int i = 0; i < count; ++i) pause_for(kPauseLength);
}

void FakeTerminal::reach_front() {
    if (steps_.empty() || !steps_.front().before) return;
    // Taken out first: the action may add steps.
    auto action = std::exchange(steps_.front().before, {});
    action();
}

void FakeTerminal::resize(GridSize grid) {
    grid_ = grid;
    responder_.set_geometry(geometry_of(grid));
}

IoResult<void> FakeTerminal::write(std::string_view bytes) {
    // Calls are counted from 1, so the initial fail_write_ of 0 matches none. A failed write
    // records nothing.
    ++writes_;
    if (writes_ == fail_write_ ||
        (!fail_containing_.empty() && bytes.find(fail_containing_) != std::string_view::npos)) {
        return std::unexpected(IoError::from_errno(EIO));
    }
    output_ += bytes;
    marked_ += bytes;
    unflushed_ += bytes;
    return {};
}

IoResult<void> FakeTerminal::flush() {
    ++flushes_;
    // Returning here keeps the unflushed bytes, so the next flush that succeeds still gets them
    // answered.
    if (flushes_ == fail_flush_) return std::unexpected(IoError::from_errno(EIO));
    marked_ += "|";
    replies_ += responder_.answer(unflushed_);
    if (!kitty_refusal_.empty()) {
        constexpr std::string_view kTransmit = "\x1b_Ga=T,";
        // A command with ",i=7," after its start is answered with "i=7;" and the set text. The
        // number has to be followed by a comma; without one no reply is added.
        for (auto at = unflushed_.find(kTransmit); at != std::string::npos; at = unflushed_.find(kTransmit, at + 1)) {
            const auto id = unflushed_.find(",i=", at);
            const auto end = id == std::string::npos ? id : unflushed_.find(',', id + 3);
            if (end == std::string::npos) continue;
            replies_ += "\x1b_Gi=" + unflushed_.substr(id + 3, end - id - 3) + ";" + kitty_refusal_ + "\x1b\\";
        }
    }
    unflushed_.clear();
    return {};
}

IoResult<void> FakeTerminal::open_input() {
    input_open_ = true;
    return {};
}

DeviceRead FakeTerminal::read_some(std::span<char> buffer) {
    // Replies to the probes come first, as a terminal sends them at once.
    if (!replies_.empty()) {
        const std::size_t n = std::min(buffer.size(), replies_.size());
        std::memcpy(buffer.data(), replies_.data(), n);
        replies_.erase(0, n);
        return {n, 0};
    }
    // No bytes and no error means end of input; EAGAIN means only that nothing is waiting.
    if (steps_.empty()) return end_when_done_ || slept_for_ever_ ? DeviceRead{0, 0} : DeviceRead{0, EAGAIN};
    reach_front();
    if (steps_.front().kind == InputStep::Pause) {
        constexpr int kReadsWithoutWaitLimit = 100'000;
        // A pause gives way only to a wait, so a loop that reads on without waiting would never
        // end; the limit turns that into a failed test.
        if (++reads_without_wait_ < kReadsWithoutWaitLimit) return {0, EAGAIN};
        ADD_FAILURE() << "the loop reads on without ever waiting";
        steps_.clear();
        return {0, 0};
    }
    InputStep step = std::move(steps_.front());
    steps_.pop_front();
    switch (step.kind) {
        case InputStep::End: return {0, 0};
        case InputStep::Error: return {0, step.error};
        case InputStep::Pause:
        case InputStep::Bytes: break;
    }
    const std::size_t n = std::min(buffer.size(), step.bytes.size());
    std::memcpy(buffer.data(), step.bytes.data(), n);
    // The rest is put back without an action, so `before` runs just once: "abcde" read with room
    // for 3 leaves "de" in front.
    if (n < step.bytes.size()) steps_.push_front(InputStep::of(InputStep::Bytes, step.bytes.substr(n)));
    return {n, 0};
}

IoResult<void> FakeTerminal::wait_for_input(std::optional<std::chrono::milliseconds> timeout) {
    waits_.push_back(timeout);
    reads_without_wait_ = 0;
    if (!replies_.empty()) return {};
    if (steps_.empty()) {
        if (end_when_done_) return {};
        if (timeout) {
            clock_.advance(*timeout);
        } else {
            // Nothing scripted could end this wait, so reads on an empty script now report the end
            // of input.
            slept_for_ever_ = true;
        }
        return {};
    }
    reach_front();
    InputStep& step = steps_.front();
    if (step.kind != InputStep::Pause) return {};
    if (timeout && *timeout < step.pause) {
        clock_.advance(*timeout);
        // A 10 ms pause met by a 4 ms limit keeps 6 ms for the next wait; a limit of 10 ms passes
        // it whole.
        step.pause -= *timeout;
        return {};
    }
    clock_.advance(step.pause);
    steps_.pop_front();
    return {};
}

IoResult<GridSize> FakeTerminal::grid_size() {
    ++grid_calls_;
    if (fail_grid_from_ > 0 && grid_calls_ >= fail_grid_from_) {
        return std::unexpected(IoError::from_errno(ENOTTY));
    }
    return grid_;
}

IoResult<WindowPixels> FakeTerminal::window_pixels() {
    if (!window_pixels_) return WindowPixels{0, 0};
    return *window_pixels_;
}

IoResult<void> FakeTerminal::enter_raw_mode() {
    if (raw_mode_fails_) return std::unexpected(IoError::from_errno(ENOTTY));
    raw_ = true;
    ++raw_entries_;
    return {};
}

}  // namespace vt::test
