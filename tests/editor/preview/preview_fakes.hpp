// Stand-ins for the preview's typesetting and rasterising: snapshots in a
// private folder, pages of a fixed size in one colour, counters of the
// calls, and a gate that holds typesetting until the test opens it.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "editor/workers/print_preview_state.hpp"
#include "support/test_support.hpp"

namespace vt::test {

// A gate the worker waits at until the test opens it (or the job's flag is
// set, when it waits for that).
class Gate {
  public:
    void open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    void wait() {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return open_; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
};

struct PreviewFakes {
    TempDir dir;
    std::uint32_t page_count = 3;
    std::uint32_t raster_width = 40;
    std::uint32_t raster_height = 60;
    std::uint8_t ink = 0;
    // Pages as wide as the viewport allows (at most 2048 pixels), as
    // pdftoppm makes them for a wide page.
    bool fit_width = false;
    std::atomic<int> generated{0};
    std::atomic<int> rendered{0};
    std::atomic<std::size_t> last_document_size{0};
    std::atomic<bool> hold_generation{false};
    Gate gate;

    PreviewServices services() {
        PreviewServices out;
        out.generate = [this](const Document& document,
                              const CancelFlag&) -> std::expected<SharedPreviewSnapshot, std::string> {
            const int n = ++generated;
            last_document_size = document.elements.size();
            if (hold_generation) gate.wait();
            return std::make_shared<PreviewSnapshot>(std::filesystem::path(dir.file("snapshot-" + std::to_string(n))),
                                                     page_count);
        };
        out.render = [this](const SharedPreviewSnapshot&, std::uint32_t, std::uint32_t viewport_width, std::uint32_t,
                            const CancelFlag&) -> std::expected<RenderedPage, std::string> {
            ++rendered;
            RenderedPage page;
            page.width = fit_width ? std::min<std::uint32_t>(viewport_width, 2048) : raster_width;
            page.height = raster_height;
            page.rgb.assign(std::size_t{page.width} * raster_height * 3, ink);
            return page;
        };
        return out;
    }
};

// Waits until the worker has reached the typesetting (at most 20 seconds).
inline bool await_count(const std::atomic<int>& count, int wanted) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (count < wanted && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return count == wanted;
}

// Polls until the running job has answered; gives what the poll said.
inline bool await_reply(PrintPreviewState& preview) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (poll_print_preview(preview)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

}  // namespace vt::test
