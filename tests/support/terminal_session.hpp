// Real terminals for the tests: tests/tools/terminal_session.sh starts
// xterm, kitty or tmux (xterm and kitty on a private X server from xvfb-run
// -a), runs a recorder inside it that writes the bytes of `send` and records
// what the terminal sends back, and presses keys. The tests that start an X
// server are named RealTerminalX.* and share the CTest lock x_server. A
// missing program fails the test.
#pragma once

#include <string>
#include <vector>

namespace vt::test {

struct TerminalSession {
    std::string mode;     // xterm, kitty, tmux-in-xterm or tmux
    std::string send;     // written to the terminal first
    std::string restore;  // written at the end
    std::vector<std::string> keys;
    // The program run inside the terminal, with the recorder's arguments
    // (SEND_FILE RECORD_FILE READY_FILE STOP_FILE [RESTORE_FILE]); by
    // default the recorder itself. A wrapper may run something first and
    // then exec the recorder (tty_recorder_path()).
    std::string recorder;
    // When set (xterm and kitty): every byte the programs inside the terminal
    // wrote is logged to this file.
    std::string output_log;
};

// The recorder built for the tests.
std::string tty_recorder_path();

// Runs the session and gives the bytes the terminal sent back.
std::string record_terminal_session(const TerminalSession& session);

}  // namespace vt::test
