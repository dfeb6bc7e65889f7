// Starting a background thread of the editor. Its body never lets an
// exception out (one escaping a thread would end the process without
// putting the terminal back); a thread that cannot be started stops the
// program through a FatalError ("failed to spawn thread").
#pragma once

#include <expected>
#include <functional>
#include <string>
#include <string_view>
#include <thread>

#include "base/io_error.hpp"

namespace vt {

inline constexpr std::string_view kThreadSpawnFailure = "failed to spawn thread";

// How a thread is started; the program uses std::thread.
using ThreadStarter = std::function<std::thread(std::function<void()>)>;

std::thread start_thread(std::function<void()> body);

// Starts `body` on a thread named `name` (at most 15 bytes are kept), with
// every exception it throws caught and dropped.
std::thread spawn_worker(std::string name, std::function<void()> body, const ThreadStarter& starter = start_thread);

// The same, for a caller that carries on without the thread: a thread that
// cannot be started gives the system's error.
std::expected<std::thread, IoError> try_spawn_worker(std::string name, std::function<void()> body,
                                                     const ThreadStarter& starter = start_thread);

}  // namespace vt
