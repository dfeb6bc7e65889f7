// Recovery snapshots written on a thread of their own, so that encoding and
// writing a long document never holds up the editor. A job carries its own
// copy of the document (a copy of the element store shares its leaves, so
// taking one costs little) and of the file it is encoded on. The copy comes
// back with the outcome and is dropped by the thread that takes it, so the
// shared leaves are only ever released where they are edited.
//
// Writes are ordered: a write on the calling thread (`write_now`) or
// `stop_writes` keeps a job already running from writing after them; such a
// job gives up its write where it stands rather than being waited for.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "base/io_error.hpp"
#include "document/model/document.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "editor/workers/worker_thread.hpp"

namespace vt {

// Which state of the open document a snapshot holds.
struct RecoveryKey {
    std::uint64_t generation = 0;
    std::uint64_t revision = 0;
    std::filesystem::path path;
    friend bool operator==(const RecoveryKey&, const RecoveryKey&) = default;
};

struct RecoveryJob {
    Document document;
    WpFile file;
    RecoveryKey key;
};

// What the written snapshot lacks (empty when it holds everything), or the
// error text of the encoding or the write.
using RecoveryOutcome = std::expected<std::string, std::string>;

// The failure of a snapshot job that ran out of memory.
inline constexpr std::string_view kSnapshotOutOfMemory = "not enough memory to write it";

// The bytes of a snapshot: the document in the format of its file. What a
// WP 6.0 file has no form for (notes, headers, equations) it keeps in its
// WP 5.1 form, which reading the snapshot gives back; where that would not
// read back as it is, the snapshot is WP 5.1, which holds every element
// but the codes kept from the WP 6.0 file: those are then left out, and
// the outcome says so.
std::expected<Bytes, std::string> encode_recovery_snapshot(const Document& document, const WpFile& file);

// Encodes the job's document on its file (Unicode and objects allowed) and
// writes it atomically to the key's path.
RecoveryOutcome write_recovery_job(RecoveryJob job);

class RecoveryWriter {
  public:
    RecoveryWriter();
    // Waits for the running job.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // Whether a job was started whose outcome has not been taken yet.
    bool busy() const { return job_ != nullptr; }
    // The key of that job.
    std::optional<RecoveryKey> job_key() const;
    // The key of that job while it may still write.
    std::optional<RecoveryKey> writing_key() const;
    // The key of the last snapshot known to be written (a job whose
    // success was taken, or a write on the calling thread); none after
    // stop_writes.
    const std::optional<RecoveryKey>& last_written() const { return written_; }

    // Starts a job on a new thread; the writer must not be busy. A thread
    // that cannot be started gives the system's error, and the writer is
    // left as it was (not busy, the job and its copies dropped).
    IoResult<void> start(RecoveryJob job, const ThreadStarter& starter = start_thread);
    // The outcome of a finished job, once; none while it runs or when
    // there is none. A job kept from writing has no outcome.
    std::optional<RecoveryOutcome> take_finished();
    // Waits for the job to finish and gives its outcome, as take_finished.
    std::optional<RecoveryOutcome> wait();
    // Waits for the job to finish, its outcome left for take_finished.
    void wait_until_done();
    // Keeps the running job from writing; returns once it cannot write any
    // more (a write under way stops at its next piece, its temporary file
    // removed by the job, and never reaches the snapshot's path).
    void stop_writes();
    // Writes the snapshot of a document and file the caller holds on the
    // calling thread, from them as they are (nothing copied first), the
    // running job kept from writing after it.
    RecoveryOutcome write_now(const Document& document, const WpFile& file, const RecoveryKey& key);
    // Waits for the job to finish and drops it with its outcome and its
    // copies of the document and file.
    void finish();

  private:
    struct Shared;
    std::shared_ptr<std::mutex> write_lock_;
    std::shared_ptr<Shared> job_;
    std::thread thread_;
    std::optional<RecoveryKey> written_;
};

// The process's one writer: a process runs one editor at a time, and
// snapshots are told apart by their key.
RecoveryWriter& recovery_writer();

// Held by the editor's state: when the state goes away, a snapshot still
// being written is waited for and its job dropped, so that no snapshot
// thread, nor a copy it holds, outlives the editor it wrote for. A moved-from
// holder does nothing.
class RecoverySnapshotsEnd {
  public:
    RecoverySnapshotsEnd() = default;
    RecoverySnapshotsEnd(RecoverySnapshotsEnd&& other) noexcept : active_(std::exchange(other.active_, false)) {}
    RecoverySnapshotsEnd& operator=(RecoverySnapshotsEnd&& other) noexcept {
        if (this != &other) {
            end();
            active_ = std::exchange(other.active_, false);
        }
        return *this;
    }
    ~RecoverySnapshotsEnd() { end(); }

  private:
    void end();
    bool active_ = true;
};

}  // namespace vt
