// The page layout of a document kept between edits: an edit paginates again
// from the last line start that nothing from the edit on can have changed,
// with the state saved there, until a later line start is reached in the
// same state as before the edit; what follows is kept, its element indexes
// shifted. The substituted families and the overfull flag are gathered
// from the line segments, so an edit that removes the only overfull word
// clears the flag.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/model/document.hpp"
#include "editor/layout/screen_layout.hpp"
#include "editor/pages/page_layout.hpp"
#include "editor/pages/pagination_run.hpp"

namespace vt {

class IncrementalPagination {
  public:
    // Paginates the whole document.
    void rebuild(const Document& document);
    // Paginates again what the edit (of the document last paginated, giving
    // `document`) can have changed. Returns the stretch the edit and the
    // changed wrap points cover together, as an edit of the same document:
    // what a layout that breaks lines at the wrap points must lay out again.
    EditedStretch update(const Document& document, const EditedStretch& edit);

    // The layout, shared; an update made while it is still held elsewhere
    // works on a copy.
    std::shared_ptr<const PageLayout> layout() const { return layout_; }
    std::size_t segment_count() const { return segments_.size(); }

  private:
    // Counts the notes of the segments in (+1) or out (-1), and sets the
    // layout's `substituted` and `overfull` from the counts.
    void count_notes(const std::vector<LineSegment>& segments, std::size_t first, std::size_t end, int sign);
    void publish_notes();

    std::shared_ptr<PageLayout> layout_ = std::make_shared<PageLayout>();
    std::vector<LineSegment> segments_;
    // How many segments note each substituted face, and an overfull word.
    std::map<std::string, std::size_t> substituted_counts_;
    std::size_t overfull_count_ = 0;
};

}  // namespace vt
