#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <deque>
#include <string>

#include "terminal/input/input_device.hpp"

namespace vt {
namespace {

using namespace std::chrono_literals;

// A terminal that answers each read from a script and whose clock moves only
// when the reader sleeps.
class ScriptedDevice final : public InputDevice {
  public:
    struct Step {
        std::string bytes;
        int error = 0;
    };
    std::deque<Step> script;
    InputInstant clock{std::chrono::seconds(50)};
    std::vector<std::chrono::milliseconds> sleeps;
    std::size_t last_buffer_size = 0;

    DeviceRead read_some(std::span<char> buffer) override {
        last_buffer_size = buffer.size();
        if (script.empty()) return {0, EAGAIN};
        Step step = script.front();
        script.pop_front();
        if (step.error != 0) return {0, step.error};
        std::copy(step.bytes.begin(), step.bytes.end(), buffer.begin());
        return {step.bytes.size(), 0};
    }
    void sleep_for(std::chrono::milliseconds duration) override {
        sleeps.push_back(duration);
        clock += duration;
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
    EXPECT_EQ(parser.last_input_at(), device.clock);
    EXPECT_TRUE(device.sleeps.empty());
}

TEST(ReadTerminalInput, LoneEscapeAfterIdleReads) {
    ScriptedDevice device;
    InputParser parser;
    device.script = {{"\x1b"}};
    ASSERT_TRUE(read_terminal_input(parser, device)->empty());
    // Each idle read sleeps 10 ms; the twentieth is 200 ms after the ESC.
    for (int i = 1; i < 20; ++i) ASSERT_TRUE(read_terminal_input(parser, device)->empty()) << i;
    auto items = read_terminal_input(parser, device);
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), 1u);
    EXPECT_EQ(std::get<KeyEvent>(items->front()), KeyEvent::key(KeyCode::Esc));
    EXPECT_EQ(device.sleeps, std::vector<std::chrono::milliseconds>(20, 10ms));
}

TEST(ReadTerminalInput, InterruptedReadGivesNothingAtOnce) {
    ScriptedDevice device;
    InputParser parser;
    device.script = {{"", EINTR}};
    auto items = read_terminal_input(parser, device);
    ASSERT_TRUE(items.has_value());
    EXPECT_TRUE(items->empty());
    EXPECT_TRUE(device.sleeps.empty());
}

TEST(ReadTerminalInput, EndOfInputAndErrors) {
    ScriptedDevice device;
    InputParser parser;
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
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK), 0);
    FdInputDevice device{UniqueFd(fds[0])};
    InputParser parser;
    {
        UniqueFd writer(fds[1]);
        auto idle = read_terminal_input(parser, device);
        ASSERT_TRUE(idle.has_value());
        EXPECT_TRUE(idle->empty());
        ASSERT_EQ(::write(writer.get(), "\x1b[6;16;8t", 9), 9);
        auto items = read_terminal_input(parser, device);
        ASSERT_TRUE(items.has_value());
        ASSERT_EQ(items->size(), 1u);
        EXPECT_EQ(std::get<CellPixels>(items->front()), (CellPixels{8, 16}));
    }
    auto end = read_terminal_input(parser, device);
    ASSERT_FALSE(end.has_value());
    EXPECT_EQ(end.error().message, "terminal disconnected");
}

}  // namespace
}  // namespace vt
