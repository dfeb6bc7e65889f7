#include "document/files/atomic_write.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "base/regular_file.hpp"
#include "base/unique_fd.hpp"
#include "base/write_fd.hpp"
#include "document/files/access_attributes.hpp"
#include "document/files/companion_names.hpp"
#include "document/files/file_step_hook.hpp"
#include "document/files/folder_sync.hpp"

namespace vt {

namespace {

// The temporary file while it exists: closed and removed on every failure.
class TemporaryFile {
  public:
    TemporaryFile(std::filesystem::path path, UniqueFd fd) : path_(std::move(path)), fd_(std::move(fd)) {}
    ~TemporaryFile() {
        fd_.reset();
        // A removal that fails cannot be helped; the first error is the one
        // the caller sees.
        if (!kept_) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_.get(); }
    const std::filesystem::path& path() const { return path_; }

    // Closes the descriptor; a failed close is a failed write (the data may
    // not have reached the file), so it is reported.
    IoResult<void> close() {
        if (auto injected = injected_file_failure(FileStep::CloseFile, path_)) {
            fd_.reset();
            return std::unexpected(*injected);
        }
        return fd_.close();
    }

    // Written whole and closed: from here on the one who renames it removes
    // it when the rename does not happen.
    void hand_on() { kept_ = true; }

  private:
    std::filesystem::path path_;
    UniqueFd fd_;
    bool kept_ = false;
};

// How much of a yielding write goes out between two looks at its flag.
constexpr std::size_t kYieldPiece = std::size_t{8} << 20;

bool gave_way(const YieldingWrite* yield) {
    if (!yield) return false;
    std::lock_guard guard(yield->lock);
    return yield->stopped;
}

// How a file goes to the disk: through the page cache, or past it for a
// large file this program does not read again.
enum class Route { Cached, Uncached };

// Past the page cache the data goes from an aligned buffer, a chunk at a
// time, at offsets that are multiples of the alignment; a file system that
// refuses it gets the rest through the cache.
constexpr std::size_t kDirectAlignment = 4096;
constexpr std::size_t kDirectChunk = std::size_t{4} << 20;
// Smaller files go through the cache: there is little to save.
constexpr std::size_t kDirectMinimum = std::size_t{4} << 20;

bool leave_direct(int fd) {
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_DIRECT) == 0;
}

// Writes the bytes whole; a refused write past the cache (EINVAL) goes on
// through the cache from where it stopped.
IoResult<void> write_piece(int fd, ByteView bytes, bool& direct) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EINVAL && direct) {
            if (!leave_direct(fd)) return std::unexpected(IoError::last_os_error());
            direct = false;
            continue;
        }
        if (written < 0) return std::unexpected(IoError::last_os_error());
        if (written == 0) return std::unexpected(IoError::other("failed to write whole buffer"));
        bytes = bytes.subspan(static_cast<std::size_t>(written));
        // A short write leaves an offset the next direct write may refuse.
        if (direct && static_cast<std::size_t>(written) % kDirectAlignment != 0) {
            if (!leave_direct(fd)) return std::unexpected(IoError::last_os_error());
            direct = false;
        }
    }
    return {};
}

struct AlignedFree {
    void operator()(std::uint8_t* data) const { std::free(data); }
};

// The stretches past the page cache; none when the file is small or the
// file system refuses (the caller then writes them through the cache).
std::optional<IoResult<void>> write_uncached(int fd, std::span<const ByteView> stretches,
                                             const YieldingWrite* yield) {
    std::size_t total = 0;
    for (ByteView bytes : stretches) total += bytes.size();
    if (total < kDirectMinimum) return std::nullopt;
    std::unique_ptr<std::uint8_t, AlignedFree> chunk(
        static_cast<std::uint8_t*>(std::aligned_alloc(kDirectAlignment, kDirectChunk)));
    const int flags = ::fcntl(fd, F_GETFL);
    if (!chunk || flags < 0 || ::fcntl(fd, F_SETFL, flags | O_DIRECT) != 0) return std::nullopt;
    bool direct = true;
    std::size_t filled = 0;
    for (ByteView bytes : stretches) {
        while (!bytes.empty()) {
            const std::size_t count = std::min(bytes.size(), kDirectChunk - filled);
            std::memcpy(chunk.get() + filled, bytes.data(), count);
            filled += count;
            bytes = bytes.subspan(count);
            if (filled < kDirectChunk) continue;
            if (gave_way(yield)) return std::unexpected(IoError::from_errno(ECANCELED));
            if (auto written = write_piece(fd, ByteView(chunk.get(), filled), direct); !written) return written;
            filled = 0;
        }
    }
    // The last chunk: its aligned part as the others, the few bytes after
    // it through the cache.
    const std::size_t aligned = filled - filled % kDirectAlignment;
    if (auto written = write_piece(fd, ByteView(chunk.get(), aligned), direct); !written) return written;
    if (direct && aligned < filled && !leave_direct(fd)) return std::unexpected(IoError::last_os_error());
    direct = false;
    return write_piece(fd, ByteView(chunk.get() + aligned, filled - aligned), direct);
}

