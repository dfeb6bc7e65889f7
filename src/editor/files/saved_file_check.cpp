#include "editor/files/saved_file_check.hpp"

#include <fmt/format.h>

#include <atomic>
#include <chrono>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/loop_wake.hpp"
#include "base/text_display.hpp"
#include "document/history/history.hpp"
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
    return CheckOutcome(DecodedOtherwise{LoadedDocument{std::move(*file), std::move(*decoded), {}}, *changed});
}

// Set by tests to keep checks from starting their work.
std::atomic<bool> checks_held{false};

// One check: which save it belongs to, what it shares with its thread, and
// the thread.
struct Job {
    CheckKey key;
    std::shared_ptr<Shared> shared;
    std::thread thread;

    bool finished() const {
        std::lock_guard guard(shared->lock);
        return shared->done;
    }
};

// The checks' threads; a process runs one editor. The current check is the
// last save's. A check whose file is about to be replaced (by the next save)
// or left (by the end of the editor) is told to stop and no longer waited
// for: it is retired, its outcome dropped, and its thread joined once it has
// ended (it wakes the loop then), so that the copy of the document it held
// is dropped on the editor's thread. At the process's end the threads still
// running are told to stop and joined.
class Checker {
  public:
    ~Checker() {
        retire();
        for (Job& job : retired_) {
            if (job.thread.joinable()) job.thread.join();
        }
    }

    bool busy() const { return current_.has_value(); }
    const CheckKey& key() const { return current_->key; }

    IoResult<void> start(CheckKey key, Document saved, DiskBytes written, UniqueFd replaced_file,
                         const ThreadStarter& starter) {
        retire();
        auto shared = std::make_shared<Shared>();
        shared->saved = std::move(saved);
        auto body = [shared, written = std::move(written),
                     replaced = std::make_shared<UniqueFd>(std::move(replaced_file))]() mutable {
            while (checks_held.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
        auto thread = try_spawn_worker("vt-save-check", std::move(body), starter);
        // Without a thread (no memory for its stack) there is no check: the
        // file is written, and the open document is what it was made from.
        if (!thread) return std::unexpected(std::move(thread.error()));
        current_.emplace(Job{std::move(key), shared, std::move(*thread)});
        return {};
    }

    // The current check is no longer wanted: told to stop, its outcome to
    // be dropped, its thread joined later.
    void retire() {
        if (!current_) return;
        current_->shared->stop = true;
        retired_.push_back(std::move(*current_));
        current_.reset();
    }

    // Joins the retired checks that have ended; whether any is left.
    bool reap() {
        std::erase_if(retired_, [](Job& job) {
            if (!job.finished()) return false;
            if (job.thread.joinable()) job.thread.join();
            return true;
        });
        return !retired_.empty();
    }

    bool finished() const { return current_ && current_->finished(); }

    // Waits for the current check; its outcome (none when the thread ended
    // without one).
    std::optional<CheckOutcome> wait() {
        if (!current_) return std::nullopt;
        if (current_->thread.joinable()) current_->thread.join();
        const std::shared_ptr<Shared> shared = std::move(current_->shared);
        current_.reset();
        return std::move(shared->outcome);
    }

    std::size_t retired_count() const { return retired_.size(); }

  private:
    std::optional<Job> current_;
    std::vector<Job> retired_;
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
        // While the file is still the editor's, its document (the main one
        // when a note is open) no longer matches it: no undo or redo may
        // find it saved.
        if (state.disk_path == key.path) {
            if (state.subdocument_edit) {
                state.subdocument_edit->main.modified = true;
                forget_saved(state.subdocument_edit->history);
            } else {
                open_document(state).modified = true;
                forget_saved(state.history);
            }
        }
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

IoResult<void> start_saved_file_check(EditorState& state, DiskBytes written, UniqueFd replaced_file) {
    // The check of the previous save read a file that this save has just
    // replaced: it is dropped, not waited for.
    Checker& c = checker();
    c.reap();
    const Document& saved = open_document(state);
    return c.start(CheckKey{state.document_generation, saved.revision(), state.disk_path}, saved, std::move(written),
                   std::move(replaced_file), state.worker_starter);
}

bool poll_saved_file_check(EditorState& state) {
    Checker& c = checker();
    c.reap();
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
    // An outcome already there is taken; a check still running is not
    // waited for: the editor leaves the file.
    Checker& c = checker();
    if (c.finished()) {
        const CheckKey key = c.key();
        take(state, key, c.wait());
    }
    c.retire();
}

std::size_t saved_file_checks_winding_down() {
    Checker& c = checker();
    c.reap();
    return c.retired_count();
}

void hold_saved_file_checks(bool held) { checks_held = held; }

}  // namespace vt
