// Reads of the terminal kept to be read later: the keys typed while the
// editor loads its document, before its loop reads. Each keeps its bytes and
// the instant it came, so that the parser, which judges by where reads end
// and when they came, reads them as the keys they were.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "terminal/input/input_device.hpp"

namespace vt {

struct HeldRead {
    std::string bytes;
    InputInstant at;
};

// A device that gives the kept reads first, in order, each as the loop
// would have met it had it read it when it came: an idle read (nothing
// waiting) at that instant, then its bytes; its clock stands at that instant
// meanwhile, and its waits end at once. Then it reads the device behind it.
// The reads must be no longer than kTerminalReadSize each, as real reads are.
class HeldFirstDevice final : public InputDevice {
  public:
    HeldFirstDevice(InputDevice& behind, std::vector<HeldRead> reads) : behind_(behind), reads_(std::move(reads)) {}
    DeviceRead read_some(std::span<char> buffer) override;
    IoResult<void> wait(std::optional<std::chrono::milliseconds> timeout) override;
    InputInstant now() override;
    // Whether kept reads are left.
    bool holding() const { return next_ < reads_.size(); }

  private:
    InputDevice& behind_;
    std::vector<HeldRead> reads_;
    std::size_t next_ = 0;
    bool idle_given_ = false;
    std::optional<InputInstant> given_at_;
};

}  // namespace vt
