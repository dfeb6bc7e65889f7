// The primitive edits of a document. No edit fails: insertion indexes past
// the end are clamped to the end, removal past the end gives nothing.
//
// An insertion strictly inside a stored run (between two members with the
// same run id) dissolves the whole run first: every element of the list with
// that id loses its id and its kept bytes, so that the encoder writes the run
// again from its elements. An insertion at a run's start or end leaves it
// intact. Removing any member of a run dissolves it the same way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "document/model/document.hpp"

namespace vt {

// What a TAB (U+0009) of inserted text becomes: a character, or the tab
// code the Tab key inserts, as text arriving from outside is read (a paste,
// a Markdown file), so that other readers of the saved file see a tab.
enum class TextTab : bool { Character, TabCode };

// The tab the Tab key inserts: the code C1 02 00 00 00 00 00 00 C1 (a left
// tab to the next stop), with those bytes kept.
Element tab_code_element();

// One element per Unicode scalar of UTF-8 text: a line feed becomes a hard
// return, a TAB as `tab` says, everything else a Char (invalid sequences
// become U+FFFD).
std::vector<Element> text_to_elements(std::string_view text, TextTab tab = TextTab::Character);

// Inserts the text's elements; sets `modified` only when the text is not
// empty (a run cut at the index is dissolved either way).
void insert_text(Document& document, std::size_t index, std::string_view text, TextTab tab = TextTab::Character);

void insert_element(Document& document, std::size_t index, ElementKind kind);

// Inserts an equation built from its source; gives the index used.
std::size_t insert_equation_element(Document& document, std::size_t index, std::string_view source);

void insert_subdocument(Document& document, std::size_t index, Subdocument subdocument);

// Inserts the WP character (set, number): a Char when it maps to Unicode,
// else an UnmappedChar. Its kept bytes are the extended-character code
// C0 number set C0, so that the encoder writes exactly that code.
void insert_wp_character(Document& document, std::size_t index, std::uint8_t set, std::uint8_t number);

// Removes and gives the element at the index; nothing past the end. An
// element taken from a run comes back without its id and bytes.
std::optional<Element> remove_element(Document& document, std::size_t index);

// Dissolves the run that an insertion at the index would split, without
// inserting anything or touching `modified`.
void detach_run_at(ElementStore& elements, std::size_t index);

// Every element whose run id is `run_group` loses its id and kept bytes.
void dissolve_run(ElementStore& elements, std::uint32_t run_group);

// The letters among the Char elements at the given indexes, in order: ASCII
// letters and scalars from U+00AA on that Unicode calls alphabetic. Indexes
// past the end and other elements are skipped.
std::u32string collect_alphabetic_chars(const ElementStore& elements, std::span<const std::size_t> indexes);

}  // namespace vt
