/*
 * Runs one Aspell child and trades requests for reply lines with it over three non-blocking pipes.
 * start_aspell checks the language, spawns the child and reads the greeting through
 * aspell_transaction, the same loop that later carries the requests. That loop writes, looks at
 * standard error, reads and cuts lines in turn, then waits briefly in poll. Bytes past the awaited
 * lines stay in `pending` for the next exchange, so exchanges on one process must run one after
 * another. The AspellProcess owns child and pipes, and its destructor ends both.
 */
#include "export/spelling/aspell_process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

#include "base/ascii.hpp"
#include "export/process/spawn_child.hpp"
#include "export/spelling/aspell_replies.hpp"

namespace vt {

namespace {

// The language ends up inside the "--lang=" argument, so it is held to a small character set:
// "en_US" passes, "en_US.UTF-8" fails at the dot.
bool is_valid_language(std::string_view lang) {
    if (lang.empty() || lang.size() > kMaxAspellLanguageBytes) return false;
    for (const char c : lang) {
        if (!is_ascii_alphanumeric(c) && c != '-' && c != '_' && c != '@') return false;
    }
    return true;
}

ChildCommand aspell_command(const SpellSettings& settings) {
    ChildCommand command(settings.program.native());
    command.arg("-a")
        .arg("--encoding=utf-8")
        .arg("--mode=none")
        .arg("--sug-mode=fast")
        .arg("--ignore=0")
        .arg("--dont-save-repl")
        .arg("--lang=" + settings.lang);
    if (settings.personal) command.arg("--personal").arg(settings.personal->native());
    command.stdin_stream = ChildStream::Pipe;
    command.stdout_stream = ChildStream::Pipe;
    command.stderr_stream = ChildStream::Pipe;
    return command;
}

// 0 on success, else the errno value.
int set_non_blocking(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) return errno;
    return 0;
}

// EINTR belongs here too: the interrupted call moved no bytes, and the next pass of the loop tries
// again.
bool would_block(int error) { return error == EAGAIN || error == EWOULDBLOCK || error == EINTR; }

// Reads what standard error holds now: the error to fail with when it held
// anything. An end of file stops later reads; read errors are ignored.
std::optional<SpellError> check_errors(AspellProcess& process, std::array<char, kAspellReadChunk>& buffer) {
    if (!process.errors_open) return std::nullopt;
    const ssize_t n = ::read(process.errors.get(), buffer.data(), buffer.size());
    if (n > 0) return SpellError::from_aspell(std::string(buffer.data(), static_cast<std::size_t>(n)));
    if (n == 0) process.errors_open = false;
    return std::nullopt;
}

// Waits up to one poll interval for something to read, or for room to
// write while input is left.
void wait_for_pipes(const AspellProcess& process, bool input_left) {
    std::array<pollfd, 3> fds{};
    nfds_t count = 0;
    fds[count++] = {process.output.get(), POLLIN, 0};
    // After its end of file this pipe would make poll return at once every time, turning the wait
    // into a busy loop.
    if (process.errors_open) fds[count++] = {process.errors.get(), POLLIN, 0};
    if (input_left) fds[count++] = {process.input.get(), POLLOUT, 0};
    (void)::poll(fds.data(), count, static_cast<int>(kAspellPollInterval.count()));
}

}  // namespace

// The source's child becomes -1, so its destructor does not kill the process that now belongs to
// the new value.
AspellProcess::AspellProcess(AspellProcess&& other) noexcept
    : child(std::exchange(other.child, -1)),
      input(std::move(other.input)),
      output(std::move(other.output)),
      errors(std::move(other.errors)),
      errors_open(std::exchange(other.errors_open, false)),
      pending(std::move(other.pending)),
      cancel(other.cancel),
      exchange_limit(other.exchange_limit) {}

AspellProcess& AspellProcess::operator=(AspellProcess&& other) noexcept {
    if (this != &other) {
        // The old child must go before its pid is overwritten, or nothing could kill or wait for
        // it afterwards.
        end();
        child = std::exchange(other.child, -1);
        input = std::move(other.input);
        output = std::move(other.output);
        errors = std::move(other.errors);
        errors_open = std::exchange(other.errors_open, false);
        pending = std::move(other.pending);
        cancel = other.cancel;
        exchange_limit = other.exchange_limit;
    }
    return *this;
}

AspellProcess::~AspellProcess() { end(); }

void AspellProcess::end() {
    if (child > 0) {
        // Killing comes first, since waiting for a child that still runs could block for good.
        kill_child_group(child);
        (void)wait_child(child);
        // Marks the child as gone: a second call must not signal a pid the system may have given
        // to another process.
        child = -1;
    }
    input.reset();
    output.reset();
    errors.reset();
    errors_open = false;
    pending.clear();
}

