#include "editor/workers/recovery_writer.hpp"

#include <fmt/format.h>

#include <cerrno>
#include <new>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "base/loop_wake.hpp"
#include "document/files/atomic_write.hpp"
#include "document/files/recovery_place.hpp"
#include "document/model/reveal_labels.hpp"
#include "document/wp5/encode/encode_for_save.hpp"
#include "document/wp6/write_wp6_document.hpp"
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

// The document without the codes kept from a WP 6.0 file that WP 5.1 has no
// form for (a snapshot keeps the text and every edit before them), and what
// it lacks: how many such codes, naming the first few.
std::pair<Document, std::string> without_wp6_only_codes(const Document& document) {
    constexpr std::size_t kNamed = 3;
    Document kept = document;
    std::vector<Element> elements;
    elements.reserve(document.elements.size());
    std::size_t left_out = 0;
    std::string named;
    for (const Element& element : document.elements) {
        if (element.origin == 1 && std::holds_alternative<element_kind::Code>(element.kind)) {
            if (left_out < kNamed) named += fmt::format("{}[{}]", left_out == 0 ? "" : " ", reveal_code_label(element));
            ++left_out;
            continue;
        }
        elements.push_back(element);
    }
    kept.elements = std::move(elements);
    if (left_out == 0) return {std::move(kept), {}};
    return {std::move(kept), fmt::format("{} WP 6.0 code{} without a WP 5.1 form left out: {}{}", left_out,
                                         left_out == 1 ? "" : "s", named, left_out > kNamed ? " \u2026" : "")};
}

// The file of a snapshot and what it lacks (empty when nothing).
struct RecoveryFile {
    WpFile file;
    std::string lacks;
};

std::expected<RecoveryFile, std::string> encode_recovery_file(const Document& document, const WpFile& file);

// Written at once, or, given `yield`, giving way to a later write (which
// leaves no outcome of its own).
RecoveryOutcome encode_and_write(const Document& document, const WpFile& file, const std::filesystem::path& path,
                                 const YieldingWrite* yield) {
    auto encoded = encode_recovery_file(document, file);
    if (!encoded) return std::unexpected(encoded.error());
    // Written from the file's own stretches where it can be, without
    // building the whole file once more.
    std::optional<Bytes> built;
    auto stretches = wp_file_stretches(encoded->file);
    if (!stretches) {
        built = wp_file_bytes(std::move(encoded->file));
        stretches = std::vector<ByteView>{ByteView(*built)};
    }
    // A snapshot kept in the user's own folder may be the first there.
    if (auto ready = prepare_recovery_folder(path); !ready) return std::unexpected(ready.error().message);
    auto written = write_own_file(path, *stretches, yield);
    if (!written) {
        if (yield && written.error() == IoError::from_errno(ECANCELED)) return std::string();
        return std::unexpected(written.error().message);
    }
    return std::move(encoded->lacks);
}

std::expected<RecoveryFile, std::string> encode_recovery_file(const Document& document, const WpFile& file) {
    auto encoded = encode_for_save(document, file, SavePolicy::UnicodeAndOriginals);
    std::string lacks;
    if (!encoded && file.major_version != 0) {
        // WP 6.0 has no form for some elements (notes, headers, equations):
        // the snapshot keeps them in their WP 5.1 form inside the WP 6.0
        // file, which keeps its prefix and codes as they are.
        encoded = write_wp6_recovery_snapshot(document, file);
        // Where one would not read back as it is, WP 5.1 holds every
        // element but the WP 6.0 codes, which are left out (and said so)
        // rather than the whole snapshot.
        if (!encoded) encoded = save_as_format(document, file, SaveTarget::Wp51, SavePolicy::UnicodeAndOriginals);
        if (!encoded) {
            auto [kept, left_out] = without_wp6_only_codes(document);
            encoded = save_as_format(kept, file, SaveTarget::Wp51, SavePolicy::UnicodeAndOriginals);
            lacks = std::move(left_out);
        }
    } else if (!encoded) {
        // A WP 5.1 document holding codes kept from a WP 6.x file (pasted
        // from one) keeps everything else.
        auto [kept, left_out] = without_wp6_only_codes(document);
        if (!left_out.empty()) {
            encoded = encode_for_save(kept, file, SavePolicy::UnicodeAndOriginals);
            lacks = std::move(left_out);
        }
    }
    if (!encoded) return std::unexpected(encoded.error().message());
    return RecoveryFile{std::move(*encoded), std::move(lacks)};
}

}  // namespace

std::expected<Bytes, std::string> encode_recovery_snapshot(const Document& document, const WpFile& file) {
    auto encoded = encode_recovery_file(document, file);
    if (!encoded) return std::unexpected(std::move(encoded.error()));
    return wp_file_bytes(std::move(encoded->file));
}

RecoveryOutcome write_recovery_job(RecoveryJob job) {
    return encode_and_write(job.document, job.file, job.key.path, nullptr);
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

IoResult<void> RecoveryWriter::start(RecoveryJob job, const ThreadStarter& starter) {
    auto shared = std::make_shared<Shared>();
    shared->key = job.key;
    shared->document = std::move(job.document);
    job_ = shared;
    auto body = [shared, write_lock = write_lock_, file = std::move(job.file)]() mutable {
        // `stopped` is read under the write lock only: once it is set there,
        // this job's file can no longer take the place of a later one.
        const YieldingWrite yield{*write_lock, shared->stopped};
        // Memory running out here is this snapshot's failure, told like
        // any other: the job still ends with an outcome, and the next
        // snapshot is tried as usual.
        RecoveryOutcome outcome;
        try {
            outcome = encode_and_write(shared->document, file, shared->key.path, &yield);
        } catch (const std::bad_alloc&) {
            outcome = std::unexpected(std::string(kSnapshotOutOfMemory));
        }
        {
            std::lock_guard guard(shared->lock);
            shared->outcome = std::move(outcome);
            shared->done = true;
        }
        // The loop takes the outcome (and drops the copy) without waiting
        // for its next key.
        wake_loop();
    };
    auto thread = try_spawn_worker("vt-recovery", std::move(body), starter);
    if (!thread) {
        // Nothing runs: the job and its copy of the document go now.
        job_.reset();
        return std::unexpected(std::move(thread.error()));
    }
    thread_ = std::move(*thread);
    return {};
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
    if (*job->outcome) written_ = job->key;
    return std::move(*job->outcome);
}

void RecoveryWriter::wait_until_done() {
    if (job_ && thread_.joinable()) thread_.join();
}

void RecoveryWriter::stop_writes() {
    written_.reset();
    if (!job_) return;
    std::lock_guard guard(*write_lock_);
    job_->stopped = true;
}

RecoveryOutcome RecoveryWriter::write_now(const Document& document, const WpFile& file, const RecoveryKey& key) {
    // The running job gives way at once: its write, if under way, ends
    // without reaching the file (and without holding the disk meanwhile).
    stop_writes();
    auto outcome = encode_and_write(document, file, key.path, nullptr);
    if (outcome) written_ = key;
    return outcome;
}

void RecoveryWriter::finish() {
    if (thread_.joinable()) thread_.join();
    job_.reset();
}

RecoveryWriter& recovery_writer() {
    // It goes with the process, waiting for a snapshot still being written.
    static RecoveryWriter instance;
    return instance;
}

void RecoverySnapshotsEnd::end() {
    if (std::exchange(active_, false)) recovery_writer().finish();
}

}  // namespace vt
