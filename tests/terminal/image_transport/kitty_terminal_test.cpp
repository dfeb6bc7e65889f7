// The transport against the real kitty (Debian's 0.26.5) under a private X
// server: a helper inside kitty probes the media, transmits a PNG by shared
// memory, temporary file and file and directly, hands the answers the input
// parser finds to the transport and reports each step. A missing program
// fails the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/test_support.hpp"

namespace vt {
namespace {

std::vector<std::string> lines_of(const Bytes& bytes) {
    std::vector<std::string> lines;
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// What kitty 0.26.5 does: it accepts all three media, unlinks the
// shared-memory object and deletes the temporary file itself once read, and
// leaves the plain file, which the transport removes. A direct transmission
// is answered only on error.
const std::vector<std::string> kExpected = {
    "probe queries 3",
    "probe 1464729600 OK, payload gone -> Nothing, removed",
    "probe 1464729601 OK, payload gone -> Nothing, removed",
    "probe 1464729602 OK, payload present -> Nothing, removed",
    "medium after probe SharedMemory",
    "transmit SharedMemory by reference",
    "image 1464926208 OK, payload gone -> Nothing, removed",
    "transmit TempFile by reference",
    "image 1464926209 OK, payload gone -> Nothing, removed",
    "transmit File by reference",
    "image 1464926210 OK, payload present -> Nothing, removed",
    "transmit directly in 5 commands",
    "direct answers 0",
    "image 1464926212 EBADPNG:Not a PNG file, none pending -> ImageFailed",
    "last error Kitty image 1464926212: EBADPNG:Not a PNG file",
    "end",
};

TEST(RealTerminalX, KittyTransportMedia) {
    test::require_programs({"timeout", "xvfb-run", "xauth", "Xvfb", "kitty"});
    test::TempDir temp;     // the session's temporary folder
    test::TempDir results;  // the report and log, apart from it
    test::ScopedEnvironment environment;
    environment.set("TMPDIR", temp.path());
    environment.unset("RU51_KITTY_MEDIUM");
    for (const char* name : {"TMUX", "TMUX_PANE", "KITTY_WINDOW_ID", "KITTY_PID", "KITTY_LISTEN_ON"}) {
        environment.unset(name);
    }
    const std::string command = "timeout 120 xvfb-run -a -s '-screen 0 1280x1024x24' kitty --config=NONE -e " +
                                test::shell_quote(VT_KITTY_TRANSPORT_CHECK) + " " +
                                test::shell_quote(results.file("report")) + " > " +
                                test::shell_quote(results.file("log")) + " 2>&1";
    const int status = std::system(command.c_str());
    const Bytes log = test::read_file(results.file("log"));
    EXPECT_EQ(status, 0) << command << "\n" << std::string(log.begin(), log.end());

    std::vector<std::string> report = lines_of(test::read_file(results.file("report")));
    ASSERT_FALSE(report.empty());
    ASSERT_TRUE(report[0].starts_with("pid "));
    const std::string pid = report[0].substr(4);
    report.erase(report.begin());
    EXPECT_EQ(report, kExpected);

    // Nothing of the run is left once kitty has ended either.
    for (const auto& entry : std::filesystem::directory_iterator(temp.path())) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("tty-graphics-protocol-vt-")) << entry.path();
    }
    for (const auto& entry : std::filesystem::directory_iterator("/dev/shm")) {
        EXPECT_FALSE(entry.path().filename().string().starts_with("vt-" + pid + "-")) << entry.path();
    }
}

}  // namespace
}  // namespace vt
