/*
 * Checks how spawn_worker contains an exception, names the thread and reports a failed start;
 * results written by a body are read only after join, which makes them visible here.
 */
#include "editor/workers/worker_thread.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <stdexcept>
#include <system_error>

#include "base/fatal_error.hpp"

namespace vt {
namespace {

TEST(WorkerThread, ABodyNeverLetsAnExceptionOut) {
    std::atomic<bool> ran{false};
    std::thread worker = spawn_worker("vt-test-worker", [&] {
        ran = true;
        throw std::runtime_error("lost on the worker");
    });
    worker.join();
    EXPECT_TRUE(ran);
}

TEST(WorkerThread, ItsNameIsSet) {
    std::string name;
    std::thread worker = spawn_worker("print-preview-and-more", [&] {
        std::ifstream comm("/proc/thread-self/comm");
        std::getline(comm, name);
    });
    worker.join();
    // Linux allows 15 bytes for a thread name plus the terminator, so the 22 characters given are
    // cut.
    EXPECT_EQ(name, "print-preview-a");
}

TEST(WorkerThread, AThreadThatCannotStartIsFatal) {
    const ThreadStarter refusing = [](std::function<void()>) -> std::thread {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    };
    try {
        // The starter's system_error must be turned into a FatalError with a fixed text.
        spawn_worker(
            "raster", [] {}, refusing);
        ADD_FAILURE() << "no error";
    } catch (const FatalError& error) {
        EXPECT_STREQ(error.what(), "failed to spawn thread");
    }
}

}  // namespace
}  // namespace vt
