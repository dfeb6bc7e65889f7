// A scripted terminal and clock for editor tests: input arrives in chunks,
// one per read, with pauses between them; output is recorded with the
// points where it was flushed; probes are answered by profile; sizes, raw
// mode and failures are set by the test. Waiting for input moves the fake
// clock through the pauses, so timed rules run at once, and every wait's
// time limit is kept for the test to see.
#pragma once

#include <chrono>
#include <csignal>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/loop_wake.hpp"
#include "editor/harness/probe_profile.hpp"
#include "terminal/port/signal_watch.hpp"
#include "terminal/port/terminal_port.hpp"

namespace vt::test {

class FakeClock final : public Clock {
  public:
    InputInstant now() override { return now_; }
    void advance(std::chrono::milliseconds duration) { now_ += duration; }

  private:
    InputInstant now_{std::chrono::seconds(1000)};
};

// Signals a test raises by hand; raising one wakes the loop, as the real
// handlers do. SIGTSTP and SIGCONT are job control's: a stop asked for and
// a continue; stopping the process runs the test's action in its place (the
// process "stopped"), then continues it.
class FakeSignals final : public SignalSource {
  public:
    std::optional<int> pending() override { return pending_; }
    bool take_stop_request() override { return std::exchange(stop_requested_, false); }
    bool take_continue() override { return std::exchange(continued_, false); }
    void stop_process() override {
        ++stops_;
        if (while_stopped_) while_stopped_();
        continued_ = true;
    }
    void raise(int number) {
        if (number == SIGTSTP) {
            stop_requested_ = true;
        } else if (number == SIGCONT) {
            continued_ = true;
        } else {
            pending_ = number;
        }
        wake_loop();
    }
    // What happens while the process is stopped.
    void while_stopped(std::function<void()> action) { while_stopped_ = std::move(action); }
    int stops() const { return stops_; }

  private:
    std::optional<int> pending_;
    bool stop_requested_ = false;
    bool continued_ = false;
    int stops_ = 0;
    std::function<void()> while_stopped_;
};

// One step of the script: bytes, end of input or an error number for the
// next read; or a pause, a stretch of time in which nothing comes (reads find
// nothing waiting; the loop's waits pass it, each at most up to its time
// limit). `before` runs when a read or a wait first reaches the step (to
// raise a signal, resize, serve a worker, ...); a pause of no time that only
// carries it ends the wait that reaches it, as a worker's wake-up does.
struct InputStep {
    enum Kind { Bytes, Pause, End, Error };
    std::string bytes;
    Kind kind = Bytes;
    int error = 0;
    std::function<void()> before;
    std::chrono::milliseconds pause{0};

    static InputStep of(Kind kind, std::string bytes = {}, int error = 0, std::function<void()> before = {},
                        std::chrono::milliseconds pause = {}) {
        InputStep step;
        step.kind = kind;
        step.bytes = std::move(bytes);
        step.error = error;
        step.before = std::move(before);
        step.pause = pause;
        return step;
    }
};

// How long one pause() lasts.
inline constexpr std::chrono::milliseconds kPauseLength{10};

class FakeTerminal final : public TerminalPort {
  public:
    FakeTerminal(FakeClock& clock, ProbeProfile profile = ProbeProfile::Silent, GridSize grid = {80, 24});
    // Fails the current test when anything but the editor's own sequences
    // and printable text was written.
    ~FakeTerminal() override;
    FakeTerminal(const FakeTerminal&) = delete;
    FakeTerminal& operator=(const FakeTerminal&) = delete;

    // Input.
    void type(std::string chunk) { steps_.push_back(InputStep::of(InputStep::Bytes, std::move(chunk))); }
    void type_all(const std::vector<std::string>& chunks);
    // `count` pauses of kPauseLength each.
    void pause(int count = 1);
    void pause_for(std::chrono::milliseconds length) {
        steps_.push_back(InputStep::of(InputStep::Pause, {}, 0, {}, length));
    }
    void end_input() { steps_.push_back(InputStep::of(InputStep::End)); }
    void fail_input(int error) { steps_.push_back(InputStep::of(InputStep::Error, {}, error)); }
    void then(std::function<void()> action) {
        steps_.push_back(InputStep::of(InputStep::Pause, {}, 0, std::move(action)));
    }
    // Once the script is used up: end of input (default) or nothing waiting,
    // where a wait without a time limit, which would sleep for ever, ends the
    // input instead.
    void idle_when_done() { end_when_done_ = false; }
    // The time limit of every wait so far, in order (none: no limit).
    const std::vector<std::optional<std::chrono::milliseconds>>& waits() const { return waits_; }

