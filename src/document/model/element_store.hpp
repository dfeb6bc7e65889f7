// The element list of a document, indexed like a list and sized for long
// documents.
//
// Elements live in pieces held by leaves of a two-level tree. A piece is
// either one stored `Element` or a plain stretch: bytes of a decoded file,
// shared and immutable, each of which stands for the element that decoding
// makes of that byte alone (a printable character, a break, a hard space or
// hyphen) with that byte as its kept bytes; or bytes of built text, each a
// printable ASCII character, a line feed's hard return or a carriage
// return's soft return without kept bytes. Such an element is what
// `plain_element` gives for the byte, so a plain stretch holds no element of
// its own and no copy of its bytes. Elements appended one by one with short
// built text between them go into stretches the store codes itself, a byte
// an element (kCodedOrigin, kPaletteOrigin).
//
// Leaves are shared between copies until one of them is edited (copy on
// write), so copying a store costs one pointer per leaf. Finding an index
// costs a walk down a Fenwick tree of the leaves' sizes and a short scan
// inside one leaf; reading neighbouring indexes in order takes neither.
// Inserting or removing elements touches one or two leaves: no tail moves.
//
// Every edit gives the store a new `revision`. While tracking is on, the
// store also keeps the stretch that its edits replaced since tracking
// started, from which the undo history builds its change without comparing
// whole lists.
#pragma once

#include <algorithm>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

#include "base/bytes.hpp"
#include "document/model/element.hpp"

namespace vt {

namespace store_detail {
// The plain elements of WP 5.x bytes (0..255), then of WP 6.0 bytes
// (256..511), then of built text (512..767), then of the store's own coded
// bytes (768..1023).
const Element* make_plain_elements();
// The origin of a stretch the store codes itself, never shown as plain: a
// byte below 0x80 is what it is in built text, 0x80 + n the attribute of
// WP number n (below 16) switched on, 0x90 + n switched off, and 0xA0..0xFF the
// character of that number; none keeps bytes. Short runs of small elements
// appended one by one (attributes around a word) cost a byte each this way
// instead of a piece each. Visits show them as the stored elements they
// stand for.
inline constexpr std::uint8_t kCodedOrigin = 3;
// The origin of a stretch the store codes itself with a palette: a byte
// below 0x80 is what it is in built text, 0x80 + n the n-th element of the
// palette. Elements appended one by one that no coded byte stands for (an
// equation, a tab code, a table cell's code) cost a byte each this way
// rather than a piece each, and one element of the palette for all those
// equal to it. Visits show them as the stored elements they stand for.
inline constexpr std::uint8_t kPaletteOrigin = 4;
inline constexpr std::size_t kPaletteElements = 0x80;
// The elements of palette stretches and the bytes that stand for them.
// Only the store writing it adds to it, past what stretches already use:
// once written, an element or a byte never moves or changes, so copies of
// the store read their stretches while it writes.
struct Palette {
    Bytes codes;
    std::vector<Element> elements;
};
// A plain stretch: bytes of a shared source, read from a file of this
// element origin; a palette stretch also points to its palette.
struct PlainSpan {
    const std::uint8_t* data;
    std::size_t length;
    std::uint8_t origin = 0;
    const Palette* palette = nullptr;
};
}  // namespace store_detail

// The origin of a plain stretch that was built rather than read: its bytes
// are ASCII characters, line feeds (hard returns) and carriage returns
// (soft returns, the line ends inside a paragraph of imported Markdown)
// that keep no bytes (as imported text does), so a copy of them is no
// longer the file's own, and tabs (the tab code the Tab key inserts, with
// its kept bytes). The two breaks and the printable characters are the
// bytes WP 5.x gives them (`is_wp5_byte_of_built_text`); a writer encodes
// the tab and the other control characters as it encodes those elements
// anywhere. A carriage return in text is a character: text is stored as
// built stretches only up to it (`is_plain_text_byte`).
inline constexpr std::uint8_t kBuiltTextOrigin = 2;
inline constexpr std::uint8_t kBuiltSoftReturn = 0x0D;

// Whether a byte alone decodes to an element that `plain_element` gives.
// `origin` is the element origin of the file the byte was read from: 0 for
// WP 5.x, 1 for WP 6.0, or kBuiltTextOrigin. Of a WP 6.0 file only the
// printable ASCII bytes 0x21..0x7E are plain (0x20 is ß there): they mean
// the same character in both formats, so a writer that copies a plain
// stretch's bytes is right for either; built text adds the line feed and
// the carriage return, a hard and a soft return as in WP 5.x, the tab
// code and the other control characters.
bool is_plain_byte(std::uint8_t byte, std::uint8_t origin = 0);
// Whether a byte of UTF-8 text goes into a built stretch as the character
// it is: ASCII but the tab (there the tab code) and the carriage return
// (there the soft return).
constexpr bool is_plain_text_byte(std::uint8_t byte) { return byte < 0x80 && byte != '\t' && byte != '\r'; }
// Whether a plain byte of built text is the byte WP 5.x writes for it.
constexpr bool is_wp5_byte_of_built_text(std::uint8_t byte) {
    return (byte >= 0x20 && byte <= 0x7E) || byte == '\n' || byte == kBuiltSoftReturn;
}
// The element a plain byte decodes to, keeping that byte and carrying
// `origin`; for other bytes a Char of the byte value without kept bytes
// (never stored).
inline const Element& plain_element(std::uint8_t byte, std::uint8_t origin = 0) {
    static const Element* const table = store_detail::make_plain_elements();
    return table[std::size_t{origin <= store_detail::kCodedOrigin ? origin : 0u} * 256u + byte];
}

namespace store_detail {
// The element that byte `i` of a stretch stands for.
inline const Element& span_element(const PlainSpan& span, std::size_t i) {
    const std::uint8_t byte = span.data[i];
    if (span.origin != kPaletteOrigin) return plain_element(byte, span.origin);
    if (byte < 0x80) return plain_element(byte, kCodedOrigin);
    return span.palette->elements[byte - 0x80u];
}
}  // namespace store_detail

// The bytes that plain stretches point into: shared, never changed.
using PlainSource = std::shared_ptr<const Bytes>;

struct TrackedEdit;

class ElementStore {
  public:
    class const_iterator;
    using value_type = Element;
    using size_type = std::size_t;
    using iterator = const_iterator;

