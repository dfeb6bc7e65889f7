/*
 * Runs read_pipe_tail on a thread of its own and hands the bytes over through a State held jointly
 * by the PipeReader and the thread. Because the thread has its own reference, the reader object
 * may be detached and destroyed while the thread still writes. The mutex guards the bytes and the
 * finished flag; the time of the last read is atomic, so it can be polled without the lock.
 * Callers wait with wait_until first and then call take().
 */
#include "export/process/pipe_reader.hpp"

#include <system_error>

#include "export/process/read_pipe_tail.hpp"

namespace vt {

namespace {

// Per thread, so a hook installed by one test does not affect runners on other threads.
thread_local ReaderStartHook reader_start_hook;

}  // namespace

ScopedReaderStartHook::ScopedReaderStartHook(ReaderStartHook hook) : previous_(std::move(reader_start_hook)) {
    reader_start_hook = std::move(hook);
}
// Restoring the previous hook lets scopes nest, provided they end in reverse order.
ScopedReaderStartHook::~ScopedReaderStartHook() { reader_start_hook = std::move(previous_); }

int injected_reader_start_failure(int stream) { return reader_start_hook ? reader_start_hook(stream) : 0; }

IoResult<PipeReader> PipeReader::start(UniqueFd stream) {
    PipeReader reader;
    reader.state_ = std::make_shared<State>();
    const auto now = [] { return std::chrono::steady_clock::now().time_since_epoch().count(); };
    // Set before the thread exists, so a silence check made before the first read measures from
    // the start and not from the clock's epoch.
    reader.state_->last_read.store(now(), std::memory_order_relaxed);
    try {
        reader.thread_ = std::thread([state = reader.state_, fd = std::move(stream), now]() mutable {
            Bytes bytes;
            try {
                bytes = read_pipe_tail(std::move(fd), [&] { state->last_read.store(now(), std::memory_order_relaxed); });
            } catch (...) {
                // A reader that fails (out of memory) counts as empty.
                bytes.clear();
            }
            // Bytes and flag change under one lock, so a waiter that sees finished also sees the
            // complete bytes.
            std::lock_guard lock(state->mutex);
            state->bytes = std::move(bytes);
            state->finished = true;
            state->finished_signal.notify_all();
        });
    } catch (const std::system_error& error) {
        return std::unexpected(IoError::from_errno(error.code().value()));
    }
    return reader;
}

PipeReader::~PipeReader() { detach(); }

PipeReader& PipeReader::operator=(PipeReader&& other) noexcept {
    if (this != &other) {
        // Assigning to a std::thread that is still joinable would terminate the program, so the
        // old one is let go first.
        detach();
        state_ = std::move(other.state_);
        thread_ = std::move(other.thread_);
    }
    return *this;
}

bool PipeReader::wait_until(std::chrono::steady_clock::time_point deadline) {
    // A moved-from reader has no state and counts as finished.
    if (!state_) return true;
    std::unique_lock lock(state_->mutex);
    // The predicate is tested before sleeping, so a reader that finished earlier is not missed.
    return state_->finished_signal.wait_until(lock, deadline, [&] { return state_->finished; });
}

Bytes PipeReader::take() {
    // Blocks until the stream ends if the reader is still running; wait_until should have returned
    // true before this.
    if (thread_.joinable()) thread_.join();
    if (!state_) return {};
    std::lock_guard lock(state_->mutex);
    return std::move(state_->bytes);
}

std::chrono::steady_clock::time_point PipeReader::last_read() const {
    if (!state_) return {};
    return std::chrono::steady_clock::time_point(
        std::chrono::steady_clock::duration(state_->last_read.load(std::memory_order_relaxed)));
}

void PipeReader::detach() {
    if (thread_.joinable()) thread_.detach();
}

}  // namespace vt
