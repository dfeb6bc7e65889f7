/*
 * Guards page renders and removes the preview folder at the end.
 */
#include "export/print_preview/preview_snapshot.hpp"

#include <exception>

#include "export/print_preview/preview_messages.hpp"

namespace vt {

RenderLock::Guard::Guard(RenderLock& owner, std::unique_lock<std::mutex> lock)
    : owner_(&owner), lock_(std::move(lock)), exceptions_(std::uncaught_exceptions()) {}

RenderLock::Guard::~Guard() {
    // Comparing counts lets a guard made during unwinding leave normally. lock_ is released after
    // this body, so the flag is written under the mutex.
    if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_) owner_->poisoned_ = true;
}

std::expected<RenderLock::Guard, std::string> RenderLock::lock() {
    std::unique_lock lock(mutex_);
    if (poisoned_) return std::unexpected(std::string(kPreviewPoisonedLock));
    return Guard(*this, std::move(lock));
}

PreviewSnapshot::~PreviewSnapshot() {
    // The error code overload reports failures without throwing from a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace vt