std::expected<AspellProcess, SpellError> start_aspell(const SpellSettings& settings, const CancelFlag& cancel) {
    if (!is_valid_language(settings.lang)) return std::unexpected(SpellError::of(SpellErrorKind::InvalidLanguage));
    auto child = spawn_child(aspell_command(settings));
    if (!child) return std::unexpected(SpellError::system(SpellErrorKind::CannotStart, child.error()));

    // From here on the child belongs to `process`, so each early return below kills it and waits
    // for it through the destructor.
    AspellProcess process;
    process.child = child->pid;
    process.input = std::move(child->stdin_pipe);
    process.output = std::move(child->stdout_pipe);
    process.errors = std::move(child->stderr_pipe);
    process.errors_open = true;
    process.cancel = cancel;
    process.exchange_limit = settings.exchange_limit;
    // A blocking read or write would keep the exchange loop from seeing the cancel flag and the
    // time limit.
    for (const int fd : {process.input.get(), process.output.get(), process.errors.get()}) {
        if (const int error = set_non_blocking(fd)) {
            return std::unexpected(SpellError::system(SpellErrorKind::PipeSetup, IoError::from_errno(error)));
        }
    }

    // Nothing is written, and one line of whatever content counts. Success therefore means at
    // least one line, which makes front() below valid.
    auto greeting = aspell_transaction(process, {}, 1, true);
    if (!greeting) return std::unexpected(greeting.error());
    if (!is_aspell_greeting(greeting->front())) {
        return std::unexpected(SpellError::of(SpellErrorKind::UnexpectedGreeting));
    }
    return process;
}

std::expected<std::vector<std::string>, SpellError> aspell_transaction(AspellProcess& process, std::string_view input,
                                                                       std::size_t expected, bool every_line) {
    const auto start = std::chrono::steady_clock::now();
    ReplyLines got;
    if (input.empty() && expected == 0) return got.lines;
    const auto fail = [](SpellError error) { return std::unexpected(std::move(error)); };

    std::array<char, kAspellReadChunk> buffer;
    std::size_t written = 0;
    std::size_t read_this_exchange = 0;
    // Writing and reading take turns because a child with a full output pipe stops reading its
    // input; sending everything first could leave both sides waiting.
    for (;;) {
        if (process.cancel.is_cancelled()) return fail(SpellError::of(SpellErrorKind::Cancelled));
        if (std::chrono::steady_clock::now() - start > process.exchange_limit) {
            return fail(SpellError::of(SpellErrorKind::TimedOut));
        }

        if (written < input.size()) {
            const ssize_t n = ::write(process.input.get(), input.data() + written, input.size() - written);
            if (n > 0) {
                written += static_cast<std::size_t>(n);
            } else if (n == 0) {
                return fail(SpellError::of(SpellErrorKind::InputClosed));
            } else if (!would_block(errno)) {
                return fail(SpellError::system(SpellErrorKind::InputFailed, IoError::last_os_error()));
            }
        }

        if (auto message = check_errors(process, buffer)) return fail(std::move(*message));

        const ssize_t n = ::read(process.output.get(), buffer.data(), buffer.size());
        if (n == 0) {
            // Aspell says why it ended on standard error before it ends, so
            // that reason wins over the bare end of its output.
            if (auto message = check_errors(process, buffer)) return fail(std::move(*message));
            return fail(SpellError::of(SpellErrorKind::ExitedEarly));
        }
        if (n < 0 && !would_block(errno)) {
            return fail(SpellError::system(SpellErrorKind::OutputFailed, IoError::last_os_error()));
        }
        if (n > 0) {
            process.pending.append(buffer.data(), static_cast<std::size_t>(n));
            read_this_exchange += static_cast<std::size_t>(n);
        }
        // With full 8192-byte reads the 129th passes 1 MiB; with nothing held before, the ninth
        // without a line feed passes 64 KiB.
        if (read_this_exchange > kAspellExchangeBytes || process.pending.size() > kAspellPendingBytes) {
            return fail(SpellError::of(SpellErrorKind::SizeLimit));
        }

        // Runs even when nothing was read, since `pending` may hold lines from before; `got` keeps
        // its count across passes.
        auto complete = take_reply_lines(process.pending, expected, every_line, got);
        if (!complete) return fail(complete.error());
        const bool input_left = written < input.size();
        // The lines may be complete while input is still unsent; the loop then goes on writing and
        // leaves further output in `pending`.
        if (*complete && !input_left) return got.lines;
        wait_for_pipes(process, input_left);
    }
}

}  // namespace vt