    ElementStore();
    ElementStore(std::vector<Element> elements);
    ElementStore(std::initializer_list<Element> elements);
    // A copy shares the leaves and the revision; it is not tracking.
    ElementStore(const ElementStore& other);
    ElementStore(ElementStore&& other) noexcept;
    ElementStore& operator=(const ElementStore& other);
    ElementStore& operator=(ElementStore&& other) noexcept;
    ElementStore& operator=(std::vector<Element> elements);
    ~ElementStore();

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    // The element at an index below size(); the reference stays valid until
    // the next edit of the store.
    const Element& operator[](std::size_t index) const;
    const Element& front() const { return (*this)[0]; }
    const Element& back() const { return (*this)[size_ - 1]; }
    const_iterator begin() const;
    const_iterator end() const;
    std::reverse_iterator<const_iterator> rbegin() const;
    std::reverse_iterator<const_iterator> rend() const;

    // Edits. Indexes past the end are clamped to the end.
    void insert(std::size_t index, Element element);
    void insert(std::size_t index, std::vector<Element> elements);
    void insert(std::size_t index, std::span<const Element> elements);
    // Inserts the elements of another store, sharing its plain stretches.
    void insert(std::size_t index, const ElementStore& elements);
    void push_back(Element element);
    template <class... Args>
    void emplace_back(Args&&... args) {
        push_back(Element(std::forward<Args>(args)...));
    }
    // Appends a plain stretch: every byte must be plain for `origin` and lie
    // inside `*source`, which the store keeps alive.
    void append_plain(const PlainSource& source, ByteView bytes, std::uint8_t origin = 0);
    // Removes [from, to), clamped.
    void erase(std::size_t from, std::size_t to);
    // Removes and gives the element at an index below size().
    Element take(std::size_t index);
    // Replaces [at, at + count), clamped, by copies of `with`.
    void replace(std::size_t at, std::size_t count, std::span<const Element> with);
    // The same with the elements of another store, sharing its plain
    // stretches.
    void replace(std::size_t at, std::size_t count, const ElementStore& with);
    // The element at an index below size(), to change in place: the
    // reference stays valid until the next call on the store. Counts as an
    // edit even when nothing is changed through it.
    Element& modify(std::size_t index);
    void clear();

    // Copies of the elements [from, to), clamped.
    std::vector<Element> copy_range(std::size_t from, std::size_t to) const;
    // The elements [from, to), clamped, as a store sharing the plain
    // stretches.
    ElementStore slice(std::size_t from, std::size_t to) const;
    std::vector<Element> to_vector() const;

    // Runs: every element whose run id is `run_group` loses its id and kept
    // bytes. Only leaves holding run members are looked at.
    void dissolve_run(std::uint32_t run_group);
    // The largest run id present, if any.
    std::optional<std::uint32_t> largest_run_group() const;

