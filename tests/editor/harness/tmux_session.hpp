// The program inside tmux on a private server (tmux -L, no configuration
// file): keys sent with send-keys (raw bytes with -H), the pane read with
// capture-pane, the window resized with resize-window. tmux answers only
// the device-attributes query itself.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "support/busy_machine.hpp"

namespace vt::test {

struct TmuxOptions {
    int columns = 80;
    int rows = 24;
    std::vector<std::string> args;
    // The program's environment, as "NAME=value" words for env(1).
    std::vector<std::string> env;
    std::string working_directory;
};

class TmuxSession {
  public:
    explicit TmuxSession(TmuxOptions options);
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    // send-keys with tmux key names ("F7", "C-z", "Left") or literal text.
    void send_keys(const std::vector<std::string>& keys);
    void send_text(const std::string& text);
    // send-keys -H: the bytes as hexadecimal.
    void send_bytes(std::string_view bytes);
    void resize(int columns, int rows);
    // Any other tmux command on the session's server ("set -s ...").
    void command(const std::string& arguments) { (void)tmux(arguments); }
    std::vector<std::string> capture() const;
    bool wait_for_text(const std::string& text, std::chrono::milliseconds limit = kEventWait) const;
    // Waits until the editor has drawn its first screen ("Ready", or the
    // graphics probe's status that replaces it a second later).
    bool wait_for_start(std::chrono::milliseconds limit = kEventWait) const;
    // The program's exit status once it has ended; -1 when it did not.
    int wait_exit(std::chrono::milliseconds limit = kEventWait) const;
    std::string standard_error() const;

  private:
    std::string tmux(const std::string& arguments) const;

    TmuxOptions options_;
    std::string socket_;
    std::string folder_;
};

}  // namespace vt::test
