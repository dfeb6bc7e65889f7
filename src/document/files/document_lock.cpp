/*
 * Takes and drops an open file description lock on a whole file by polling: each try returns at
 * once, and between tries the caller's callback, or without one a ten-second deadline, decides
 * whether to go on.
 */
#include "document/files/document_lock.hpp"

#include <fcntl.h>

#include <cerrno>
#include <chrono>
#include <thread>

namespace vt {

namespace {

constexpr auto kPollEvery = std::chrono::milliseconds(20);

bool set_lock(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    // Start and length stay 0, and a length of 0 reaches to the end of the file however far it
    // grows.
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

}  // namespace

Locked lock_document(int fd, LockKind kind, const LockWait& wait, bool* waited) {
    const short type = kind == LockKind::Shared ? F_RDLCK : F_WRLCK;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::milliseconds(kLockWaitMs);
    if (waited) *waited = false;
    while (!set_lock(fd, type)) {
        if (errno == EINVAL || errno == ENOLCK || errno == EOPNOTSUPP) return Locked::Unsupported;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR) return Locked::Unsupported;
        if (waited) *waited = true;
        if (wait ? !wait() : std::chrono::steady_clock::now() >= give_up) return Locked::GaveUp;
        std::this_thread::sleep_for(kPollEvery);
    }
    return Locked::Taken;
}

void unlock_document(int fd) { (void)set_lock(fd, F_UNLCK); }

}  // namespace vt
