/*
 * Wraps a body so that it names its thread and drops what it throws, then hands it to the starter;
 * spawn_worker builds on try_spawn_worker and turns its error into a FatalError.
 */
#include "editor/workers/worker_thread.hpp"

#include <pthread.h>

#include <system_error>

#include "base/fatal_error.hpp"

namespace vt {

std::thread start_thread(std::function<void()> body) { return std::thread(std::move(body)); }

std::expected<std::thread, IoError> try_spawn_worker(std::string name, std::function<void()> body,
                                                     const ThreadStarter& starter) {
    // The thread names itself once it runs. Linux refuses a name of more than 16 bytes with its
    // NUL, hence the cut to 15.
    auto guarded = [name = std::move(name), body = std::move(body)]() noexcept {
        ::pthread_setname_np(::pthread_self(), name.substr(0, 15).c_str());
        try {
            body();
        } catch (...) {}
    };
    try {
        return starter(std::move(guarded));
    } catch (const std::system_error& error) {
        return std::unexpected(IoError::from_errno(error.code().value()));
    }
}

std::thread spawn_worker(std::string name, std::function<void()> body, const ThreadStarter& starter) {
    auto thread = try_spawn_worker(std::move(name), std::move(body), starter);
    if (!thread) throw FatalError(std::string(kThreadSpawnFailure));
    return std::move(*thread);
}

}  // namespace vt