    // Geometry.
    void resize(GridSize grid);
    void set_window_pixels(std::optional<WindowPixels> pixels) { window_pixels_ = pixels; }
    void fail_grid_size_from(int call) { fail_grid_from_ = call; }

    // Failures: the nth write or flush (1-based) fails with EIO.
    void fail_write(int nth) { fail_write_ = nth; }
    void fail_flush(int nth) { fail_flush_ = nth; }
    // The write holding these bytes fails.
    void fail_write_containing(std::string bytes) { fail_containing_ = std::move(bytes); }
    void fail_raw_mode() { raw_mode_fails_ = true; }
    // The erase character the terminal reports (none by default).
    void set_erase_character(std::optional<unsigned char> erase) { erase_ = erase; }
    // Every kitty image transmitted from now on is answered with this error
    // ("ENOENT:..."), as a terminal that cannot read it would.
    void refuse_kitty_images(std::string error) { kitty_refusal_ = std::move(error); }
    // Every kitty image transmitted from now on is answered "OK", as a
    // terminal answers an image sent by reference.
    void accept_kitty_images() { kitty_refusal_ = "OK"; }

    // What was written: all bytes, and the bytes split at each flush ("|"
    // marks a flush in flush_marked()).
    const std::string& output() const { return output_; }
    std::string flush_marked() const { return marked_; }
    bool raw_mode() const { return raw_; }
    int raw_mode_entries() const { return raw_entries_; }
    // What was written since raw mode was last left.
    std::string output_after_raw_mode() const { return output_.substr(std::min(left_raw_at_, output_.size())); }
    // Each keep_signal_keys so far, in order.
    const std::vector<bool>& signal_keys() const { return signal_keys_; }
    bool input_open() const { return input_open_; }

    IoResult<void> write(std::string_view bytes) override;
    IoResult<void> flush() override;
    IoResult<void> open_input() override;
    void close_input() override { input_open_ = false; }
    DeviceRead read_some(std::span<char> buffer) override;
    IoResult<void> wait_for_input(std::optional<std::chrono::milliseconds> timeout) override;
    IoResult<GridSize> grid_size() override;
    IoResult<WindowPixels> window_pixels() override;
    IoResult<void> enter_raw_mode() override;
    void leave_raw_mode() override {
        if (raw_) left_raw_at_ = output_.size();
        raw_ = false;
    }
    IoResult<void> keep_signal_keys(bool keep) override {
        signal_keys_.push_back(keep);
        return {};
    }
    std::optional<unsigned char> erase_character() const override { return erase_; }

  private:
    FakeClock& clock_;
    ProbeResponder responder_;
    GridSize grid_;
    std::optional<WindowPixels> window_pixels_;
    // Runs the action of the step in front, once.
    void reach_front();

    std::deque<InputStep> steps_;
    std::string replies_;
    bool end_when_done_ = true;
    bool slept_for_ever_ = false;
    std::vector<std::optional<std::chrono::milliseconds>> waits_;
    // Reads that found a pause since the last wait: a loop that never waits
    // would read the same pause for ever.
    int reads_without_wait_ = 0;
    std::string output_;
    std::string marked_;
    std::string unflushed_;
    int writes_ = 0;
    int flushes_ = 0;
    int grid_calls_ = 0;
    int fail_write_ = 0;
    int fail_flush_ = 0;
    int fail_grid_from_ = 0;
    std::string fail_containing_;
    bool raw_mode_fails_ = false;
    std::optional<unsigned char> erase_;
    std::string kitty_refusal_;
    bool raw_ = false;
    int raw_entries_ = 0;
    std::size_t left_raw_at_ = SIZE_MAX;
    std::vector<bool> signal_keys_;
    bool input_open_ = false;
};

}  // namespace vt::test
