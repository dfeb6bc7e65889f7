// A short text picture of a document's elements for the Markdown tests:
// characters as they are, and every other element between "⟨" and "⟩":
// ⟨BR⟩ a hard return (⟨SR⟩, ⟨HP⟩, ⟨SP⟩ the other breaks), ⟨+B⟩ and ⟨-B⟩
// bold on and off (I italics, U underline, with their usual WP numbers;
// other attributes as ⟨+attribute/wp⟩), ⟨EQ source⟩ an equation, ⟨Tab⟩ the
// tab code the Tab key inserts, ⟨Table n⟩, ⟨Row⟩, ⟨Cell k⟩ and ⟨TableOff⟩
// the table codes, and the kind's name for the rest.
#pragma once

#include <string>

#include "document/model/document.hpp"

namespace vt::test {

std::string dump_elements(const Document& document);

// The picture of the equation that the importer makes of this LaTeX.
std::string equation_dump(std::string_view latex);

}  // namespace vt::test
