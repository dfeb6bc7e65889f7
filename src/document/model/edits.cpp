/*
 * Edits a document's element list: inserts text and single elements, removes elements and
 * dissolves runs. Insertions first call `detach_run_at`, so a run that the new content would split
 * is dissolved while its members are still neighbours. An insert position past the end means the
 * end, whereas removing there does nothing. The document-level edits set the modified flag when
 * they change the list; the two run helpers work on a bare store and leave the flag to their
 * caller.
 */
#include "document/model/edits.hpp"

#include <unicode/uchar.h>

#include <algorithm>

#include "base/ascii.hpp"
#include "base/utf8.hpp"
#include "document/formatting/format_decode.hpp"
#include "document/wp5/unicode/wp_charset.hpp"

namespace vt {
namespace {

std::size_t clamp_index(const ElementStore& elements, std::size_t index) { return std::min(index, elements.size()); }

void insert_one(Document& document, std::size_t index, Element element) {
    // Must come before the insertion: afterwards the two halves of a split run no longer meet at
    // `index`, and the check would miss them.
    detach_run_at(document.elements, index);
    document.elements.insert(clamp_index(document.elements, index), std::move(element));
    document.modified = true;
}

// The element of one scalar of inserted text.
Element scalar_element(char32_t scalar, TextTab tab) {
    if (scalar == U'\n') return Element(break_kind(BreakKind::HardReturn));
    if (scalar == U'\t' && tab == TextTab::TabCode) return tab_code_element();
    return Element(char_kind(scalar));
}

}  // namespace

// The optional is dereferenced without a test, so these fixed bytes must remain a code that the
// decoder accepts without any fonts. They are also kept as the element's source bytes.
Element tab_code_element() {
    static const Bytes kTabCode = {0xC1, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC1};
    auto code = decode_format_bytes({}, ByteView(kTabCode));
    return Element(format_kind_of(std::move(*code)), SourceBytes(ByteView(kTabCode)));
}

std::vector<Element> text_to_elements(std::string_view text, TextTab tab) {
    const std::string valid = is_valid_utf8(text) ? std::string(text) : utf8_lossy(text);
    std::vector<Element> out;
    // The byte count is an upper bound, since a scalar takes at least one byte: "é" takes two
    // bytes but gives one element.
    out.reserve(valid.size());
    std::size_t at = 0;
    while (at < valid.size()) {
        const auto decoded = decode_utf8_at(valid, at);
        if (!decoded) break;  // cannot happen for valid text
        at += decoded->length;
        out.push_back(scalar_element(decoded->scalar, tab));
    }
    return out;
}

namespace {

// Texts from this size on are inserted as plain stretches (a paste).
constexpr std::size_t kPlainInsertFrom = 4096;

// The elements text_to_elements gives, as a store: runs of ASCII but tabs
// and carriage returns are stretches of one shared copy of the text, as
// imported text is kept; any other character is an element of its own.
ElementStore text_to_store(std::string_view text, TextTab tab) {
    const std::string valid = is_valid_utf8(text) ? std::string(text) : utf8_lossy(text);
    // Holds the same bytes as `valid`, so `at` and `end` index both. The stretches must view this
    // shared copy, because `valid` is gone when the function returns.
    const auto bytes = std::make_shared<const Bytes>(valid.begin(), valid.end());
    const auto plain = [](char c) { return is_plain_text_byte(static_cast<std::uint8_t>(c)); };
    ElementStore store;
    std::size_t at = 0;
    while (at < valid.size()) {
        std::size_t end = at;
        while (end < valid.size() && plain(valid[end])) ++end;
        if (end > at) {
            // For "ab\tcd" this appends a stretch at 0 of length 2, the tab becomes an element of
            // its own, and a second stretch starts at 3.
            store.append_plain(bytes, ByteView(bytes->data() + at, end - at), kBuiltTextOrigin);
            at = end;
            continue;
        }
        const auto decoded = decode_utf8_at(valid, at);
        if (!decoded) break;  // cannot happen for valid text
        at += decoded->length;
        store.push_back(scalar_element(decoded->scalar, tab));
    }
    return store;
}

}  // namespace

void insert_text(Document& document, std::size_t index, std::string_view text, TextTab tab) {
    detach_run_at(document.elements, index);
    // The size is in bytes, not characters: 2048 two-byte letters already take this path.
    if (text.size() >= kPlainInsertFrom) {
        const ElementStore inserted = text_to_store(text, tab);
        if (inserted.size() == 0) return;
        document.elements.insert(clamp_index(document.elements, index), inserted);
        document.modified = true;
        return;
    }
    std::vector<Element> inserted = text_to_elements(text, tab);
    if (inserted.empty()) return;
    document.elements.insert(clamp_index(document.elements, index), std::move(inserted));
    document.modified = true;
}

void insert_element(Document& document, std::size_t index, ElementKind kind) {
    insert_one(document, index, Element(std::move(kind)));
}

std::size_t insert_equation_element(Document& document, std::size_t index, std::string_view source) {
    // Gives the caller the place where the equation really lands: index 9 in a list of 4 elements
    // gives 4.
    const std::size_t at = clamp_index(document.elements, index);
    insert_one(document, index, Element(equation_kind(std::string(source))));
    return at;
}

void insert_subdocument(Document& document, std::size_t index, Subdocument subdocument) {
    insert_one(document, index, Element(subdocument_kind(std::move(subdocument))));
}

void insert_wp_character(Document& document, std::size_t index, std::uint8_t set, std::uint8_t number) {
    // A pair without a Unicode counterpart stays an element that holds its set and number, so the
    // character is not lost.
    ElementKind kind = element_kind::UnmappedChar{set, number};
    if (const auto scalar = wp_char_to_unicode(set, number)) kind = char_kind(*scalar);
    // The number stands before the set here, the reverse of the parameters: set 4, number 11 is
    // kept as C0 0B 04 C0.
    insert_one(document, index, Element(std::move(kind), SourceBytes{0xC0, number, set, 0xC0}));
}

std::optional<Element> remove_element(Document& document, std::size_t index) {
    auto& elements = document.elements;
    if (index >= elements.size()) return std::nullopt;
    // The whole run is dissolved before the element is taken, so the members left behind are not
    // tied to a record that has lost one of them.
    if (const auto group = elements[index].run_group) elements.dissolve_run(*group);
    Element removed = elements.take(index);
    document.modified = true;
    return removed;
}

void dissolve_run(ElementStore& elements, std::uint32_t run_group) { elements.dissolve_run(run_group); }

void detach_run_at(ElementStore& elements, std::size_t index) {
    // At either end of the list there is no neighbour on one side, so no run can be cut there.
    if (index >= elements.size() || index == 0) return;
    const auto& before = elements[index - 1].run_group;
    const auto& after = elements[index].run_group;
    // Run ids 7 and 7 on either side mean the position cuts run 7; ids 7 and 8, or 7 and none,
    // only touch and stay intact.
    if (before && after && *before == *after) elements.dissolve_run(*before);
}

// Letters come out in the order of `indexes`, and a repeated index repeats its letter. Indexes out
// of range and elements other than `Char` are skipped.
std::u32string collect_alphabetic_chars(const ElementStore& elements, std::span<const std::size_t> indexes) {
    std::u32string out;
    for (const std::size_t index : indexes) {
        if (index >= elements.size()) continue;
        const auto* c = std::get_if<element_kind::Char>(&elements[index].kind);
        if (!c) continue;
        const char32_t s = c->scalar;
        const bool ascii_letter = is_ascii_letter(s);
        // The lower bound skips the lookup for values below the first alphabetic scalar beyond
        // ASCII; the upper one keeps the cast to a signed type within Unicode.
        const bool unicode_letter = s >= 0xAA && s <= 0x10FFFF && u_isUAlphabetic(static_cast<UChar32>(s));
        if (ascii_letter || unicode_letter) out.push_back(s);
    }
    return out;
}

}  // namespace vt
