// The stretches the spell check can be asked to check, each from the place
// the dialog opened at (the origin).
#pragma once

#include <cstddef>
#include <utility>

#include "document/model/document.hpp"
#include "editor/pages/page_layout.hpp"

namespace vt {

// The start of the word at the origin: back over characters that are
// letters or apostrophes.
std::size_t spell_word_start(const ElementStore& elements, std::size_t origin);

// From the word start to just past the last character of the first word
// found from there (the word start alone when there is none).
std::pair<std::size_t, std::size_t> spell_word_range(const ElementStore& elements, std::size_t origin);

// The elements on the printed page of the element at the origin: from the
// first element on that page to the first on a later page, or the end,
// read from the page layout of the document's `count` elements.
std::pair<std::size_t, std::size_t> spell_page_range(const PageLayout& layout, std::size_t count, std::size_t origin);

}  // namespace vt
