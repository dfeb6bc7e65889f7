#include "export/spelling/spell_worker.hpp"

#include <pthread.h>

#include <system_error>
#include <utility>

#include "export/spelling/aspell_process.hpp"
#include "export/spelling/handle_spell_request.hpp"

namespace vt {

namespace {

thread_local int injected_thread_start_failure = 0;

// The thread's entry. Nothing may escape a thread: a failure inside ends
// only this thread, which the editor then sees as a closed reply queue.
void run_spell_thread(Receiver<SpellRequest> requests, Sender<SpellReply> replies, SpellSettings settings,
                      CancelFlag cancel) noexcept {
    try {
        spell_worker_main(std::move(requests), std::move(replies), std::move(settings), std::move(cancel));
    } catch (...) {}
}

}  // namespace

ScopedSpellThreadStartFailure::ScopedSpellThreadStartFailure(int error)
    : previous_(std::exchange(injected_thread_start_failure, error)) {}
ScopedSpellThreadStartFailure::~ScopedSpellThreadStartFailure() { injected_thread_start_failure = previous_; }

SpellWorker::~SpellWorker() {
    cancel_.cancel();
    requests_.reset();
    replies_.reset();
    if (thread_.joinable()) thread_.join();
}

std::expected<void, SpellError> submit_spell_request(SpellWorker& worker, const SpellSettings& settings,
                                                     SpellRequest request) {
    if (worker.busy_) return std::unexpected(SpellError::of(SpellErrorKind::PreviousRequestRunning));
    if (!worker.requests_) {
        auto [request_sender, request_receiver] = make_channel<SpellRequest>(1);
        auto [reply_sender, reply_receiver] = make_channel<SpellReply>(1);
        // The first request is queued before the thread starts: a thread
        // that cannot start Aspell closes the queue at once, and must find
        // the request there to answer it with the reason.
        if (request_sender.try_send(std::move(request)) != SendResult::Sent) {
            return std::unexpected(SpellError::of(SpellErrorKind::WorkerUnavailable));
        }
        CancelFlag cancel;
        std::thread thread;
        try {
            if (injected_thread_start_failure != 0) {
                throw std::system_error(injected_thread_start_failure, std::generic_category());
            }
            thread =
                std::thread(run_spell_thread, std::move(request_receiver), std::move(reply_sender), settings, cancel);
        } catch (const std::system_error& error) {
            return std::unexpected(
                SpellError::system(SpellErrorKind::WorkerStartFailed, IoError::from_errno(error.code().value())));
        }
        (void)::pthread_setname_np(thread.native_handle(), kSpellThreadName);
        if (worker.thread_.joinable()) worker.thread_.join();
        worker.thread_ = std::move(thread);
        worker.cancel_ = std::move(cancel);
        worker.requests_.emplace(std::move(request_sender));
        worker.replies_.emplace(std::move(reply_receiver));
        worker.busy_ = true;
        return {};
    }
    if (worker.requests_->try_send(std::move(request)) != SendResult::Sent) {
        return std::unexpected(SpellError::of(SpellErrorKind::WorkerUnavailable));
    }
    worker.busy_ = true;
    return {};
}

SpellPoll poll_spell_reply(SpellWorker& worker) {
    if (!worker.busy_ || !worker.replies_) return SpellReplyWaiting{};
    Received<SpellReply> received = worker.replies_->try_receive();
    switch (received.status) {
        case ReceiveStatus::Empty: return SpellReplyWaiting{};
        case ReceiveStatus::Disconnected: worker.busy_ = false; return SpellWorkerStopped{};
        case ReceiveStatus::Received: break;
    }
    worker.busy_ = false;
    return std::move(*received.value);
}

void spell_worker_main(Receiver<SpellRequest> requests, Sender<SpellReply> replies, SpellSettings settings,
                       CancelFlag cancel) {
    auto process = start_aspell(settings, cancel);
    if (!process) {
        // The request queue closes before the error goes out, so that once
        // the editor has the reply, its next submission is refused.
        { auto closed = std::move(requests); }
        (void)replies.send(std::unexpected(process.error()));
        return;
    }
    while (!cancel.is_cancelled()) {
        Received<SpellRequest> received = requests.receive_for(kSpellWorkerPollInterval);
        if (received.status == ReceiveStatus::Disconnected) return;
        if (received.status == ReceiveStatus::Empty) continue;
        SpellReply reply = handle_spell_request(*process, *received.value);
        const bool failed = !reply.has_value();
        if (failed) {
            // As above: Aspell and the request queue go before the error.
            *process = AspellProcess();
            auto closed = std::move(requests);
        }
        if (replies.send(std::move(reply)) != SendResult::Sent || failed) return;
    }
}

}  // namespace vt
