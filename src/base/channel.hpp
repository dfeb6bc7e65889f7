// A queue between two threads: one sending end and one receiving end, made
// together by make_channel. A bounded channel holds at most its capacity;
// an unbounded one (capacity none) any number.
//
// Either end may be dropped at any time. Dropping the sender closes the
// channel for the receiver once it has taken what is still queued; dropping
// the receiver makes every later send fail, and the values still queued are
// dropped with the last end. Both ends are move-only.
//
// Every value sent, and a sender's end, wakes the main loop
// (base/loop_wake.hpp), which takes the results of its workers only when it
// is awake.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

#include "base/loop_wake.hpp"

namespace vt {

enum class SendResult {
    Sent,
    Full,          // a bounded channel at its capacity (try_send only)
    Disconnected,  // the receiver is gone
};

enum class ReceiveStatus {
    Received,
    Empty,         // nothing queued yet (try_receive), or the wait ran out (receive_for)
    Disconnected,  // the sender is gone and nothing is left
};

template <typename T>
struct Received {
    ReceiveStatus status = ReceiveStatus::Empty;
    std::optional<T> value;  // with Received
};

namespace channel_detail {

template <typename T>
struct State {
    explicit State(std::optional<std::size_t> limit) : capacity(limit) {}

    bool full() const { return capacity && queue.size() >= *capacity; }

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<T> queue;
    std::optional<std::size_t> capacity;
    bool sender_alive = true;
    bool receiver_alive = true;
};

}  // namespace channel_detail

template <typename T>
class Sender {
  public:
    explicit Sender(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}
    Sender(Sender&&) noexcept = default;
    Sender& operator=(Sender&& other) noexcept {
        if (this != &other) {
            close();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    ~Sender() { close(); }

    // Queues the value when there is room, without waiting.
    SendResult try_send(T value) {
        {
            std::lock_guard lock(state_->mutex);
            if (!state_->receiver_alive) return SendResult::Disconnected;
            if (state_->full()) return SendResult::Full;
            state_->queue.push_back(std::move(value));
            state_->changed.notify_all();
        }
        wake_loop();
        return SendResult::Sent;
    }

    // Queues the value, waiting for room; Disconnected when the receiver is
    // gone or goes while this waits.
    SendResult send(T value) {
        {
            std::unique_lock lock(state_->mutex);
            state_->changed.wait(lock, [&] { return !state_->receiver_alive || !state_->full(); });
            if (!state_->receiver_alive) return SendResult::Disconnected;
            state_->queue.push_back(std::move(value));
            state_->changed.notify_all();
        }
        wake_loop();
        return SendResult::Sent;
    }

  private:
    // The loop is woken as well: a worker that went away is news for it.
    void close() {
        if (!state_) return;
        {
            std::lock_guard lock(state_->mutex);
            state_->sender_alive = false;
            state_->changed.notify_all();
        }
        wake_loop();
    }

    std::shared_ptr<channel_detail::State<T>> state_;
};

template <typename T>
class Receiver {
  public:
    explicit Receiver(std::shared_ptr<channel_detail::State<T>> state) : state_(std::move(state)) {}
    Receiver(Receiver&&) noexcept = default;
    Receiver& operator=(Receiver&& other) noexcept {
        if (this != &other) {
            close();
            state_ = std::move(other.state_);
        }
        return *this;
    }
    ~Receiver() { close(); }

    // Takes the oldest value without waiting.
    Received<T> try_receive() {
        std::lock_guard lock(state_->mutex);
        return take_locked();
    }

    // Takes the oldest value, waiting at most `timeout` for one.
    template <typename Rep, typename Period>
    Received<T> receive_for(std::chrono::duration<Rep, Period> timeout) {
        std::unique_lock lock(state_->mutex);
        state_->changed.wait_for(lock, timeout, [&] { return !state_->queue.empty() || !state_->sender_alive; });
        return take_locked();
    }

  private:
    Received<T> take_locked() {
        if (!state_->queue.empty()) {
            Received<T> out{ReceiveStatus::Received, std::move(state_->queue.front())};
            state_->queue.pop_front();
            state_->changed.notify_all();
            return out;
        }
        return {state_->sender_alive ? ReceiveStatus::Empty : ReceiveStatus::Disconnected, std::nullopt};
    }

    void close() {
        if (!state_) return;
        std::lock_guard lock(state_->mutex);
        state_->receiver_alive = false;
        state_->changed.notify_all();
    }

    std::shared_ptr<channel_detail::State<T>> state_;
};

// A new channel holding at most `capacity` values (none: unbounded).
template <typename T>
std::pair<Sender<T>, Receiver<T>> make_channel(std::optional<std::size_t> capacity) {
    auto state = std::make_shared<channel_detail::State<T>>(capacity);
    return {Sender<T>(state), Receiver<T>(std::move(state))};
}

}  // namespace vt