    // Calls f(index, plain, element) for each piece from the one holding
    // `from` on (the first cut to start at `from`): `plain` holds the bytes
    // of a plain stretch (and `element` is null), or `element` points to a
    // stored element. Stops when f gives false; gives whether it ran through.
    template <class F>
    bool for_each_piece(std::size_t from, F&& f) const {
        return visit_pieces(
            from,
            [](void* context, std::size_t index, ByteView plain, std::uint8_t, const Element* element) {
                return (*static_cast<std::remove_reference_t<F>*>(context))(index, plain, element);
            },
            static_cast<void*>(&f));
    }
    // The same, with the element origin of each plain stretch:
    // f(index, plain, origin, element).
    template <class F>
    bool for_each_piece_with_origin(std::size_t from, F&& f) const {
        return visit_pieces(
            from,
            [](void* context, std::size_t index, ByteView plain, std::uint8_t origin, const Element* element) {
                return (*static_cast<std::remove_reference_t<F>*>(context))(index, plain, origin, element);
            },
            static_cast<void*>(&f));
    }
    // The same, visiting only stored elements (plain stretches skipped).
    template <class F>
    bool for_each_stored(F&& f) const {
        return for_each_piece(0, [&](std::size_t index, ByteView, const Element* element) {
            return element == nullptr || f(index, *element);
        });
    }

    // A number that changes with every edit (unique across the process), and
    // is shared by copies until one of them is edited.
    std::uint64_t revision() const noexcept { return revision_; }

    // Starts (or restarts) recording what edits replace.
    void start_tracking();
    bool tracking() const noexcept { return tracking_ != nullptr; }
    // Stops tracking; gives what the edits since the start replaced, or
    // nothing when no edit was made.
    std::optional<TrackedEdit> take_tracked();

    // Heap bytes held by the leaves and stored elements, those of palettes
    // included (the plain sources and elements' own payloads not counted).
    std::size_t held_bytes() const;
    // Pieces and leaves, for tests and measurements.
    std::size_t piece_count() const;
    std::size_t leaf_count() const noexcept { return leaves_.size(); }

    friend bool operator==(const ElementStore& a, const ElementStore& b);
    friend bool operator==(const ElementStore& a, const std::vector<Element>& b);

  private:
    struct Leaf;
    struct Piece;
    struct Tracking;
    struct Place {
        std::size_t leaf;
        std::size_t leaf_start;
        std::size_t piece;
        std::size_t piece_start;
    };
    friend class const_iterator;

    // The visit gets the origin of a plain stretch with its bytes.
    using PieceVisit = bool (*)(void*, std::size_t, ByteView, std::uint8_t, const Element*);
    bool visit_pieces(std::size_t from, PieceVisit visit, void* context) const;
    Place place_of(std::size_t index) const;
    const Element& at_place(const Place& place, std::size_t index) const;
    std::size_t piece_length(const Place& place) const;
    void note_replace(std::size_t from, std::size_t to, std::size_t count);
    void splice(std::size_t at, std::size_t count, std::vector<Piece> with, bool note = true);
    Leaf& unique_leaf(std::size_t leaf);
    void append_leaf(std::shared_ptr<Leaf> leaf);
    void append_piece(Piece piece);
    // Appends coded bytes to the last piece when it is a coded stretch
    // ending where the store's code block ends, else as a new coded stretch
    // that takes in a short stretch of built text before it. Gives false
    // when nothing was appended (while tracking).
    bool append_coded(ByteView bytes);
    // Appends an element to the last piece when it is a palette stretch
    // ending where the store's palette ends, else as a new palette stretch
    // that takes in a short stretch of built text before it. Gives false
    // when nothing was appended (while tracking, or for a run member).
    bool append_paletted(const Element& element);
    // Appends built text to the last piece when it is a palette stretch
    // that may grow by it; gives whether it did.
    bool continue_palette(ByteView bytes);
    // The last piece when it is a stretch this store may lengthen in place.
    store_detail::PlainSpan* open_span();
    // The last piece, a stretch, has grown by `count` elements.
    void grew_last(std::size_t count);
    void rebuild_tree();
    void add_to_tree(std::size_t leaf, std::ptrdiff_t delta);
    void add_source(const PlainSource& source);
    void edited();

