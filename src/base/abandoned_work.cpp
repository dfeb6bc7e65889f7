/*
 * Holds one process-wide atomic flag, which nothing here clears; end_process flushes first because
 * std::_Exit need not flush open streams.
 */
#include "base/abandoned_work.hpp"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace vt {

namespace {

std::atomic<bool> g_abandoned{false};

}  // namespace

void mark_work_abandoned() { g_abandoned.store(true); }

bool work_abandoned() { return g_abandoned.load(); }

void end_process(int status) {
    std::fflush(nullptr);
    std::_Exit(status);
}

}  // namespace vt
