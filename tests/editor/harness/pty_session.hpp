// The program under a pseudo-terminal: started with forkpty at a size in
// cells and pixels (TIOCSWINSZ), its probes answered by profile, its screen
// read through libvterm, its standard error kept in a file, its exit status
// and signal taken at the end. Keys are written to the master side; closing
// the master hangs the terminal up.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/harness/probe_profile.hpp"
#include "editor/harness/screen_model.hpp"
#include "support/busy_machine.hpp"

namespace vt::test {

struct PtyOptions {
    std::uint16_t columns = 80;
    std::uint16_t rows = 24;
    std::uint16_t width_px = 720;
    std::uint16_t height_px = 432;
    ProbeProfile profile = ProbeProfile::Silent;
    std::vector<std::string> args;
    // "NAME=value" sets, "NAME" removes.
    std::vector<std::string> env;
    std::string working_directory;
    // Another program to run in the program's place (found on PATH), with
    // `args`; its output is not held to the program's own sequences.
    std::string other_program;
};

struct PtyExit {
    int status = -1;  // the exit status, -1 when ended by a signal
    int signal = 0;   // the signal that ended it, 0 when it exited
};

class PtySession {
  public:
    explicit PtySession(PtyOptions options);
    ~PtySession();
    PtySession(const PtySession&) = delete;
    PtySession& operator=(const PtySession&) = delete;

    void send(std::string_view bytes);
    void keys(std::string_view notation);
    // Waits until the program has read every byte sent to it: none waits in
    // its terminal's input, and it has read since the last send. A key sent
    // after this arrives in a read of its own, however busy the machine.
    bool wait_until_read(std::chrono::milliseconds limit = kEventWait);
    // Reads (answering probes) until the screen satisfies the test or the
    // time is up; gives whether it did.
    bool wait_for(const std::function<bool(const ScreenModel&)>& test,
                  std::chrono::milliseconds limit = kEventWait);
    bool wait_for_text(std::string_view text, std::chrono::milliseconds limit = kEventWait);
    // Waits until the editor has drawn its first screen: the status line says
    // "Ready", or already names the backend the graphics probe chose (which
    // replaces "Ready" a second after start, maybe before this looks).
    bool wait_for_start(std::chrono::milliseconds limit = kEventWait);
    // Reads until the child ends, then gives how it ended.
    PtyExit wait_exit(std::chrono::milliseconds limit = kEventWait);
    void resize(std::uint16_t columns, std::uint16_t rows);
    void hang_up();
    void signal(int number);
    pid_t pid() const { return child_; }
    // The terminal's modes as the program left them; none after a hang-up.
    std::optional<termios> terminal_modes() const;

    const std::string& output() const { return output_; }
    std::string standard_error() const;
    const ScreenModel& screen() const { return *screen_; }
    // The screen text joined by line feeds, for messages.
    std::string screen_text() const;

  private:
    // One poll of up to `wait` and whatever it brought; false at end of
    // output.
    bool pump(std::chrono::milliseconds wait);

    PtyOptions options_;
    int master_ = -1;
    pid_t child_ = -1;
    std::string error_file_;
    std::string own_folder_;
    std::string output_;
    std::unique_ptr<ScreenModel> screen_;
    ProbeResponder responder_;
    std::optional<PtyExit> exit_;
    // The bytes the program had read (all its reads) before the last send.
    std::uint64_t read_before_send_ = 0;
};

// Fails the current test when the program is not a file it can run.
std::string program_path();

// Options that run the program as user nobody (65534, through setpriv) in
// `folder`, from a copy there that nobody may run, with `args`; its home
// and cache folder are `home`. `then` is shell text run after it (as root,
// in the same terminal); without it the program takes the shell's place.
PtyOptions as_nobody(const std::string& folder, const std::vector<std::string>& args, const std::string& home,
                     const std::string& then = "");
// The same for the user that setpriv's `ids` options give ("--reuid=...
// --regid=... --groups=..."); XDG_STATE_HOME is removed, so the user's own
// folders are under `home`.
PtyOptions as_user(const std::string& ids, const std::string& folder, const std::vector<std::string>& args,
                   const std::string& home, const std::string& then = "");

}  // namespace vt::test
