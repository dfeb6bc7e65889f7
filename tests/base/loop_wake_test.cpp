// The loop's wake-up: what ends a wait, and that a wake-up is taken once.
#include "base/loop_wake.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include "base/channel.hpp"
#include "base/unique_fd.hpp"
#include "support/busy_machine.hpp"

namespace vt {
namespace {

using std::chrono::milliseconds;

constexpr auto kLong = std::chrono::duration_cast<milliseconds>(test::kEventWait);

// With -1 there is no input to watch, so only a wake-up or the timeout can end the wait.
IoResult<WaitEnd> wait_alone(std::optional<milliseconds> timeout) { return wait_readable_or_woken(-1, timeout); }

TEST(LoopWake, AWakeUpEndsOneWait) {
    // The wait of zero that follows takes any wake-up still pending from earlier, which would
    // otherwise spoil the timeouts expected below. The other tests here start the same way.
    ASSERT_GE(loop_wake_fd(), 0);
    (void)wait_alone(milliseconds(0));
    EXPECT_EQ(wait_alone(milliseconds(0)), WaitEnd::TimedOut);
    EXPECT_EQ(wait_alone(milliseconds(5)), WaitEnd::TimedOut);
    wake_loop();
    wake_loop();
    // The wake-ups came before this wait began, so they have to be remembered until a wait takes
    // them.
    EXPECT_EQ(wait_alone(kLong), WaitEnd::Woken);
    EXPECT_EQ(wait_alone(milliseconds(0)), WaitEnd::TimedOut) << "both wake-ups were taken together";
}

TEST(LoopWake, InputEndsTheWait) {
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
    UniqueFd reader(fds[0]);
    UniqueFd writer(fds[1]);
    (void)wait_alone(milliseconds(0));
    EXPECT_EQ(wait_readable_or_woken(reader.get(), milliseconds(0)), WaitEnd::TimedOut);
    ASSERT_EQ(::write(writer.get(), "x", 1), 1);
    EXPECT_EQ(wait_readable_or_woken(reader.get(), kLong), WaitEnd::Readable);
    writer.reset();
    char byte = 0;
    // Takes the only byte out of the pipe, so that nothing but the closed writer can make the next
    // wait report Readable.
    ASSERT_EQ(::read(reader.get(), &byte, 1), 1);
    EXPECT_EQ(wait_readable_or_woken(reader.get(), kLong), WaitEnd::Readable) << "a hung-up writer";
}

// A worker's result, and a worker that goes away, wake a wait without limit.
TEST(LoopWake, ChannelsWakeTheLoop) {
    ASSERT_GE(loop_wake_fd(), 0);
    (void)wait_alone(milliseconds(0));
    auto [sender, receiver] = make_channel<int>(std::nullopt);
    // The test never calls wake_loop itself; the send has to do it.
    std::thread worker([&sender] { EXPECT_EQ(sender.try_send(1), SendResult::Sent); });
    EXPECT_EQ(wait_alone(kLong), WaitEnd::Woken);
    worker.join();
    EXPECT_EQ(receiver.try_receive().value, 1);

    (void)wait_alone(milliseconds(0));
    // Nothing is sent here: the sender's end alone has to wake the loop, or a loop waiting on a
    // worker that left would sleep on.
    std::thread leaving([gone = std::move(sender)]() mutable { auto dropped = std::move(gone); });
    EXPECT_EQ(wait_alone(kLong), WaitEnd::Woken);
    leaving.join();
    EXPECT_EQ(receiver.try_receive().status, ReceiveStatus::Disconnected);
}

}  // namespace
}  // namespace vt
