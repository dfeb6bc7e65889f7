#include "editor/workers/recovery_writer.hpp"

#include "document/files/atomic_write.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "editor/workers/worker_thread.hpp"

namespace vt {

struct RecoveryWriter::Shared {
    RecoveryKey key;
    std::mutex lock;
    bool done = false;
    // Set under the write lock: the job may no longer write.
    bool stopped = false;
    std::optional<RecoveryOutcome> outcome;
    // The job's copy of the document, handed back when done.
    Document document;
};

namespace {

RecoveryOutcome encode_and_write(const Document& document, WpFile file, const std::filesystem::path& path,
                                 std::mutex& write_lock, const bool* stopped) {
    auto encoded = encode_for_save(document, std::move(file), SavePolicy::UnicodeAndOriginals);
    if (!encoded) return std::unexpected(encoded.error().message());
    const Bytes bytes = wp_file_bytes(std::move(*encoded));
    std::lock_guard guard(write_lock);
    if (stopped && *stopped) return {};
    if (auto written = write_atomically(path, bytes); !written) return std::unexpected(written.error().message);
    return {};
}

}  // namespace

RecoveryOutcome write_recovery_job(RecoveryJob job) {
    std::mutex lock;
    return encode_and_write(job.document, std::move(job.file), job.key.path, lock, nullptr);
}

RecoveryWriter::RecoveryWriter() : write_lock_(std::make_shared<std::mutex>()) {}

RecoveryWriter::~RecoveryWriter() {
    if (thread_.joinable()) thread_.join();
}

std::optional<RecoveryKey> RecoveryWriter::job_key() const {
    if (!job_) return std::nullopt;
    return job_->key;
}

std::optional<RecoveryKey> RecoveryWriter::writing_key() const {
    if (!job_) return std::nullopt;
    std::lock_guard guard(*write_lock_);
    if (job_->stopped) return std::nullopt;
    return job_->key;
}

void RecoveryWriter::start(RecoveryJob job) {
    auto shared = std::make_shared<Shared>();
    shared->key = job.key;
    shared->document = std::move(job.document);
    job_ = shared;
    auto body = [shared, write_lock = write_lock_, file = std::move(job.file)]() mutable {
        // `stopped` is read under the write lock only.
        auto outcome = encode_and_write(shared->document, std::move(file), shared->key.path, *write_lock,
                                        &shared->stopped);
        std::lock_guard guard(shared->lock);
        shared->outcome = std::move(outcome);
        shared->done = true;
    };
    thread_ = spawn_worker("vt-recovery", std::move(body));
}

std::optional<RecoveryOutcome> RecoveryWriter::take_finished() {
    if (!job_) return std::nullopt;
    {
        std::lock_guard guard(job_->lock);
        if (!job_->done) return std::nullopt;
    }
    return wait();
}

std::optional<RecoveryOutcome> RecoveryWriter::wait() {
    if (!job_) return std::nullopt;
    if (thread_.joinable()) thread_.join();
    // The thread is gone: the job's state, and its copy of the document,
    // are this thread's alone now.
    const std::shared_ptr<Shared> job = std::move(job_);
    if (job->stopped || !job->outcome) return std::nullopt;
    return std::move(*job->outcome);
}

void RecoveryWriter::stop_writes() {
    if (!job_) return;
    std::lock_guard guard(*write_lock_);
    job_->stopped = true;
}

RecoveryOutcome RecoveryWriter::write_now(RecoveryJob job) {
    stop_writes();
    return encode_and_write(job.document, std::move(job.file), job.key.path, *write_lock_, nullptr);
}

}  // namespace vt
