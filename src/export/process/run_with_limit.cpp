#include "export/process/run_with_limit.hpp"

#include <optional>
#include <thread>
#include <utility>

#include "export/process/pipe_reader.hpp"
#include "export/process/spawn_child.hpp"

namespace vt {

namespace {

using Clock = std::chrono::steady_clock;

IoError timed_out_error() { return {IoErrorKind::TimedOut, std::string(kTimeLimitMessage)}; }

IoResult<PipeReader> start_reader(int stream, UniqueFd pipe) {
    if (int error = injected_reader_start_failure(stream)) return std::unexpected(IoError::from_errno(error));
    return PipeReader::start(std::move(pipe));
}

// Kills the child with its group and reaps it; the readers finish by
// themselves once the killed processes' pipe ends are closed.
IoError abandon(pid_t pid, IoError error) {
    kill_child_group(pid);
    (void)wait_child(pid);
    return error;
}

// After the child has ended: waits for both readers, looking at the flag
// and the clock every poll interval.
IoResult<CapturedOutput> collect(pid_t pid, ExitStatus status, PipeReader& out, PipeReader& err, Clock::time_point end,
                                 const CancelFlag& cancel) {
    for (PipeReader* reader : {&out, &err}) {
        for (;;) {
            if (cancel.is_cancelled() || Clock::now() >= end) {
                // A helper of the child holds the pipe: end its group too.
                kill_child_group(pid);
                return std::unexpected(cancel.is_cancelled() ? cancelled_error() : timed_out_error());
            }
            if (reader->wait_until(std::min(end, Clock::now() + kRunnerPollInterval))) break;
        }
    }
    return CapturedOutput{status, out.take(), err.take()};
}

}  // namespace

IoResult<CapturedOutput> run_with_limit(ChildCommand command, std::chrono::milliseconds limit,
                                        const CancelFlag& cancel) {
    if (cancel.is_cancelled()) return std::unexpected(cancelled_error());
    command.stdin_stream = ChildStream::Null;
    command.stdout_stream = ChildStream::Pipe;
    command.stderr_stream = ChildStream::Pipe;
    auto child = spawn_child(command);
    if (!child) return std::unexpected(child.error());
    const pid_t pid = child->pid;

    auto out = start_reader(0, std::move(child->stdout_pipe));
    if (!out) return std::unexpected(abandon(pid, out.error()));
    auto err = start_reader(1, std::move(child->stderr_pipe));
    if (!err) return std::unexpected(abandon(pid, err.error()));

    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + limit;
    for (;;) {
        if (cancel.is_cancelled()) return std::unexpected(abandon(pid, cancelled_error()));
        auto status = try_wait_child(pid);
        if (!status) return std::unexpected(abandon(pid, status.error()));
        if (*status) return collect(pid, **status, *out, *err, end, cancel);
        if (Clock::now() >= end) return std::unexpected(abandon(pid, timed_out_error()));
        std::this_thread::sleep_for(kRunnerPollInterval);
    }
}

}  // namespace vt
