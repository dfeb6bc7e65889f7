/*
 * Starts a child, reads both of its output pipes on threads and polls until it ends or must be
 * stopped. run_checked holds the common loop; run_with_limit and run_while_active differ only in
 * the stop check they hand it. While the child runs, a stop goes through abandon, which kills and
 * reaps it. Once it has ended, collect waits for the readers under the same check, since a helper
 * may still hold a pipe open.
 */
#include "export/process/run_with_limit.hpp"

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include "export/process/pipe_reader.hpp"
#include "export/process/spawn_child.hpp"

namespace vt {

namespace {

using Clock = std::chrono::steady_clock;

IoError timed_out_error() { return {IoErrorKind::TimedOut, std::string(kTimeLimitMessage)}; }
IoError silence_error() { return {IoErrorKind::TimedOut, std::string(kSilenceMessage)}; }

// Asked every poll while the child runs, with the two readers: the error
// that ends the run now, if any.
using StopCheck = std::function<std::optional<IoError>(const PipeReader& out, const PipeReader& err)>;

// The test hook is asked first; when it injects an error, the pipe is closed without a thread
// having been started.
IoResult<PipeReader> start_reader(int stream, UniqueFd pipe) {
    if (int error = injected_reader_start_failure(stream)) return std::unexpected(IoError::from_errno(error));
    return PipeReader::start(std::move(pipe));
}

// Kills the child with its group and reaps it; the readers finish by
// themselves once the killed processes' pipe ends are closed.
IoError abandon(pid_t pid, IoError error) {
    // The kill must come before the wait, which would otherwise last as long as the child chose to
    // run.
    kill_child_group(pid);
    (void)wait_child(pid);
    return error;
}

// After the child has ended: waits for both readers, looking at the flag
// and the check every poll interval.
IoResult<CapturedOutput> collect(pid_t pid, ExitStatus status, PipeReader& out, PipeReader& err,
                                 const StopCheck& stop, const CancelFlag& cancel) {
    for (PipeReader* reader : {&out, &err}) {
        for (;;) {
            // Asked before each wait, so a set flag or a passed limit wins even when both readers
            // are already done, and the output is then discarded.
            std::optional<IoError> error = cancel.is_cancelled() ? std::optional(cancelled_error()) : stop(out, err);
            if (error) {
                // A helper of the child holds the pipe: end its group too.
                kill_child_group(pid);
                return std::unexpected(*error);
            }
            // This wait also serves as the poll pause: it returns at once when the reader
            // finishes, otherwise after 20 ms.
            if (reader->wait_until(Clock::now() + kRunnerPollInterval)) break;
        }
    }
    // Both readers have finished by now, so the joins inside take() do not hold up the caller.
    return CapturedOutput{status, out.take(), err.take()};
}

IoResult<CapturedOutput> run_checked(ChildCommand command, const StopCheck& stop, const CancelFlag& cancel) {
    if (cancel.is_cancelled()) return std::unexpected(cancelled_error());
    // Overrides whatever the caller set: a child that reads its input meets end of file instead of
    // waiting, and the readers below need both pipes.
    command.stdin_stream = ChildStream::Null;
    command.stdout_stream = ChildStream::Pipe;
    command.stderr_stream = ChildStream::Pipe;
    auto child = spawn_child(command);
    if (!child) return std::unexpected(child.error());
    const pid_t pid = child->pid;

    auto out = start_reader(0, std::move(child->stdout_pipe));
    if (!out) return std::unexpected(abandon(pid, out.error()));
    // Both pipes are read at the same time, since a child blocked on one full pipe would never
    // finish the other. If this start fails, the first reader is detached on return and ends once
    // the killed group's pipe ends close.
    auto err = start_reader(1, std::move(child->stderr_pipe));
    if (!err) return std::unexpected(abandon(pid, err.error()));

    for (;;) {
        // The order decides ties: a cancel beats an exit seen in the same round, and the status is
        // asked for before the limit, so an ended child goes to collect rather than being killed
        // here.
        if (cancel.is_cancelled()) return std::unexpected(abandon(pid, cancelled_error()));
        auto status = try_wait_child(pid);
        if (!status) return std::unexpected(abandon(pid, status.error()));
        if (*status) return collect(pid, **status, *out, *err, stop, cancel);
        if (auto error = stop(*out, *err)) return std::unexpected(abandon(pid, *error));
        std::this_thread::sleep_for(kRunnerPollInterval);
    }
}

// The size and change time of a file, to tell that it was written.
struct FileMark {
    // No real file has size -1, so a watched file that appears after the start differs from the
    // mark and counts as activity.
    off_t size = -1;
    struct timespec changed {};
    bool operator==(const FileMark& other) const {
        return size == other.size && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec;
    }
};
FileMark file_mark(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return {};
    return {info.st_size, info.st_mtim};
}

}  // namespace

IoResult<CapturedOutput> run_with_limit(ChildCommand command, std::chrono::milliseconds limit,
                                        const CancelFlag& cancel) {
    // Taken before the child is started, so the time spent starting it counts against the limit.
    const Clock::time_point end = Clock::now() + limit;
    return run_checked(
        std::move(command),
        [end](const PipeReader&, const PipeReader&) {
            return Clock::now() >= end ? std::optional(timed_out_error()) : std::nullopt;
        },
        cancel);
}

IoResult<CapturedOutput> run_while_active(ChildCommand command, const ActivityLimits& limits,
                                          const CancelFlag& cancel) {
    const Clock::time_point start = Clock::now();
    const Clock::time_point end = start + limits.total;
    Clock::time_point file_written = start;
    // The mark taken before the start keeps a log left by an earlier run from passing for
    // activity.
    FileMark mark = limits.watched_file ? file_mark(*limits.watched_file) : FileMark{};
    return run_checked(
        std::move(command),
        [&](const PipeReader& out, const PipeReader& err) -> std::optional<IoError> {
            const Clock::time_point now = Clock::now();
            // The total is tested first, so when both limits have passed the time-limit text is
            // the one reported.
            if (now >= end) return timed_out_error();
            if (limits.watched_file) {
                const FileMark current = file_mark(*limits.watched_file);
                if (!(current == mark)) {
                    mark = current;
                    file_written = now;
                }
            }
            // The newest of the three signs of life counts. With a silence limit of 45 s, output
            // last read at 10 s and a log change seen at 40 s, the run is stopped at about 85 s,
            // not 55 s.
            const Clock::time_point last = std::max({file_written, out.last_read(), err.last_read()});
            if (now - last >= limits.silence) return silence_error();
            return std::nullopt;
        },
        cancel);
}

}  // namespace vt
