// What happened to the open document's element list between two revisions,
// for the caches that follow it (the screen layout, and later the page
// layout): every edit the editor makes is noted with the revision before
// and after it and the stretch it replaced. A cache that knows an older
// revision asks for the stretch that covers everything since; when the log
// cannot tell (the edits are no longer kept, or the document changed
// outside it), the cache rebuilds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

#include "editor/layout/screen_layout.hpp"

namespace vt {

class ChangeLog {
  public:
    // How many edits are kept.
    static constexpr std::size_t kKept = 256;

    // The document was replaced or changed beyond the log: nothing before
    // now can be followed.
    void reset();
    // An edit took the document from `before` to `after`, replacing the
    // stretch. A stretch with nothing removed or inserted notes an edit that
    // changed no element's kind (runs dissolved, kept bytes dropped).
    void note(std::uint64_t before, std::uint64_t after, EditedStretch stretch);

    // One stretch covering every edit from `revision` to `current`: empty
    // when they are the same; none when the log cannot tell.
    std::optional<EditedStretch> since(std::uint64_t revision, std::uint64_t current) const;

  private:
    struct Entry {
        std::uint64_t before;
        std::uint64_t after;
        EditedStretch stretch;
    };
    std::deque<Entry> entries_;
};

// Two stretches one after the other as one.
EditedStretch merge_stretches(const EditedStretch& first, const EditedStretch& second);

}  // namespace vt
