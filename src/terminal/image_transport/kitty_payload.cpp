/*
 * Creates the files and shared-memory objects that carry image bytes, and removes them again. Each
 * writer creates its object exclusively, wraps it in a KittyPayload straight away and only then
 * fills it, so every later error return removes it through the destructor. Ownership travels with
 * moves through owned_, which leaves one payload responsible for each name.
 */
#include "terminal/image_transport/kitty_payload.hpp"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <utility>

#include <fmt/format.h>

#include "base/unique_fd.hpp"
#include "base/write_fd.hpp"

namespace vt {

KittyPayload::~KittyPayload() {
    if (owned_) remove_kitty_payload(*this);
}

// A moved-from optional still counts as engaged, so file_path_ cannot tell that the source was
// emptied; clearing its owned_ keeps its destructor from removing anything.
KittyPayload::KittyPayload(KittyPayload&& other) noexcept
    : reference_(std::move(other.reference_)),
      file_path_(std::move(other.file_path_)),
      medium_(other.medium_),
      owned_(std::exchange(other.owned_, false)) {}

KittyPayload& KittyPayload::operator=(KittyPayload&& other) noexcept {
    if (this != &other) {
        // The old object goes first, while its name is still known; once the members are
        // overwritten nothing could remove it.
        if (owned_) remove_kitty_payload(*this);
        reference_ = std::move(other.reference_);
        file_path_ = std::move(other.file_path_);
        medium_ = other.medium_;
        owned_ = std::exchange(other.owned_, false);
    }
    return *this;
}

void remove_kitty_payload(const KittyPayload& payload) {
    if (payload.file_path()) {
        ::unlink(payload.file_path()->c_str());
    } else {
        ::shm_unlink(payload.reference().c_str());
    }
}

std::uint64_t kitty_payload_token() {
    static std::atomic<std::uint64_t> counter{0};
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(since_epoch).count();
    const std::uint64_t clock = nanoseconds < 0 ? 0 : static_cast<std::uint64_t>(nanoseconds);
    // Two calls at clock value 8 with the counter at 2 and 3 give 10 and 11.
    return clock ^ counter.fetch_add(1);
}

IoResult<std::filesystem::path> create_kitty_folder(std::uint64_t token) {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    if (error) return std::unexpected(IoError::from_errno(error.value()));
    // The terminal is another process with its own working directory, so a relative temporary
    // folder would lead it elsewhere.
    base = std::filesystem::absolute(base, error);
    if (error) return std::unexpected(IoError::from_errno(error.value()));
    // Keep "tty-graphics-protocol" in the name: the kitty protocol has terminals delete a t=t file
    // only when its path contains that text.
    std::filesystem::path folder = base / fmt::format("tty-graphics-protocol-vt-{}-{}", ::getpid(), token);
    if (::mkdir(folder.c_str(), 0700) != 0) return std::unexpected(IoError::last_os_error());
    return folder;
}

IoResult<KittyPayload> write_kitty_file(const std::filesystem::path& folder, std::uint64_t token, KittyMedium medium,
                                        ByteView bytes) {
    std::filesystem::path path = folder / fmt::format("{}.png", token);
    // O_EXCL turns a name clash into an error instead of overwriting, and O_CLOEXEC keeps the
    // descriptor out of programs the editor starts.
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) return std::unexpected(IoError::last_os_error());
    // From here the payload owns the file: dropping it on a failure removes it.
    KittyPayload payload(path.native(), path, medium);
    if (auto written = write_all(fd.get(), bytes); !written) return std::unexpected(std::move(written.error()));
    // Closed by hand because an error reported only at close would be lost in a destructor; the
    // payload is then dropped and its file removed.
    if (auto closed = fd.close(); !closed) return std::unexpected(std::move(closed.error()));
    return payload;
}

IoResult<KittyPayload> write_kitty_shared_memory(std::uint64_t token, ByteView bytes) {
    std::string name = fmt::format("/vt-{}-{}", ::getpid(), token);
    UniqueFd fd(::shm_open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600));
    if (fd.get() < 0) return std::unexpected(IoError::last_os_error());
    KittyPayload payload(name, std::nullopt, KittyMedium::SharedMemory);
    // A new shared-memory object has length zero, so it is given its full size before the bytes go
    // in.
    if (::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0) {
        return std::unexpected(IoError::last_os_error());
    }
    if (auto written = write_all(fd.get(), bytes); !written) return std::unexpected(std::move(written.error()));
    // Closing ends only this descriptor; the named object lives on until it is unlinked, so the
    // terminal can still open it.
    if (auto closed = fd.close(); !closed) return std::unexpected(std::move(closed.error()));
    return payload;
}

}  // namespace vt
