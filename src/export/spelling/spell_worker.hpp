// The spelling thread, named "aspell", and the editor's handle on it. The
// editor never talks to Aspell itself: it offers requests without waiting,
// one at a time, and takes the replies without waiting on its main loop.
//
// The thread starts with the first request and owns the Aspell process. It
// stops when its cancel flag is set (looked at after each request and every
// 20 ms while it waits, every 2 ms during an exchange), when its request
// queue closes, when a reply cannot be sent, and after any error reply: if
// Aspell cannot be started, that error is the reply to the first request.
// A stopped thread takes no further request: every later submission fails
// with "Aspell worker is unavailable; close and reopen Spell Check" until
// the editor replaces the handle with a new one.
#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <optional>
#include <thread>
#include <variant>

#include "base/channel.hpp"
#include "export/process/cancel_flag.hpp"
#include "export/spelling/spell_error.hpp"
#include "export/spelling/spell_request.hpp"
#include "export/spelling/spell_settings.hpp"

namespace vt {

// How long the idle thread waits for a request before it looks at its flag.
inline constexpr std::chrono::milliseconds kSpellWorkerPollInterval{20};
inline constexpr const char* kSpellThreadName = "aspell";

// What the editor finds when it looks for the reply without waiting.
struct SpellReplyWaiting {};   // nothing yet, or nothing was asked
struct SpellWorkerStopped {};  // the thread ended without a reply
using SpellPoll = std::variant<SpellReplyWaiting, SpellReply, SpellWorkerStopped>;

// Dropping the handle stops the thread: the flag is set (an exchange stops
// within 2 ms, a waiting thread within 20 ms), the request queue and then
// the reply queue are closed, and the thread is joined.
class SpellWorker {
  public:
    SpellWorker() = default;
    ~SpellWorker();
    SpellWorker(const SpellWorker&) = delete;
    SpellWorker& operator=(const SpellWorker&) = delete;

    // A request was accepted and its reply not yet taken.
    bool busy() const { return busy_; }

  private:
    friend std::expected<void, SpellError> submit_spell_request(SpellWorker&, const SpellSettings&, SpellRequest);
    friend SpellPoll poll_spell_reply(SpellWorker&);

    std::optional<Sender<SpellRequest>> requests_;  // none while no thread was started
    std::optional<Receiver<SpellReply>> replies_;
    CancelFlag cancel_;  // the running thread's; a new one for every thread
    std::thread thread_;
    bool busy_ = false;
};

// Refused with "Previous spelling request is still running" while busy
// (nothing else happens). Starts the thread first when none was started
// ("Cannot start Aspell worker: {}"), then offers the request without
// waiting; "Aspell worker is unavailable; close and reopen Spell Check"
// when the thread has stopped or its queue is full. An accepted request
// makes the worker busy.
std::expected<void, SpellError> submit_spell_request(SpellWorker& worker, const SpellSettings& settings,
                                                     SpellRequest request);

// Takes the reply while busy; a reply or a stopped thread ends busy.
SpellPoll poll_spell_reply(SpellWorker& worker);

// The body of the thread: starts Aspell, then answers requests until it
// stops (see above). The Aspell process ends with it.
void spell_worker_main(Receiver<SpellRequest> requests, Sender<SpellReply> replies, SpellSettings settings,
                       CancelFlag cancel);

// A seam for tests: while the value lives, starting the spelling thread on
// the current thread fails with this errno value.
class ScopedSpellThreadStartFailure {
  public:
    explicit ScopedSpellThreadStartFailure(int error);
    ~ScopedSpellThreadStartFailure();
    ScopedSpellThreadStartFailure(const ScopedSpellThreadStartFailure&) = delete;
    ScopedSpellThreadStartFailure& operator=(const ScopedSpellThreadStartFailure&) = delete;

  private:
    int previous_;
};

}  // namespace vt