    std::vector<std::shared_ptr<Leaf>> leaves_;
    std::vector<std::size_t> tree_;  // Fenwick tree over the leaves' sizes
    std::size_t size_ = 0;
    std::vector<PlainSource> sources_;
    // Where this store writes its coded bytes, past those its stretches
    // already hold; never shared with a copy, which starts its own.
    std::shared_ptr<Bytes> code_block_;
    // Where this store adds palette elements; never shared with a copy
    // either. Palettes are kept alive among the sources, by their codes.
    std::shared_ptr<store_detail::Palette> palette_;
    std::uint64_t revision_;
    std::unique_ptr<Tracking> tracking_;
};

// What edits replaced while tracking was on: at `position`, the elements
// `removed` (as they were when tracking started, sharing their plain
// stretches) gave way to the `inserted_count` elements that now stand there.
struct TrackedEdit {
    std::size_t position = 0;
    ElementStore removed;
    std::size_t inserted_count = 0;
    // The store's revision when tracking started.
    std::uint64_t revision_before = 0;
};

// Reads the elements in order; stays valid until the store is edited.
class ElementStore::const_iterator {
  public:
    using iterator_category = std::random_access_iterator_tag;
    using iterator_concept = std::random_access_iterator_tag;
    using value_type = Element;
    using difference_type = std::ptrdiff_t;
    using pointer = const Element*;
    using reference = const Element&;

    const_iterator() = default;
    reference operator*() const { return store_->at_place(place_, index_); }
    pointer operator->() const { return &**this; }
    reference operator[](difference_type n) const { return *(*this + n); }
    const_iterator& operator++() {
        ++index_;
        if (index_ < place_.piece_start + store_->piece_length(place_)) return *this;
        step_piece();
        return *this;
    }
    const_iterator operator++(int) {
        const_iterator old = *this;
        ++*this;
        return old;
    }
    const_iterator& operator--() { return *this -= 1; }
    const_iterator operator--(int) {
        const_iterator old = *this;
        --*this;
        return old;
    }
    const_iterator& operator+=(difference_type n);
    const_iterator& operator-=(difference_type n) { return *this += -n; }
    friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
    friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
    friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
    friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
        return static_cast<difference_type>(a.index_) - static_cast<difference_type>(b.index_);
    }
    friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.index_ == b.index_; }
    friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.index_ <=> b.index_; }
    std::size_t index() const noexcept { return index_; }

  private:
    friend class ElementStore;
    const_iterator(const ElementStore* store, std::size_t index);
    void settle();
    void step_piece();

    const ElementStore* store_ = nullptr;
    std::size_t index_ = 0;
    Place place_{};
};

static_assert(std::random_access_iterator<ElementStore::const_iterator>);

struct ElementStore::Piece {
    std::variant<store_detail::PlainSpan, Element> value;

    std::size_t length() const {
        const auto* span = std::get_if<store_detail::PlainSpan>(&value);
        return span ? span->length : 1;
    }
    const Element* element() const { return std::get_if<Element>(&value); }
    bool run_member() const {
        const Element* e = element();
        return e && e->run_group.has_value();
    }
};

struct ElementStore::Leaf {
    std::vector<Piece> pieces;
    std::size_t count = 0;
    // The stored elements with a run id: how many, and the smallest and
    // largest id among them. Once `modify` has handed out an element of the
    // leaf they are unsure (ids may have been set or cleared through it)
    // until the leaf is counted again.
    std::size_t run_members = 0;
    std::uint32_t run_min = 0;
    std::uint32_t run_max = 0;
    bool runs_unsure = false;

    bool may_hold_runs() const { return run_members > 0 || runs_unsure; }
    bool may_hold_run(std::uint32_t id) const {
        return runs_unsure || (run_members > 0 && id >= run_min && id <= run_max);
    }
    void add(const Piece& piece) {
        count += piece.length();
        if (!piece.run_member()) return;
        const std::uint32_t id = *piece.element()->run_group;
        run_min = run_members == 0 ? id : std::min(run_min, id);
        run_max = run_members == 0 ? id : std::max(run_max, id);
        ++run_members;
    }
    void recount() {
        count = 0;
        run_members = 0;
        runs_unsure = false;
        for (const Piece& piece : pieces) add(piece);
    }
};

inline const Element& ElementStore::at_place(const Place& place, std::size_t index) const {
    const Piece& piece = leaves_[place.leaf]->pieces[place.piece];
    if (const auto* span = std::get_if<store_detail::PlainSpan>(&piece.value)) {
        return store_detail::span_element(*span, index - place.piece_start);
    }
    return *std::get_if<Element>(&piece.value);
}

inline std::size_t ElementStore::piece_length(const Place& place) const {
    return leaves_[place.leaf]->pieces[place.piece].length();
}

inline std::reverse_iterator<ElementStore::const_iterator> ElementStore::rbegin() const {
    return std::reverse_iterator<const_iterator>(end());
}
inline std::reverse_iterator<ElementStore::const_iterator> ElementStore::rend() const {
    return std::reverse_iterator<const_iterator>(begin());
}

}  // namespace vt
