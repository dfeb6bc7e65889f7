// How a child ended, as waiting for it reports: an exit code, or the signal
// that ended it.
#pragma once

#include <optional>

namespace vt {

struct ExitStatus {
    int raw = 0;  // the wait status

    // The exit code when the child exited, none when a signal ended it.
    std::optional<int> code() const;
    // The signal that ended the child, none when it exited.
    std::optional<int> signal() const;
    // Exit code 0.
    bool success() const { return code() == 0; }

    friend bool operator==(const ExitStatus&, const ExitStatus&) = default;
};

}  // namespace vt
