/*
 * Runs the loader on a worker thread that sends one outcome through a channel, while the calling
 * thread alternates between checking for signals, trying the channel and waiting. The worker is
 * joined once its outcome or the channel's end is seen, and detached when a signal comes first.
 */
#include "editor/app/watched_load.hpp"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <thread>

#include "base/abandoned_work.hpp"
#include "base/channel.hpp"
#include "base/loop_wake.hpp"
#include "editor/app/signal_end.hpp"
#include "editor/workers/worker_thread.hpp"

namespace vt {

namespace {

// Holds either the loader's own result, which may be an error, or the exception it threw.
struct LoadOutcome {
    std::optional<EditorResult<LoadedDocument>> result;
    std::exception_ptr failure;
};

}  // namespace

void delay_load_for_tests() {
    const char* value = std::getenv(std::string(kLoadDelayVariable).c_str());
    if (value == nullptr || *value == '\0') return;
    std::chrono::milliseconds::rep delay = 0;
    for (const char* c = value; *c != '\0'; ++c) {
        // One character that is not a digit cancels the whole delay, so "12x" waits not at all.
        if (*c < '0' || *c > '9') return;
        // Capping at each digit keeps a long number from overflowing: 600000 followed by a 9 gives
        // 6000009, cut back to 600000.
        delay = std::min<std::chrono::milliseconds::rep>(delay * 10 + (*c - '0'), kLoadDelayLimit.count());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delay));
}

EditorResult<LoadedDocument> load_watching_signals(DocumentLoader load, SignalSource& signals, LoadWait wait) {
    if (auto number = signals.pending()) return std::unexpected(signal_error(*number));
    auto [sender, results] = make_channel<LoadOutcome>(1);
    // The loader is copied, not moved, so it can still be called below if no thread starts, and a
    // detached thread keeps its own copy.
    auto body = [load, sender = std::make_shared<Sender<LoadOutcome>>(std::move(sender))] {
        LoadOutcome outcome;
        try {
            outcome.result.emplace(load());
        } catch (...) {
            // An exception leaving the thread's function would end the process, so it is carried
            // over and rethrown by the waiting thread.
            outcome.failure = std::current_exception();
        }
        // The send wakes the waiting main thread.
        (void)sender->send(std::move(outcome));
    };
    auto thread = try_spawn_worker("document-load", std::move(body));
    // Without a thread the load runs here, deaf to signals until it ends.
    if (!thread) return load();

    while (true) {
        // Checked before the channel, so a signal wins even when the result is ready too.
        if (auto number = signals.pending()) {
            thread->detach();
            mark_work_abandoned();
            return std::unexpected(signal_error(*number));
        }
        Received<LoadOutcome> received = results.try_receive();
        if (received.status == ReceiveStatus::Received) {
            thread->join();
            if (received.value->failure) std::rethrow_exception(received.value->failure);
            return std::move(*received.value->result);
        }
        if (received.status == ReceiveStatus::Disconnected) {
            thread->join();
            return std::unexpected(EditorError::from_io(IoError::other("document load ended without a result")));
        }
        // Woken by the result or by a signal's handler.
        if (wait) {
            wait();
        } else if (!wait_readable_or_woken(-1, std::nullopt)) {
            std::this_thread::sleep_for(kWakeFallbackPoll);
        }
    }
}

}  // namespace vt
