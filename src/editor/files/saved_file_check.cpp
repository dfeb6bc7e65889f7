#include "editor/files/saved_file_check.hpp"

#include <fmt/format.h>

#include <atomic>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "base/loop_wake.hpp"
#include "base/text_display.hpp"
#include "document/wp5/decode/bind_graphics.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/files/changed_stretch.hpp"
#include "editor/files/save_document.hpp"
#include "editor/workers/worker_thread.hpp"

namespace vt {

namespace {

// What the written bytes decode to, when it is not the document saved.
struct DecodedOtherwise {
    LoadedDocument decoded;
    EditedStretch changed;
};

// None when the bytes decode to the document saved; the error text when
// they do not decode.
using CheckOutcome = std::expected<std::optional<DecodedOtherwise>, std::string>;

// Which save a check belongs to: the open document's generation and
// revision when it was saved, and the path written.
struct CheckKey {
    std::uint64_t generation = 0;
    std::uint64_t revision = 0;
    std::filesystem::path path;
};

struct Shared {
    // Set when the outcome is no longer wanted: the check gives up at its
    // next step.
    std::atomic<bool> stop{false};
    std::mutex lock;
    bool done = false;
    std::optional<CheckOutcome> outcome;
    // The job's copy of the document saved (sharing the store's leaves),
    // handed back to be dropped where the store is edited.
    Document saved;
};

// None when told to stop before it was known.
std::optional<CheckOutcome> check(const Document& saved, const DiskBytes& written, const std::atomic<bool>& stop) {
    if (stop) return std::nullopt;
    auto file = parse_wp_file(written.joined());
    if (!file) return CheckOutcome(std::unexpected(file.error().message()));
    if (stop) return std::nullopt;
    auto decoded = decode_document(*file, stop);
    if (!decoded) return CheckOutcome(std::unexpected(decoded.error().message()));
    if (stop) return std::nullopt;
    resolve_graphics(decoded->elements, document_pictures(saved.elements), false);
    const std::optional<EditedStretch> changed = changed_stretch(saved.elements, decoded->elements, stop);
    if (!changed) return std::nullopt;
    // The decoded copy is dropped on this thread when it is not needed.
    if (changed->removed == 0 && changed->inserted == 0 && decoded->initial_codes == saved.initial_codes) {
        return CheckOutcome(std::nullopt);
    }
    return CheckOutcome(DecodedOtherwise{LoadedDocument{std::move(*file), std::move(*decoded)}, *changed});
}

// The check's thread; a process runs one editor. It goes with the process,
// waiting for a check still running.
class Checker {
  public:
    ~Checker() {
        if (thread_.joinable()) thread_.join();
    }

    bool busy() const { return job_ != nullptr; }
    const CheckKey& key() const { return key_; }

    void start(CheckKey key, Document saved, DiskBytes written, UniqueFd replaced_file) {
        key_ = std::move(key);
        auto shared = std::make_shared<Shared>();
        shared->saved = std::move(saved);
        job_ = shared;
        auto body = [shared, written = std::move(written), replaced = std::make_shared<UniqueFd>(std::move(replaced_file))]() mutable {
            // The last handle of the replaced file: closing it frees the old
            // file's blocks and cached pages, long for a large file.
            replaced->reset();
            std::optional<CheckOutcome> outcome = check(shared->saved, written, shared->stop);
            {
                std::lock_guard guard(shared->lock);
                shared->outcome = std::move(outcome);
                shared->done = true;
            }
            wake_loop();
        };
        thread_ = spawn_worker("vt-save-check", std::move(body));
    }

    // Tells the running check to give up; its outcome is then none.
    void stop() {
        if (job_) job_->stop = true;
    }

    bool finished() const {
        if (!job_) return false;
        std::lock_guard guard(job_->lock);
        return job_->done;
    }

    // Waits for the job; its outcome (none when the thread ended without
    // one).
    std::optional<CheckOutcome> wait() {
        if (!job_) return std::nullopt;
        if (thread_.joinable()) thread_.join();
        const std::shared_ptr<Shared> job = std::move(job_);
        return std::move(job->outcome);
    }

  private:
    CheckKey key_;
    std::shared_ptr<Shared> job_;
    std::thread thread_;
};

Checker& checker() {
    static Checker instance;
    return instance;
}

// Acts on a check's outcome; whether the state changed.
bool take(EditorState& state, const CheckKey& key, std::optional<CheckOutcome> outcome) {
    if (!outcome) return false;
    const bool same_document = key.generation == state.document_generation;
    if (!*outcome) {
        state.status = fmt::format(fmt::runtime(kSavedFileUnreadable), display_safe(key.path.string()),
                                   display_safe(outcome->error()));
        if (same_document) open_document(state).modified = true;
        return true;
    }
    if (!**outcome) return false;
    // Edited since the save, the document is modified anyway; unedited, it
    // becomes the form the file gives back.
    if (!same_document || open_document(state).revision() != key.revision || state.subdocument_edit) return false;
    DecodedOtherwise& other = ***outcome;
    adopt_saved_document(state, std::move(other.decoded), other.changed);
    return true;
}

}  // namespace

void start_saved_file_check(EditorState& state, DiskBytes written, UniqueFd replaced_file) {
    Checker& c = checker();
    if (c.busy()) {
        const CheckKey key = c.key();
        take(state, key, c.wait());
    }
    const Document& saved = open_document(state);
    c.start(CheckKey{state.document_generation, saved.revision(), state.disk_path}, saved, std::move(written),
            std::move(replaced_file));
}

bool poll_saved_file_check(EditorState& state) {
    Checker& c = checker();
    if (!c.finished()) return false;
    const CheckKey key = c.key();
    return take(state, key, c.wait());
}

void wait_for_saved_file_check(EditorState& state) {
    Checker& c = checker();
    if (!c.busy()) return;
    const CheckKey key = c.key();
    take(state, key, c.wait());
}

void settle_saved_file_check_before_end(EditorState& state) {
    Checker& c = checker();
    if (!c.busy()) return;
    if (open_document(state).modified || state.subdocument_edit) {
        c.stop();
        return;
    }
    wait_for_saved_file_check(state);
}

}  // namespace vt
