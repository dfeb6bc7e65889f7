// Loading the document on its own thread while the main thread watches the
// signals.
#include "editor/app/watched_load.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "base/abandoned_work.hpp"
#include "base/loop_wake.hpp"
#include "editor/files/load_editor_document.hpp"
#include "support/busy_machine.hpp"

namespace vt {
namespace {

// Signals raised from another thread, waking the waiter as a handler does.
class RaisedSignals final : public SignalSource {
  public:
    // Zero stands for no signal, which no real signal number uses. Reading does not clear the
    // number, so a raised signal stays pending.
    std::optional<int> pending() override {
        const int number = pending_.load();
        if (number == 0) return std::nullopt;
        return number;
    }
    // The number is stored before the wake. The other way round, the waiter could wake, find
    // nothing and go back to sleep.
    void raise(int number) {
        pending_.store(number);
        wake_loop();
    }

  private:
    std::atomic<int> pending_{0};
};

// A load that holds until the test lets it go.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool released = false;
    bool finished = false;

    // Setting the flag under the mutex keeps a waiter from missing it between its check and its
    // sleep.
    void set(bool Gate::*flag) {
        std::lock_guard lock(mutex);
        this->*flag = true;
        changed.notify_all();
    }
    // Gives false after kEventWait, so a broken run fails instead of hanging. A flag set before
    // the call is seen at once.
    bool wait(bool Gate::*flag) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, test::kEventWait, [&] { return this->*flag; });
    }
};

// SIGHUP has its own text, the one a lost terminal gets.
TEST(WatchedLoad, ASignalEndsTheWaitForALoadThatHolds) {
    struct Case {
        int signal;
        std::string text;
    };
    for (const Case& c : {Case{SIGTERM, "terminated by signal SIGTERM"}, Case{SIGINT, "terminated by signal SIGINT"},
                          Case{SIGHUP, "terminal disconnected"}}) {
        SCOPED_TRACE(c.text);
        (void)loop_wake_fd();
        // Shared, because the load's thread outlives the call that started it: the load holds its
        // own copy, while the raiser, joined below, can use a reference.
        auto gate = std::make_shared<Gate>();
        RaisedSignals signals;
        std::thread raiser([&] {
            // Waits until the load is running, so the signal interrupts a load under way.
            if (gate->wait(&Gate::started)) signals.raise(c.signal);
        });
        const auto loaded = load_watching_signals(
            [gate] {
                gate->set(&Gate::started);
                (void)gate->wait(&Gate::released);
                auto document = blank_editor_document();
                gate->set(&Gate::finished);
                return document;
            },
            signals);
        // Joined before the first ASSERT, whose early return would destroy a joinable thread and
        // terminate the program.
        raiser.join();
        ASSERT_FALSE(loaded);
        EXPECT_EQ(loaded.error().message(), c.text);
        EXPECT_TRUE(work_abandoned());
        // Released only now, so the wait above can have ended only through the signal.
        gate->set(&Gate::released);
        EXPECT_TRUE(gate->wait(&Gate::finished));
        // The abandoned thread is done once it has let go of its copy of the
        // load; nothing of it may outlive the test.
        const auto deadline = std::chrono::steady_clock::now() + test::kEventWait;
        // The raiser captured by reference and adds no count, so anything above 1 is the load's
        // copy.
        while (gate.use_count() > 1 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(gate.use_count(), 1);
    }
}

// A result, an error and an exception each reach the caller. The exception has to be carried
// across, since one escaping a std::thread terminates the program.
TEST(WatchedLoad, TheLoadsOwnEndComesBack) {
    struct None final : SignalSource {
        std::optional<int> pending() override { return std::nullopt; }
    } none;
    const auto loaded = load_watching_signals([] { return blank_editor_document(); }, none);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->document.elements.size() > 0);
    const auto failed = load_watching_signals(
        []() -> EditorResult<LoadedDocument> { return std::unexpected(EditorError::from_io(IoError::other("no"))); },
        none);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().message(), "no");
    EXPECT_THROW(
        (void)load_watching_signals([]() -> EditorResult<LoadedDocument> { throw std::runtime_error("x"); }, none),
        std::runtime_error);
}

}  // namespace
}  // namespace vt
