// The doctor's line on tmux's escape-time: asked of the real tmux, through
// the TMUX variable as a program inside tmux has it, and from inside a tmux
// pane; the answer read strictly.
#include "cli/tmux_escape_time.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/busy_machine.hpp"
#include "support/test_support.hpp"
#include "test_paths.hpp"

namespace vt {
namespace {

TEST(TmuxEscapeTime, TheAnswerIsOneNumberOnALine) {
    const std::pair<std::string_view, std::optional<unsigned>> cases[] = {
        {"500\n", 500u},
        {"0\n", 0u},
        {"10\n", 10u},
        {"500", std::nullopt},
        {"\n", std::nullopt},
        {"+5\n", std::nullopt},
        {"5 ms\n", std::nullopt},
        {"99999999999\n", std::nullopt},
        {"1\n2\n", std::nullopt},
    };
    for (const auto& [output, value] : cases) {
        EXPECT_EQ(parse_escape_time(output), value) << testing::PrintToString(std::string(output));
    }
}

// A tmux server of the test's own, on a socket in `dir`.
class TmuxServer {
  public:
    explicit TmuxServer(const test::TempDir& dir) : socket_(dir.file("tmux.sock")) {
        EXPECT_EQ(tmux({"new-session", "-d", "-x", "80", "-y", "24", "sleep 600"}).exit_status, 0);
    }
    ~TmuxServer() { (void)tmux({"kill-server"}); }
    test::RunResult tmux(std::vector<std::string> args) const {
        args.insert(args.begin(), {"-S", socket_, "-f", "/dev/null"});
        test::RunOptions options;
        options.program = "tmux";
        options.env = {"TMUX", "TMUX_PANE"};
        return test::run_program(args, options);
    }
    // TMUX as tmux sets it for the programs inside.
    std::string variable() const { return socket_ + ",1,0"; }

  private:
    std::string socket_;
};

// The doctor's tmux line, with TMUX set to `tmux` (and `more` in the
// environment).
std::string doctor_line(const std::string& tmux, std::vector<std::string> more = {}) {
    test::RunOptions options;
    options.env = std::move(more);
    options.env.push_back("TMUX=" + tmux);
    const auto r = test::run_program({"doctor"}, options);
    EXPECT_EQ(r.exit_status, 0);
    const auto at = r.out.find("tmux escape-time: ");
    if (at == std::string::npos) return "(no line)";
    return r.out.substr(at, r.out.find('\n', at) - at);
}

TEST(TmuxEscapeTime, TheDoctorAsksTheServerOfTheTmuxVariable) {
    test::require_programs({"tmux"});
    test::TempDir dir;
    {
        TmuxServer server(dir);
        // tmux's own default joins Esc and the next key.
        EXPECT_EQ(server.tmux({"set", "-sg", "escape-time", "500"}).exit_status, 0);
        EXPECT_EQ(doctor_line(server.variable()),
                  "tmux escape-time: 500 ms; Esc and a key typed within it reach the editor as one Alt key; "
                  "set -sg escape-time 10 in ~/.tmux.conf");
        EXPECT_EQ(server.tmux({"set", "-sg", "escape-time", "10"}).exit_status, 0);
        EXPECT_EQ(doctor_line(server.variable()), "tmux escape-time: 10 ms");
    }
    // No server there any more, or no tmux: said, and the report goes on.
    const std::string gone = doctor_line(dir.file("tmux.sock") + ",1,0");
    EXPECT_TRUE(gone.starts_with("tmux escape-time: unavailable (")) << gone;
    EXPECT_TRUE(gone.ends_with(")")) << gone;
    EXPECT_EQ(doctor_line(dir.file("tmux.sock") + ",1,0", {"PATH=" + dir.path()}),
              "tmux escape-time: unavailable (tmux: No such file or directory (os error 2))");
}

TEST(TmuxEscapeTime, TheDoctorInsideATmuxPane) {
    test::require_programs({"tmux", "sh"});
    test::TempDir dir;
    TmuxServer server(dir);
    EXPECT_EQ(server.tmux({"set", "-sg", "escape-time", "300"}).exit_status, 0);
    const std::string report = dir.file("report");
    EXPECT_EQ(server
                  .tmux({"new-window", "-d",
                         test::shell_quote(VT_PROGRAM_PATH) + " doctor > " + test::shell_quote(report + ".part") +
                             " 2>&1; mv " + test::shell_quote(report + ".part") + " " + test::shell_quote(report)})
                  .exit_status,
              0);
    const auto give_up = std::chrono::steady_clock::now() + test::kEventWait;
    while (!std::filesystem::exists(report) && std::chrono::steady_clock::now() < give_up) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const Bytes bytes = test::read_file(report);
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("\ntmux escape-time: 300 ms; Esc and a key typed within it"), std::string::npos) << text;
}

}  // namespace
}  // namespace vt
