// Where two element lists differ, as one stretch: what the caches that
// follow the open document must lay out again when a save replaces it by
// the decoded form of the bytes just written.
#pragma once

#include <atomic>
#include <optional>

#include "document/model/element_store.hpp"
#include "editor/layout/screen_layout.hpp"

namespace vt {

// The stretch between the longest common start and the longest common end
// (which do not overlap) of the two lists: at `position`, `removed` elements
// of `before` stand where `inserted` elements of `after` do. Elements count
// as the same when their kinds and origins are: kept bytes and run ids do
// not change how an element is shown.
EditedStretch changed_stretch(const ElementStore& before, const ElementStore& after);

// The same, given up (none) once `stop` is set; it is looked at every few
// thousand elements.
std::optional<EditedStretch> changed_stretch(const ElementStore& before, const ElementStore& after,
                                             const std::atomic<bool>& stop);

}  // namespace vt
