// The stretches the spell check can be asked to check, each from the place
// the dialog opened at (the origin); the page's stretch comes from the
// pagination (`IncrementalPagination::page_range`).
#pragma once

#include <cstddef>
#include <utility>

#include "document/model/document.hpp"

namespace vt {

// The start of the word at the origin: back over characters that are
// letters or apostrophes.
std::size_t spell_word_start(const ElementStore& elements, std::size_t origin);

// From the word start to just past the last character of the first word
// found from there (the word start alone when there is none).
std::pair<std::size_t, std::size_t> spell_word_range(const ElementStore& elements, std::size_t origin);

}  // namespace vt
