/*
 * Runs one terminal session through a temporary folder shared with the script: the bytes to send
 * go in as files, and the recording and the log come out. The run is a single shell command, so
 * its paths, mode and keys are quoted. The recording is read into the result before the folder is
 * removed on return.
 */
#include "support/terminal_session.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/test_support.hpp"
#include "test_paths.hpp"

namespace vt::test {

std::string tty_recorder_path() { return VT_TTY_RECORDER; }

std::string record_terminal_session(const TerminalSession& session) {
    const bool x_server = session.mode != "tmux";
    std::vector<std::string> programs = {"bash", "timeout", "tmux"};
    // One list serves each X mode, so a kitty session also fails where xterm is missing.
    if (x_server) programs = {"bash", "timeout", "xvfb-run", "xauth", "Xvfb", "xdotool", "xterm", "kitty", "tmux"};
    require_programs(programs);

    TempDir dir;
    write_file(dir.file("send"), Bytes(session.send.begin(), session.send.end()));
    if (!session.restore.empty()) {
        write_file(dir.file("restore"), Bytes(session.restore.begin(), session.restore.end()));
    }
    std::string command;
    if (!session.output_log.empty()) command += "VT_TERMINAL_LOG=" + shell_quote(session.output_log) + " ";
    command += "timeout 120 ";
    if (x_server) command += "xvfb-run -a -s '-screen 0 1280x1024x24' ";
    const std::string recorder = session.recorder.empty() ? tty_recorder_path() : session.recorder;
    command += "bash " + shell_quote(VT_TERMINAL_SESSION) + " " + shell_quote(session.mode) + " " +
               shell_quote(recorder) + " " + shell_quote(dir.path());
    for (const auto& key : session.keys) command += " " + shell_quote(key);
    command += " > " + shell_quote(dir.file("log")) + " 2>&1";
    const int status = std::system(command.c_str());
    const Bytes log = read_file(dir.file("log"));
    // A run cut off by timeout exits with 124, seen here as the wait status 31744 (124 * 256).
    EXPECT_EQ(status, 0) << command << "\n" << std::string(log.begin(), log.end());
    const Bytes recorded = read_file(dir.file("rec"));
    return std::string(recorded.begin(), recorded.end());
}

}  // namespace vt::test
