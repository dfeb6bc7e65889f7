// A document typeset once for the print preview: the private preview folder
// "velloc-tessaron-preview-{pid}-{ns}" holding document.pdf (and page.ppm
// while a page renders), its page count, and the lock that lets one page
// render at a time. Shared by reference counting between the editor and
// the preview worker; the last holder's drop removes the folder with
// everything in it.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

namespace vt {

// A mutex that remembers a holder that left by an exception: the render it
// guarded stopped half-way, and later renders refuse with "poisoned lock:
// another task failed inside".
class RenderLock {
  public:
    class Guard {
      public:
        Guard(Guard&&) = default;
        Guard& operator=(Guard&&) = delete;
        ~Guard();

      private:
        friend class RenderLock;
        Guard(RenderLock& owner, std::unique_lock<std::mutex> lock);
        RenderLock* owner_;
        std::unique_lock<std::mutex> lock_;
        int exceptions_;
    };

    // Waits for the lock; the poisoned-lock text when a holder left by an
    // exception.
    std::expected<Guard, std::string> lock();

  private:
    std::mutex mutex_;
    bool poisoned_ = false;  // guarded by mutex_
};

struct PreviewSnapshot {
    PreviewSnapshot(std::filesystem::path preview_folder, std::uint32_t pages)
        : folder(std::move(preview_folder)), page_count(pages) {}
    ~PreviewSnapshot();
    PreviewSnapshot(const PreviewSnapshot&) = delete;
    PreviewSnapshot& operator=(const PreviewSnapshot&) = delete;

    std::filesystem::path folder;
    std::uint32_t page_count = 0;  // 1 to 100,000
    RenderLock render_lock;
};

using SharedPreviewSnapshot = std::shared_ptr<PreviewSnapshot>;

}  // namespace vt
