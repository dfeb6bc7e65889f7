// The flag by which a job is asked to stop: shared by every copy, false when
// made, and never reset once set (a new job gets a new flag). The flag
// carries no data, so its loads and stores need no ordering.
#pragma once

#include <atomic>
#include <memory>
#include <string_view>

#include "base/io_error.hpp"

namespace vt {

class CancelFlag {
  public:
    CancelFlag() : flag_(std::make_shared<std::atomic<bool>>(false)) {}

    void cancel() const { flag_->store(true, std::memory_order_relaxed); }
    bool is_cancelled() const { return flag_->load(std::memory_order_relaxed); }

  private:
    std::shared_ptr<std::atomic<bool>> flag_;
};

inline constexpr std::string_view kCancelledMessage = "preview cancelled";

// The interrupted error of a cancelled job, "preview cancelled".
inline IoError cancelled_error() { return {IoErrorKind::Interrupted, std::string(kCancelledMessage)}; }

}  // namespace vt
