/*
 * Checks the two steps of an input loop: a read that turns what a device has ready into parsed
 * items, and a wait whose limit comes from the parser's timers and the caller's deadline. The
 * parser carries unfinished bytes from one call to the next, and both steps take the time from the
 * device, so each test passes the same parser and device throughout. With the scripted device,
 * waiting is what moves time on, so timeouts are tested without sleeping. Two tests use a
 * non-blocking pipe instead, to cover real descriptors, end of input and waking from another
 * thread.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string>
#include <thread>

#include "base/channel.hpp"
#include "base/loop_wake.hpp"
#include "terminal/input/input_device.hpp"

namespace vt {
namespace {

using namespace std::chrono_literals;

// A terminal that answers each read from a script and whose clock moves only
// when the reader waits (by the whole time limit: nothing comes meanwhile).
class ScriptedDevice final : public InputDevice {
  public:
    // One answer to one read. A nonzero error wins over the bytes; no bytes with error 0 is a read
    // of zero bytes, which the reader takes as end of input.
    struct Step {
        std::string bytes;
        int error = 0;
    };
    std::deque<Step> script;
    InputInstant clock{std::chrono::seconds(50)};
    // One entry per wait, nullopt for a wait without a limit, so comparing the whole vector also
    // checks how often the reader waited.
    std::vector<std::optional<std::chrono::milliseconds>> waits;
    std::size_t last_buffer_size = 0;

    DeviceRead read_some(std::span<char> buffer) override {
        last_buffer_size = buffer.size();
        // A used-up script means nothing is waiting, not end of input, so tests can go on reading
        // after their last step.
        if (script.empty()) return {0, EAGAIN};
        Step step = script.front();
        script.pop_front();
        if (step.error != 0) return {0, step.error};
        // The step is copied whole, so its bytes must fit in the reader's buffer.
        std::copy(step.bytes.begin(), step.bytes.end(), buffer.begin());
        return {step.bytes.size(), 0};
    }
    IoResult<void> wait(std::optional<std::chrono::milliseconds> timeout) override {
        waits.push_back(timeout);
        if (timeout) clock += *timeout;
        return {};
    }
    InputInstant now() override { return clock; }
};

TEST(ReadTerminalInput, BytesBecomeItems) {
    ScriptedDevice device;
    InputParser parser;
    device.script = {{"ab"}};
    auto items = read_terminal_input(parser, device);
    ASSERT_TRUE(items.has_value());
    EXPECT_EQ(items->size(), 2u);
    EXPECT_EQ(device.last_buffer_size, kTerminalReadSize);
    // No wait has moved the clock, so the time the parser noted for the input must equal the
    // device's time now.
    EXPECT_EQ(parser.last_input_at(), device.clock);
    EXPECT_TRUE(device.waits.empty());
}

// A read never waits; the wait lasts until the parser's next deadline or the
// caller's, whichever comes first, rounded up to whole milliseconds.
TEST(WaitForTerminalInput, SleepsUntilTheNearestTimer) {
    using std::optional;
    using ms = std::chrono::milliseconds;
    struct Case {
        const char* name;
        std::string input;                                // read before the wait
        // Finer than the wait's milliseconds so that rounding shows: 2300 us must become a wait of
        // 3 ms, since 2 ms would wake before the deadline.
        std::optional<std::chrono::microseconds> caller;  // the caller's deadline, from the read
        std::optional<ms> wait;
    };
    const Case cases[] = {
        {"nothing pending, no timer: no limit", "a", std::nullopt, std::nullopt},
        {"nothing pending: the caller's timer", "a", std::chrono::milliseconds(1500), ms(1500)},
        {"a lone Escape: the escape time", "\x1b", std::nullopt, ms(200)},
        {"a lone Escape before a later timer", "\x1b", std::chrono::seconds(3), ms(200)},
        {"a timer before the escape time", "\x1b", std::chrono::milliseconds(50), ms(50)},
        {"a part of a timer's millisecond counts whole", "a", std::chrono::microseconds(2300), ms(3)},
        {"a partial character: the escape time", "\xc3", std::nullopt, ms(200)},
        {"a control string: the escape time", "\x1b]52;c;", std::nullopt, ms(200)},
        {"a CSI sequence without its final byte: the escape time", "\x1b[1;", std::nullopt, ms(200)},
        {"an unfinished paste: its pause", "\x1b[200~abc", std::nullopt, ms(750)},
        {"an unfinished paste before a later timer", "\x1b[200~abc", std::chrono::seconds(9), ms(750)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDevice device;
        InputParser parser;
        device.script = {{c.input}};
        ASSERT_TRUE(read_terminal_input(parser, device).has_value());
        std::optional<InputInstant> deadline;
        // The read left the clock where it was, so this deadline and the parser's own timers count
        // from the same instant.
        if (c.caller) deadline = device.clock + *c.caller;
        ASSERT_TRUE(wait_for_terminal_input(parser, device, deadline).has_value());
        EXPECT_EQ(device.waits, std::vector<optional<ms>>{c.wait});
    }
}

TEST(WaitForTerminalInput, AwaitedReplyHoldsAControlStringUntilItsDeadline) {
    ScriptedDevice device;
    InputParser parser;
    // The clock starts at 50 s, so the reply is due at 53 s, far beyond the 200 ms an unawaited
    // control string would get.
    const InputInstant due = device.clock + std::chrono::seconds(3);
    device.script = {{"\x1b]52;c;aGk="}};
    ASSERT_TRUE(read_terminal_input(parser, device, due)->empty());
    // The due time goes in as the reply's deadline, not the caller's, which stays empty; the 3000
    // ms wait therefore comes from the parser holding the string.
    ASSERT_TRUE(wait_for_terminal_input(parser, device, std::nullopt, due).has_value());
    EXPECT_EQ(device.waits.back(), std::chrono::milliseconds(3000));
    // At the deadline the string is given up: Alt-] and the rest as keys.
    auto items = read_terminal_input(parser, device, due);
    ASSERT_TRUE(items.has_value());
    EXPECT_FALSE(items->empty());
    EXPECT_FALSE(parser.next_deadline(due));
}

TEST(ReadTerminalInput, LoneEscapeAfterTheEscapeTime) {
    ScriptedDevice device;
    InputParser parser;
    device.script = {{"\x1b"}};
    // This read takes the ESC; the next finds the script empty with the clock still at 50 s, so no
    // escape time has passed.
    ASSERT_TRUE(read_terminal_input(parser, device)->empty());
    // Before the escape time a read gives nothing; after one wait it is due.
    ASSERT_TRUE(read_terminal_input(parser, device)->empty());
    ASSERT_TRUE(wait_for_terminal_input(parser, device, std::nullopt).has_value());
    // The wait moved the clock to 50.2 s. This read finds no bytes either, yet gives the key
    // because the time is now up.
    auto items = read_terminal_input(parser, device);
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ(std::get<KeyEvent>(items->front()), KeyEvent::key(KeyCode::Esc));
    EXPECT_EQ(device.waits, (std::vector<std::optional<std::chrono::milliseconds>>{200ms}));
    // Nothing is left to wait for.
    EXPECT_FALSE(parser.next_deadline());
}

TEST(ReadTerminalInput, InterruptedReadGivesNothingAtOnce) {
    ScriptedDevice device;
    InputParser parser;
    // An interrupted read counts as an empty one: no error reaches the caller, and the reader does
    // not wait before returning.
    device.script = {{"", EINTR}};
    auto items = read_terminal_input(parser, device);
    ASSERT_TRUE(items.has_value());
    EXPECT_TRUE(items->empty());
    EXPECT_TRUE(device.waits.empty());
}

TEST(ReadTerminalInput, EndOfInputAndErrors) {
    ScriptedDevice device;
    InputParser parser;
    // The first step is a read of zero bytes without an error, the second a failing read; each
    // must reach the caller as its own IoError.
    device.script = {{""}, {"", EIO}};
    auto end = read_terminal_input(parser, device);
    ASSERT_FALSE(end.has_value());
    EXPECT_EQ(end.error(), (IoError{IoErrorKind::UnexpectedEof, "terminal disconnected"}));
    auto failed = read_terminal_input(parser, device);
    ASSERT_FALSE(failed.has_value());
    EXPECT_EQ(failed.error(), IoError::from_errno(EIO));
}

TEST(ReadTerminalInput, DescriptorDevice) {
    int fds[2];
    // Without O_NONBLOCK the idle read below would block on the empty pipe instead of returning no
    // items.
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
    FdInputDevice device{UniqueFd(fds[0])};
    InputParser parser;
    {
        // The inner scope closes the write end, so the read after it meets end of input rather
        // than an empty pipe.
        UniqueFd writer(fds[1]);
        auto idle = read_terminal_input(parser, device);
        ASSERT_TRUE(idle.has_value());
        EXPECT_TRUE(idle->empty());
        ASSERT_EQ(::write(writer.get(), "\x1b[6;16;8t", 9), 9);
        auto items = read_terminal_input(parser, device);
        ASSERT_TRUE(items.has_value());
        ASSERT_EQ(items->size(), 1u);
        // The report gives height before width, 16 then 8, while CellPixels takes the width first.
        EXPECT_EQ(std::get<CellPixels>(items->front()), (CellPixels{8, 16}));
    }
    auto end = read_terminal_input(parser, device);
    ASSERT_FALSE(end.has_value());
    EXPECT_EQ(end.error().message, "terminal disconnected");
}

// A real wait without a time limit ends when input comes, and when a worker
// hands the loop a result.
TEST(WaitForTerminalInput, DescriptorWaitEndsWithInputOrAWorkersResult) {
    (void)loop_wake_fd();
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
    FdInputDevice device{UniqueFd(fds[0])};
    // Stays open to the end of the test, since a closed write end would also end a wait on the
    // pipe.
    UniqueFd writer(fds[1]);
    InputParser parser;
    // Earlier wake-ups of this process are taken first.
    ASSERT_TRUE(device.wait(std::chrono::milliseconds(0)).has_value());

    ASSERT_EQ(::write(writer.get(), "x", 1), 1);
    ASSERT_TRUE(wait_for_terminal_input(parser, device, std::nullopt).has_value());
    // Taking the byte empties the pipe; left there, it would end the next wait at once and hide a
    // missing wake-up from the worker.
    ASSERT_EQ(read_terminal_input(parser, device)->size(), 1u);

    auto [sender, receiver] = make_channel<int>(1);
    std::thread worker([&sender] { EXPECT_EQ(sender.send(7), SendResult::Sent); });
    // With no limit and no input, it is the worker's send that has to end this wait; without that
    // wake-up the test would hang.
    ASSERT_TRUE(wait_for_terminal_input(parser, device, std::nullopt).has_value());
    // The worker uses sender by reference, so it must finish before sender goes out of scope.
    worker.join();
    EXPECT_EQ(receiver.try_receive().value, 7);
}

}  // namespace
}  // namespace vt
