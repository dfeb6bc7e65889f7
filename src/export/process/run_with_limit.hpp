// Running an external program to its end under a time limit and a cancel
// flag, with the tails of its output captured. A child that is cancelled or
// overruns its limit is killed with its process group and reaped before the
// call returns.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string_view>

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "export/process/cancel_flag.hpp"
#include "export/process/child_command.hpp"
#include "export/process/exit_status.hpp"

namespace vt {

// What a child that ended by itself left: its status and the last bytes
// (at most 65,536) of each output stream.
struct CapturedOutput {
    ExitStatus status;
    Bytes stdout_tail;
    Bytes stderr_tail;
};

// The runner looks at the child, the flag and the clock this often.
inline constexpr std::chrono::milliseconds kRunnerPollInterval{20};

// The timed-out text, the same for every program.
inline constexpr std::string_view kTimeLimitMessage = "typesetting exceeded its time limit";

// The limits of the programs run. lualatex's first limit is one of silence:
// it is stopped when it has written nothing for so long, a long document
// that keeps writing pages is not; the second bounds a whole run.
inline constexpr std::chrono::seconds kLualatexLimit{45};
inline constexpr std::chrono::minutes kLualatexTotalLimit{30};
inline constexpr std::chrono::seconds kPdfinfoLimit{10};
inline constexpr std::chrono::seconds kPdftoppmLimit{20};

// Runs the command with standard input on the null device and both output
// streams captured (the command's other settings are kept). Fails with
// - interrupted, "preview cancelled", when the flag is set before the start
//   (nothing is started) or while the child runs;
// - the start error unchanged (not-found for a missing program);
// - timed-out, "typesetting exceeded its time limit", once the limit has
//   passed, also while the output pipes stay open after the child has
//   ended (a helper it started holds them);
// - the error of starting a reader thread or of asking for the status.
// A non-zero exit status is not an error here.
IoResult<CapturedOutput> run_with_limit(ChildCommand command, std::chrono::milliseconds limit,
                                        const CancelFlag& cancel);

// The limits of a run that may take long as long as it shows it works.
struct ActivityLimits {
    // Stop once the child has written nothing for this long: no bytes on
    // either output stream and no change to the watched file.
    std::chrono::milliseconds silence;
    // Stop once the run has taken this long, whatever it writes.
    std::chrono::milliseconds total;
    // A file the child writes as it works (a log), looked at every poll.
    std::optional<std::filesystem::path> watched_file;
};

// The silence text: the program seems to hang.
inline constexpr std::string_view kSilenceMessage = "typesetting stopped: nothing was written for too long";

// run_with_limit with activity limits: fails with timed-out and the
// silence text when the child stays silent past its limit, and with
// timed-out and the time-limit text past the total.
IoResult<CapturedOutput> run_while_active(ChildCommand command, const ActivityLimits& limits,
                                          const CancelFlag& cancel);

}  // namespace vt