IoResult<void> write_all(int fd, const std::filesystem::path& path, std::span<const ByteView> stretches,
                         const YieldingWrite* yield, Route route) {
    if (auto injected = injected_file_failure(FileStep::WriteData, path)) return std::unexpected(*injected);
    if (route == Route::Uncached) {
        if (auto uncached = write_uncached(fd, stretches, yield)) return *uncached;
    }
    for (ByteView bytes : stretches) {
        while (!bytes.empty()) {
            if (gave_way(yield)) return std::unexpected(IoError::from_errno(ECANCELED));
            const ByteView piece = bytes.first(yield ? std::min(bytes.size(), kYieldPiece) : bytes.size());
            if (auto written = vt::write_all(fd, piece); !written) return written;
            bytes = bytes.subspan(piece.size());
        }
    }
    return {};
}

// Renames without replacing: renameat2's no-replace flag; where the file
// system lacks it, a hard link (which never replaces) and an unlink; where
// it has neither (FUSE file systems such as exFAT), the final name created
// exclusively as an empty placeholder of this process's, and the file
// renamed over that placeholder only while the name still holds it.
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (const int injected = injected_file_errno(FileStep::RenameNoReplace, from)) {
        errno = injected;
    } else if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return -1;
    if (const int injected = injected_file_errno(FileStep::LinkNoReplace, from)) {
        errno = injected;
    } else if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOSYS && errno != EOPNOTSUPP && errno != EMLINK) return -1;
    UniqueFd placeholder(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600));
    if (!placeholder.valid()) return -1;
    struct stat made;
    struct stat named;
    if (::fstat(placeholder.get(), &made) != 0) {
        const int error = errno;
        ::unlink(to.c_str());
        errno = error;
        return -1;
    }
    placeholder.reset();
    // Someone who put another file there meanwhile keeps it.
    if (::lstat(to.c_str(), &named) != 0 || named.st_dev != made.st_dev || named.st_ino != made.st_ino) {
        errno = EEXIST;
        return -1;
    }
    if (::rename(from.c_str(), to.c_str()) == 0) return 0;
    const int error = errno;
    ::unlink(to.c_str());
    errno = error;
    return -1;
}

// Gives the new file the target's owner and group where the system allows
// it, with `attributes_of` its access control list and user attributes
// (copy_access_attributes), then the target's permission bits; a
// set-user-id or set-group-id bit goes along only when both owner and group
// are kept. Gives whether the owner and group, and the attributes asked
// for, are kept. The list comes before the bits, so that the file never
// grants more than the target meanwhile (the group bits of a file with a
// list are its mask).
IoResult<bool> take_over_ownership(int fd, const struct stat& target, const std::filesystem::path* attributes_of) {
    struct stat own;
    if (::fstat(fd, &own) != 0) return std::unexpected(IoError::last_os_error());
    bool kept = own.st_uid == target.st_uid && own.st_gid == target.st_gid;
    if (!kept) kept = ::fchown(fd, target.st_uid, target.st_gid) == 0;
    mode_t mode = target.st_mode & 07777;
    if (!kept) mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    if (kept && attributes_of) kept = copy_access_attributes(*attributes_of, fd);
    if (::fchmod(fd, mode) != 0) return std::unexpected(IoError::last_os_error());
    return kept;
}

// Everything before the rename: the checks, the temporary file written,
// synced and closed. Gives the temporary file's path.
IoResult<std::filesystem::path> write_temporary(const std::filesystem::path& target, std::span<const ByteView> bytes,
                                                bool replace, mode_t mode, const YieldingWrite* yield,
                                                Route route = Route::Cached, bool* access_kept = nullptr,
                                                bool take_over = true) {
    auto name = path_file_name(target);
    if (!name) return std::unexpected(IoError::other("output needs a filename"));
    // Only a regular file is ever replaced: a rename over a device, a FIFO
    // or a folder would put a file in its place (or fail late).
    if (replace) {
        if (auto replaceable = check_replaceable(target); !replaceable) return std::unexpected(replaceable.error());
    } else if (struct stat existing; ::lstat(target.c_str(), &existing) == 0) {
        return std::unexpected(IoError::from_errno(EEXIST));
    }
    std::filesystem::path folder = companion_folder(target);
    std::filesystem::path temporary_path = folder / temporary_file_name(folder, *name);

    if (auto injected = injected_file_failure(FileStep::CreateTemporary, temporary_path)) {
        return std::unexpected(*injected);
    }
    UniqueFd fd(::open(temporary_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode));
    if (!fd.valid()) return std::unexpected(IoError::last_os_error());
    TemporaryFile temporary(temporary_path, std::move(fd));

    struct stat target_status;
    if (take_over && ::stat(target.c_str(), &target_status) == 0) {
        if (auto injected = injected_file_failure(FileStep::CopyPermissions, temporary_path)) {
            return std::unexpected(*injected);
        }
        // A document's replacement (the caller asks whether it keeps the
        // old file's access) also gets its access list and user attributes.
        auto kept = take_over_ownership(temporary.fd(), target_status, access_kept ? &target : nullptr);
        if (!kept) return std::unexpected(kept.error());
        if (access_kept) *access_kept = *kept;
    }

    if (auto written = write_all(temporary.fd(), temporary_path, bytes, yield, route); !written) {
        return std::unexpected(written.error());
    }
    if (gave_way(yield)) return std::unexpected(IoError::from_errno(ECANCELED));
    if (auto injected = injected_file_failure(FileStep::SyncData, temporary_path)) return std::unexpected(*injected);
    if (::fsync(temporary.fd()) != 0) return std::unexpected(IoError::last_os_error());
    if (auto closed = temporary.close(); !closed) return std::unexpected(closed.error());
    temporary.hand_on();
    return temporary_path;
}

