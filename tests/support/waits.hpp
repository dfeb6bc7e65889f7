// Waiting for something a test started: a condition polled until it holds,
// and whether a process whose pid a stand-in wrote to a file has ended.
#pragma once

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "support/busy_machine.hpp"

namespace vt::test {

// Polls `condition` until it holds (true) or `limit` passes (false).
template <class F>
bool wait_until(F condition, std::chrono::seconds limit = kEventWait) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Whether the process named in `pid_file` has ended (gone, or a zombie
// nobody reaped yet). False while the file holds no pid.
inline bool process_ended(const std::string& pid_file) {
    std::ifstream in(pid_file);
    long pid = 0;
    if (!(in >> pid) || pid <= 0) return false;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return true;
    const std::size_t close = line.rfind(')');
    return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

}  // namespace vt::test
