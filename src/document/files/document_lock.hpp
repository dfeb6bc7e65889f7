// The lock every save of this program takes on a document it replaces or
// writes over: an open file description lock on the whole file, shared by
// a save that replaces the file by a rename (it only has to keep writers
// out until its rename), exclusive for a write over the file's own bytes.
// Another program may hold one too (anyone who can read a file can take a
// shared lock on it): a save waits for it, and its caller decides how long.
#pragma once

#include <functional>
#include <string_view>

namespace vt {

// Asked while a save waits for another's lock, about every 20 ms: true to
// go on waiting, false to give up. Without one a save waits
// kLockWaitMs at most.
using LockWait = std::function<bool()>;

inline constexpr int kLockWaitMs = 10'000;

// The refusal of a save that gave up waiting, after the path.
inline constexpr std::string_view kHeldByAnotherText =
    "another program holds a lock on the file; try again once it lets go, or save under a new name";

enum class LockKind { Shared, Exclusive };

enum class Locked {
    Taken,
    // The file system keeps no such locks: the save goes on without.
    Unsupported,
    GaveUp,
};

// Takes the lock on the open file (open for reading for a shared lock, for
// writing for an exclusive one), waiting as above while another holds one
// that stands in its way. `waited` tells whether it had to.
Locked lock_document(int fd, LockKind kind, const LockWait& wait, bool* waited = nullptr);

// Lets go of it (closing the last descriptor of the open file does too).
void unlock_document(int fd);

}  // namespace vt
