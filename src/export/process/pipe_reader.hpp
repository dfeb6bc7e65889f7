// A thread that reads one output pipe of a child with read_pipe_tail. The
// runner waits for it with a deadline: a pipe can stay open after its child
// has ended (a helper the child started holds it), and then the reader is
// left to finish by itself.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "base/bytes.hpp"
#include "base/io_error.hpp"
#include "base/unique_fd.hpp"

namespace vt {

class PipeReader {
  public:
    // Starts the thread, which owns the stream and closes it at its end.
    // Fails with the thread-start error (the stream is closed then).
    static IoResult<PipeReader> start(UniqueFd stream);

    PipeReader(PipeReader&&) = default;
    PipeReader& operator=(PipeReader&& other) noexcept;
    // A reader still running is detached.
    ~PipeReader();

    // Waits until the reader has finished or the deadline has passed; true
    // when it has finished.
    bool wait_until(std::chrono::steady_clock::time_point deadline);
    // Joins a finished reader and gives its bytes (empty when the reader
    // failed).
    Bytes take();
    // Leaves the reader to finish by itself; its bytes are discarded.
    void detach();
    // When the reader last got bytes from its stream; its start when it has
    // got none.
    std::chrono::steady_clock::time_point last_read() const;

  private:
    struct State {
        std::mutex mutex;
        std::condition_variable finished_signal;
        bool finished = false;
        Bytes bytes;
        std::atomic<std::chrono::steady_clock::rep> last_read{0};
    };
    PipeReader() = default;

    std::shared_ptr<State> state_;
    std::thread thread_;
};

// A seam for tests: asked before each reader thread is started on the
// current thread, with 0 for the output reader and 1 for the error reader;
// a non-zero errno value makes the start fail with that error. Installed
// for the current thread while the value lives.
using ReaderStartHook = std::function<int(int stream)>;
class ScopedReaderStartHook {
  public:
    explicit ScopedReaderStartHook(ReaderStartHook hook);
    ~ScopedReaderStartHook();
    ScopedReaderStartHook(const ScopedReaderStartHook&) = delete;
    ScopedReaderStartHook& operator=(const ScopedReaderStartHook&) = delete;

  private:
    ReaderStartHook previous_;
};
// The injected failure for the reader of this stream, 0 for none.
int injected_reader_start_failure(int stream);

}  // namespace vt