// The rename of a written temporary file over (or, not replacing, onto)
// the target and the folder's sync. The temporary file is removed when the
// rename does not happen.
IoResult<void> move_over(const std::filesystem::path& temporary_path, const std::filesystem::path& target,
                         bool replace, const YieldingWrite* yield, bool* renamed_out = nullptr) {
    bool moved = false;
    struct Cleanup {
        const std::filesystem::path& path;
        const bool& moved;
        ~Cleanup() {
            if (!moved) ::unlink(path.c_str());
        }
    } cleanup{temporary_path, moved};
    if (auto injected = injected_file_failure(FileStep::Rename, temporary_path)) return std::unexpected(*injected);
    {
        std::unique_lock<std::mutex> held;
        if (yield) {
            held = std::unique_lock(yield->lock);
            if (yield->stopped) return std::unexpected(IoError::from_errno(ECANCELED));
        }
        const int renamed =
            replace ? ::rename(temporary_path.c_str(), target.c_str()) : rename_no_replace(temporary_path, target);
        if (renamed != 0) return std::unexpected(IoError::last_os_error());
        moved = true;
        if (renamed_out) *renamed_out = true;
    }
    return sync_folder(companion_folder(target), FileStep::SyncFolder);
}

IoResult<void> write_atomically_to(const std::filesystem::path& target, std::span<const ByteView> bytes, bool replace,
                                   mode_t mode, const YieldingWrite* yield = nullptr, Route route = Route::Cached,
                                   bool take_over = true) {
    auto temporary = write_temporary(target, bytes, replace, mode, yield, route, nullptr, take_over);
    if (!temporary) return std::unexpected(temporary.error());
    return move_over(*temporary, target, replace, yield);
}

}  // namespace

IoResult<void> write_atomically(const std::filesystem::path& target, ByteView bytes) {
    return write_atomically_to(target, std::span<const ByteView>(&bytes, 1), true, 0600);
}

IoResult<void> write_atomically(const std::filesystem::path& target, std::span<const ByteView> stretches) {
    return write_atomically_to(target, stretches, true, 0600);
}

IoResult<void> write_atomically_uncached(const std::filesystem::path& target, std::span<const ByteView> stretches) {
    return write_atomically_to(target, stretches, true, 0600, nullptr, Route::Uncached, false);
}

IoResult<void> write_own_file(const std::filesystem::path& target, std::span<const ByteView> stretches,
                              const YieldingWrite* yield) {
    return write_atomically_to(target, stretches, true, 0600, yield, Route::Cached, false);
}

IoResult<void> write_atomically_new(const std::filesystem::path& target, ByteView bytes, mode_t mode) {
    return write_atomically_to(target, std::span<const ByteView>(&bytes, 1), false, mode);
}

IoResult<void> write_atomically_new(const std::filesystem::path& target, std::span<const ByteView> stretches,
                                    mode_t mode) {
    return write_atomically_to(target, stretches, false, mode);
}

PreparedReplacement::PreparedReplacement(std::filesystem::path target, std::filesystem::path temporary,
                                         bool keeps_access)
    : target_(std::move(target)), temporary_(std::move(temporary)), keeps_access_(keeps_access) {}

PreparedReplacement::PreparedReplacement(PreparedReplacement&& other) noexcept
    : target_(std::move(other.target_)),
      temporary_(std::move(other.temporary_)),
      keeps_access_(other.keeps_access_),
      renamed_(other.renamed_) {
    other.temporary_.clear();
}

PreparedReplacement::~PreparedReplacement() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

IoResult<void> PreparedReplacement::move_into_place() {
    const std::filesystem::path temporary = std::exchange(temporary_, {});
    if (temporary.empty()) return std::unexpected(IoError::other("replacement already moved into place"));
    return move_over(temporary, target_, true, nullptr, &renamed_);
}

IoResult<PreparedReplacement> prepare_replacement(const std::filesystem::path& target, ByteView bytes) {
    return prepare_replacement(target, std::span<const ByteView>(&bytes, 1));
}

IoResult<PreparedReplacement> prepare_replacement(const std::filesystem::path& target,
                                                  std::span<const ByteView> stretches) {
    bool keeps_access = true;
    auto temporary = write_temporary(target, stretches, true, 0600, nullptr, Route::Cached, &keeps_access);
    if (!temporary) return std::unexpected(temporary.error());
    return PreparedReplacement(target, std::move(*temporary), keeps_access);
}

}  // namespace vt
