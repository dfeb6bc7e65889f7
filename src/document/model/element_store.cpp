/*
 * Keeps a list of document elements as shared leaves of pieces, a piece being either one element
 * or a stretch of bytes that stand for elements through a table or a palette. A Fenwick tree over
 * the leaves' sizes turns an index into a leaf, and a walk inside that leaf finds the piece.
 * Copies share leaves and byte buffers, and a shared leaf is copied before it is changed. Edits
 * inside the list go through `splice`, while appending lengthens the last stretch in place where
 * it can. A changed list takes a new revision, on which the per-thread place cache relies. While
 * tracking is on, `note_replace` has to read the old elements before an edit changes them.
 */
#include "document/model/element_store.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <optional>
#include <variant>

#include "document/model/document.hpp"
#include "document/model/edits.hpp"
#include "document/model/text_attribute.hpp"

namespace vt {

namespace {

// A leaf splits once it holds more pieces than this; leaves are built and
// split to hold kFillPieces, leaving room for edits.
constexpr std::size_t kMaxPieces = 64;
// A leaf that reaches 65 pieces is split into one of 48 and one of 17; one with 64 is left as it
// is.
constexpr std::size_t kFillPieces = 48;

// Revisions are unique in the process: each thread takes blocks of numbers
// from one counter, so that an edit costs no atomic operation.
std::uint64_t next_revision() {
    // The counter starts at 1, so the first block begins at 1048576 and the revision 0 of an empty
    // `PlaceCache` belongs to no list. Relaxed order is enough, as the numbers only have to differ
    // and order no other memory.
    static std::atomic<std::uint64_t> blocks{1};
    constexpr std::uint64_t kBlock = std::uint64_t{1} << 20;
    thread_local std::uint64_t next = 0;
    thread_local std::uint64_t end = 0;
    // Both start at 0, so a thread's first call takes a block too.
    if (next == end) {
        next = blocks.fetch_add(1, std::memory_order_relaxed) * kBlock;
        end = next + kBlock;
    }
    return next++;
}

// The Fenwick tree over the leaves' sizes and the sizes themselves turn
// into each other in place, so that reshaping the list reads the sizes of
// the leaves it does not touch from the tree rather than from the leaves.
void tree_to_counts(std::vector<std::size_t>& tree) {
    // Walks down from the last node, so that a node is taken off its parent while it still holds
    // its full sum. The tree {3, 4, 4, 10} turns back into the counts {3, 1, 4, 2}.
    const std::size_t n = tree.size();
    for (std::size_t i = n; i-- > 0;) {
        const std::size_t parent = i | (i + 1);
        if (parent < n) tree[parent] -= tree[i];
    }
}

// Walks up, so that a node has received its children before it is added to its own parent. The
// counts {3, 1, 4, 2} become {3, 4, 4, 10}: node 1 covers leaves 0 and 1, and node 3 covers leaves
// 0 to 3.
void counts_to_tree(std::vector<std::size_t>& tree) {
    const std::size_t n = tree.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t parent = i | (i + 1);
        if (parent < n) tree[parent] += tree[i];
    }
}

// `elements` is indexed by the byte itself, so it needs an entry for bytes that are not plain too;
// `plain` tells the two apart.
struct PlainTable {
    std::vector<Element> elements;
    std::array<bool, 256> plain{};
};

const PlainTable& plain_table() {
    static const PlainTable table = [] {
        PlainTable t;
        t.elements.reserve(256);
        for (unsigned b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            const SourceBytes kept{byte};
            bool plain = true;
            if (b >= 0x20 && b <= 0x7E) {
                t.elements.emplace_back(char_kind(byte), kept);
            } else if (const auto kind = break_kind_of_byte(b)) {
                t.elements.emplace_back(break_kind(*kind), kept);
            } else if (b == 0xA0) {
                t.elements.emplace_back(element_kind::HardSpace{}, kept);
            } else if (b >= 0xA9 && b <= 0xAB) {
                t.elements.emplace_back(element_kind::HardHyphen{}, kept);
            } else if (b >= 0xAC && b <= 0xAE) {
                t.elements.emplace_back(element_kind::SoftHyphen{}, kept);
            } else {
                // A filler that keeps the later entries at their byte's index. It has no kept
                // bytes, and `is_plain_byte` refuses its byte for origin 0.
                t.elements.emplace_back(char_kind(byte));
                plain = false;
            }
            t.plain[b] = plain;
        }
        return t;
    }();
    return table;
}

// The plain elements of WP 5.x bytes, then those of WP 6.0 bytes (printable
// ASCII but the space, with origin 1: WP 6.0 writes a space as 0x80 and
// 0x20 is a letter of its own), then those of built text (ASCII
// characters, the line feed's hard return and the carriage return's soft
// return, without kept bytes, and the tab code).
const std::vector<Element>& plain_elements() {
    // Four blocks of 256 entries follow one another: from 0 for WP 5.x bytes, from 256 for WP 6.0
    // bytes, from 512 for built text and from 768 for coded bytes. Every branch below adds exactly
    // one entry per byte, since a missing or extra one would shift what follows.
    static const std::vector<Element> elements = [] {
        std::vector<Element> all = plain_table().elements;
        all.reserve(1024);
        for (unsigned b = 0; b < 256; ++b) {
            const auto byte = static_cast<std::uint8_t>(b);
            if (b >= 0x21 && b <= 0x7E) {
                all.emplace_back(char_kind(byte), SourceBytes{byte});
            } else {
                all.emplace_back(char_kind(byte));
            }
            all.back().origin = 1;
        }
        for (unsigned b = 0; b < 256; ++b) {
            if (b == '\n') {
                all.emplace_back(break_kind(BreakKind::HardReturn));
            } else if (b == kBuiltSoftReturn) {
                all.emplace_back(break_kind(BreakKind::SoftReturn));
            } else if (b == '\t') {
                all.push_back(tab_code_element());
            } else {
                all.emplace_back(char_kind(static_cast<std::uint8_t>(b)));
            }
        }
        for (unsigned b = 0; b < 256; ++b) {
            if (b < 0x80) {
                // Coded bytes below 0x80 mean the same as built text, so that short text can be
                // copied into a coded stretch byte for byte.
                all.push_back(all[512 + b]);
            } else if (b < 0xA0) {
                // The low four bits are the WP attribute number, and 0x80 to 0x8F switch on while
                // 0x90 to 0x9F switch off. So 0x8C is attribute 12 on, and 0x9C is the same
                // attribute off.
                const auto wp = static_cast<std::uint8_t>(b & 0x0F);
                all.emplace_back(element_kind::Attribute{b < 0x90, text_attribute_of_wp(wp), wp});
            } else {
                // From 0xA0 on the byte is the scalar itself, so 0xE9 stands for U+00E9. The
                // scalars U+0080 to U+009F have no coded byte, as the attributes take their place.
                all.emplace_back(char_kind(static_cast<std::uint8_t>(b)));
            }
        }
        return all;
    }();
    return elements;
}

// Coded stretches: built text this short before a coded element joins its
// stretch (a word between attributes), and code blocks grow from the first
// size to the last.
constexpr std::size_t kJoinedTextBytes = 16;
constexpr std::size_t kFirstCodeBlock = std::size_t{1} << 12;
constexpr std::size_t kLastCodeBlock = std::size_t{1} << 20;

// Palette stretches: an element is looked for among this many added last
// before it is added again; a palette's codes grow from the first size to
// the last while they fill before its elements do, and its room for
// elements from the first size to kPaletteElements while that fills first.
constexpr std::size_t kPaletteLookBack = 32;
constexpr std::size_t kFirstPaletteCodes = std::size_t{1} << 10;
constexpr std::size_t kLastPaletteCodes = std::size_t{1} << 16;
constexpr std::size_t kFirstPaletteElements = 16;

// The palette element that a palette stretch of `palette` used last among
// its last bytes (built text after it included), if any.
std::optional<std::size_t> last_used_entry(const store_detail::PlainSpan* span, const store_detail::Palette* palette) {
    // Looks back over at most 17 bytes, the longest joined text and one code before it. Text bytes
    // lie below 0x80 and codes from 0x80 on, so a byte 0x83 gives entry 3.
    if (span == nullptr || span->origin != store_detail::kPaletteOrigin || span->palette != palette) return std::nullopt;
    for (std::size_t back = 1; back <= std::min(span->length, kJoinedTextBytes + 1); ++back) {
        const std::uint8_t byte = span->data[span->length - back];
        if (byte >= 0x80) return std::size_t{byte} - 0x80u;
    }
    return std::nullopt;
}

// The coded byte that stands for an element, if any.
std::optional<std::uint8_t> code_of(const Element& element) {
    // A coded byte has no room for a run id, an origin or kept bytes, so an element with any of
    // these has none.
    if (element.run_group || element.origin != 0 || element.source_bytes.has_value()) return std::nullopt;
    std::optional<std::uint32_t> code;
    if (const auto* c = std::get_if<element_kind::Char>(&element.kind)) {
        code = c->scalar;
    } else if (const auto* b = std::get_if<element_kind::Break>(&element.kind)) {
        if (b->kind == BreakKind::HardReturn) code = '\n';
        if (b->kind == BreakKind::SoftReturn) code = kBuiltSoftReturn;
    } else if (const auto* a = std::get_if<element_kind::Attribute>(&element.kind)) {
        // The largest values are 0x8F for on and 0x9F for off only while the WP number fits four
        // bits; `kWpAttributeCount` bounds it, and the comparison below catches what would read
        // back differently.
        if (a->wp_attribute < kWpAttributeCount) code = (a->on ? 0x80u : 0x90u) + a->wp_attribute;
    }
    if (!code || *code > 0xFF) return std::nullopt;
    const auto byte = static_cast<std::uint8_t>(*code);
    // The byte counts only if it reads back as an equal element. A Char with scalar 0x0A is
    // refused here because that byte reads back as a hard return, and a Char U+0085 because 0x85
    // reads back as an attribute.
    if (plain_element(byte, store_detail::kCodedOrigin) != element) return std::nullopt;
    return byte;
}

}  // namespace

// Tells whether a byte of this origin stands for one element by itself. The space 0x20 is accepted
// for origin 0 but not for origin 1, and built text takes the whole of ASCII, control characters
// included.
bool is_plain_byte(std::uint8_t byte, std::uint8_t origin) {
    if (origin == 0) return plain_table().plain[byte];
    if (origin == 1) return byte >= 0x21 && byte <= 0x7E;
    if (origin == kBuiltTextOrigin) return byte < 0x80;
    return byte >= 0x20 && byte <= 0x7E;
}

// The pointer stays good for the whole run of the program, as the table is a static vector that is
// not changed once built.
const Element* store_detail::make_plain_elements() { return plain_elements().data(); }

// One window describes the edits since tracking began: `removed` holds the old elements that stood
// from `position` on, and `inserted` counts the elements that stand there now. Elements before and
// after the window are unchanged.
struct ElementStore::Tracking {
    std::uint64_t revision_before = 0;
    bool touched = false;
    std::size_t position = 0;
    ElementStore removed;
    std::size_t inserted = 0;
};

namespace {

// The last place found by operator[] on this thread, so that reading
// neighbouring indexes takes no search. Keyed by the store and its revision:
// a store's layout changes only with its revision.
struct PlaceCache {
    // A copy has the revision of its source, so the address is part of the key as well.
    const void* store = nullptr;
    std::uint64_t revision = 0;
    std::size_t leaf = 0, leaf_start = 0, piece = 0, piece_start = 0;
};
// One cache per thread lets several threads read the same list without writing to shared memory.
thread_local PlaceCache place_cache;

}  // namespace

// --- construction ---------------------------------------------------------

ElementStore::ElementStore() : revision_(next_revision()) {}

// Gives each element a piece of its own and packs nothing into stretches; the pieces go in by one
// splice, which cuts them into leaves.
ElementStore::ElementStore(std::vector<Element> elements) : ElementStore() {
    std::vector<Piece> pieces;
    pieces.reserve(elements.size());
    for (Element& e : elements) pieces.push_back(Piece{std::move(e)});
    splice(0, 0, std::move(pieces));
}

ElementStore::ElementStore(std::initializer_list<Element> elements) : ElementStore(std::vector<Element>(elements)) {}

// Shares the leaves and copies `sources_`, which keeps alive the buffers that stretches point
// into. The open code block and palette stay with `other`, so that only one list goes on writing
// at their ends, and tracking is not copied. The revision stays the same because the elements do.
ElementStore::ElementStore(const ElementStore& other)
    : leaves_(other.leaves_),
      tree_(other.tree_),
      size_(other.size_),
      sources_(other.sources_),
      revision_(other.revision_) {}

// Leaves `other` empty and usable. It takes a new revision so that a place cached for it earlier
// cannot match its now empty list.
ElementStore::ElementStore(ElementStore&& other) noexcept
    : leaves_(std::move(other.leaves_)),
      tree_(std::move(other.tree_)),
      size_(other.size_),
      sources_(std::move(other.sources_)),
      code_block_(std::move(other.code_block_)),
      palette_(std::move(other.palette_)),
      revision_(other.revision_),
      tracking_(std::move(other.tracking_)) {
    other.leaves_.clear();
    other.tree_.clear();
    other.size_ = 0;
    other.revision_ = next_revision();
}

// Ends any tracking on this list without reporting it. The block and palette being written are let
// go, so the next coded element starts new ones.
ElementStore& ElementStore::operator=(const ElementStore& other) {
    if (this != &other) {
        leaves_ = other.leaves_;
        tree_ = other.tree_;
        size_ = other.size_;
        sources_ = other.sources_;
        code_block_.reset();
        palette_.reset();
        revision_ = other.revision_;
        tracking_.reset();
    }
    return *this;
}

// The tracking of `other` replaces the one of this list, along with its open block and palette,
// which may still be written to because they change hands rather than being shared.
ElementStore& ElementStore::operator=(ElementStore&& other) noexcept {
    if (this != &other) {
        leaves_ = std::move(other.leaves_);
        tree_ = std::move(other.tree_);
        size_ = other.size_;
        sources_ = std::move(other.sources_);
        code_block_ = std::move(other.code_block_);
        palette_ = std::move(other.palette_);
        revision_ = other.revision_;
        tracking_ = std::move(other.tracking_);
        other.leaves_.clear();
        other.tree_.clear();
        other.size_ = 0;
        other.revision_ = next_revision();
    }
    return *this;
}

ElementStore& ElementStore::operator=(std::vector<Element> elements) {
    // The temporary has no tracking, so a tracking in progress on this list ends here.
    return *this = ElementStore(std::move(elements));
}

ElementStore::~ElementStore() = default;

// --- finding indexes --------------------------------------------------------

void ElementStore::add_to_tree(std::size_t leaf, std::ptrdiff_t delta) {
    // Counts nodes from 1 and climbs by adding the lowest set bit, `i & (~i + 1)`. With eight
    // leaves, a change in leaf 4 reaches nodes 5, 6 and 8. A negative delta works the same way, as
    // the sum is taken in signed numbers.
    for (std::size_t i = leaf + 1; i <= tree_.size(); i += i & (~i + 1)) {
        tree_[i - 1] = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(tree_[i - 1]) + delta);
    }
}

void ElementStore::append_leaf(std::shared_ptr<Leaf> leaf) {
    // The new Fenwick node covers the leaves (n - lowbit(n), n], 1-based.
    const std::size_t n = leaves_.size() + 1;
    // For the sixth leaf n is 6 and its lowest bit 2, so the node is the leaf's own count plus
    // node 5. The leaf's count must be right before the call, and `size_` is left to the caller.
    std::size_t node = leaf->count;
    const std::size_t low = n & (~n + 1);
    for (std::size_t i = n - 1; i > n - low; i -= i & (~i + 1)) node += tree_[i - 1];
    leaves_.push_back(std::move(leaf));
    tree_.push_back(node);
}

// Finds the leaf and piece that hold an index. From `size_` on it gives the place just after the
// last piece of the last leaf, which is where an appending splice inserts.
ElementStore::Place ElementStore::place_of(std::size_t index) const {
    if (index >= size_) {
        if (leaves_.empty()) return Place{0, 0, 0, 0};
        const Leaf& last = *leaves_.back();
        return Place{leaves_.size() - 1, size_ - last.count, last.pieces.size(), size_};
    }
    std::size_t pos = 0;
    std::size_t rest = index;
    // Goes down the tree by halving steps, passing over a group of leaves while its sum is not
    // above what is left of the index. With the counts {3, 1, 4, 2} and index 5, the step of 4
    // fails (10 > 5), the step of 2 passes 4 elements and leaves 1, and the step of 1 fails (4 >
    // 1): leaf 2, which starts at index 4.
    for (std::size_t step = std::bit_floor(tree_.size()); step != 0; step >>= 1) {
        if (pos + step <= tree_.size() && tree_[pos + step - 1] <= rest) {
            pos += step;
            rest -= tree_[pos - 1];
        }
    }
    const Leaf& leaf = *leaves_[pos];
    const std::size_t leaf_start = index - rest;
    std::size_t piece_start = leaf_start;
    std::size_t piece = 0;
    while (piece_start + leaf.pieces[piece].length() <= index) {
        piece_start += leaf.pieces[piece].length();
        ++piece;
    }
    return Place{pos, leaf_start, piece, piece_start};
}

// The index must be below the size, since the place found past the end names no piece. Reading on
// from the last place costs only the pieces in between, in either direction.
const Element& ElementStore::operator[](std::size_t index) const {
    PlaceCache& cache = place_cache;
    // The revision proves that the cached numbers still describe this list; after an edit the
    // search below starts afresh.
    if (cache.store == this && cache.revision == revision_ && cache.leaf < leaves_.size()) {
        const Leaf& leaf = *leaves_[cache.leaf];
        if (index >= cache.leaf_start && index < cache.leaf_start + leaf.count) {
            std::size_t piece = cache.piece;
            std::size_t start = cache.piece_start;
            while (index < start) {
                --piece;
                start -= leaf.pieces[piece].length();
            }
            while (index >= start + leaf.pieces[piece].length()) {
                start += leaf.pieces[piece].length();
                ++piece;
            }
            cache.piece = piece;
            cache.piece_start = start;
            return at_place(Place{cache.leaf, cache.leaf_start, piece, start}, index);
        }
    }
    const Place place = place_of(index);
    cache = PlaceCache{this, revision_, place.leaf, place.leaf_start, place.piece, place.piece_start};
    return at_place(place, index);
}

// --- iteration --------------------------------------------------------------

ElementStore::const_iterator::const_iterator(const ElementStore* store, std::size_t index)
    : store_(store), index_(index) {
    settle();
}

// The end is written as piece 0 of the leaf after the last one, unlike in `place_of`. This is the
// place `step_piece` reaches after the last piece, so an iterator that walked there agrees with
// `end()`.
void ElementStore::const_iterator::settle() {
    if (index_ >= store_->size_) {
        place_ = Place{store_->leaves_.size(), store_->size_, 0, store_->size_};
    } else {
        place_ = store_->place_of(index_);
    }
}

// Moves on to the next piece once `index_` already stands at that piece's first element, which is
// why `index_` serves as the new start of the piece, and of the leaf when the old one is used up.
void ElementStore::const_iterator::step_piece() {
    const Leaf& leaf = *store_->leaves_[place_.leaf];
    place_.piece_start = index_;
    if (++place_.piece < leaf.pieces.size()) return;
    place_.piece = 0;
    place_.leaf_start = index_;
    ++place_.leaf;
}

ElementStore::const_iterator& ElementStore::const_iterator::operator+=(difference_type n) {
    // Signed arithmetic lets n be negative; the new place is then searched through the tree, so a
    // long jump costs no walk over the pieces between.
    index_ = static_cast<std::size_t>(static_cast<difference_type>(index_) + n);
    settle();
    return *this;
}

ElementStore::const_iterator ElementStore::begin() const { return const_iterator(this, 0); }
ElementStore::const_iterator ElementStore::end() const { return const_iterator(this, size_); }

// Calls `visit` in index order from `from` on, either with a view of plain bytes and their origin
// or with a pointer to one element and an empty view. Gives false only when the visitor stopped
// the walk by returning false.
bool ElementStore::visit_pieces(std::size_t from, PieceVisit visit, void* context) const {
    if (from >= size_) return true;
    const Place place = place_of(from);
    std::size_t index = place.piece_start;
    std::size_t piece = place.piece;
    for (std::size_t l = place.leaf; l < leaves_.size(); ++l, piece = 0) {
        const Leaf& leaf = *leaves_[l];
        for (; piece < leaf.pieces.size(); ++piece) {
            const Piece& p = leaf.pieces[piece];
            if (const auto* span = std::get_if<store_detail::PlainSpan>(&p.value)) {
                // Only the first piece can begin before `from`: when it starts at 7 and `from` is
                // 10, its first 3 elements are skipped.
                const std::size_t skip = index < from ? from - index : 0;
                // These bytes mean something only through the coded table or a palette, so the
                // visitor gets the elements one at a time instead of the bytes.
                if (span->origin >= store_detail::kCodedOrigin) {
                    for (std::size_t i = skip; i < span->length; ++i) {
                        if (!visit(context, index + i, ByteView{}, 0, &store_detail::span_element(*span, i))) {
                            return false;
                        }
                    }
                    index += span->length;
                    continue;
                }
                if (!visit(context, index + skip, ByteView(span->data + skip, span->length - skip), span->origin,
                           nullptr)) {
                    return false;
                }
                index += span->length;
            } else {
                if (!visit(context, index, ByteView{}, 0, &std::get<Element>(p.value))) return false;
                ++index;
            }
        }
    }
    return true;
}

// --- edits ------------------------------------------------------------------

void ElementStore::edited() { revision_ = next_revision(); }

// Has to be called before a leaf is changed in place, as copies of the list may hold the same
// leaf. It can put a new leaf into the slot, so a reference taken earlier may then show the old
// leaf.
ElementStore::Leaf& ElementStore::unique_leaf(std::size_t leaf) {
    std::shared_ptr<Leaf>& slot = leaves_[leaf];
    if (slot.use_count() > 1) slot = std::make_shared<Leaf>(*slot);
    return *slot;
}

// Stretches hold bare pointers, so a buffer must stay listed here for as long as a piece of this
// list points into it. A buffer listed before is not added again.
void ElementStore::add_source(const PlainSource& source) {
    if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

// Records that [from, to) is about to be replaced by `count` elements. It must run before the
// edit, because it copies the old elements out of the list.
void ElementStore::note_replace(std::size_t from, std::size_t to, std::size_t count) {
    if (!tracking_) return;
    Tracking& t = *tracking_;
    if (!t.touched) {
        t.touched = true;
        t.position = from;
        t.removed = slice(from, to);
        t.inserted = count;
        return;
    }
    // Widen the window to cover [from, to): what lies outside it is still as
    // it was when tracking started.
    if (from < t.position) {
        // Suppose 2 elements at 10 became 3, and now [8, 14) is replaced by 1. The window first
        // grows to the left by 2, here, and then to the right by 1, which makes 5 old elements and
        // 6 present ones. Taking off the 6 replaced and adding 1 leaves 5 old elements replaced by
        // 1.
        t.removed.insert(0, slice(from, t.position));
        t.inserted += t.position - from;
        t.position = from;
    }
    const std::size_t end = t.position + t.inserted;
    if (to > end) {
        t.removed.insert(t.removed.size(), slice(end, to));
        t.inserted += to - end;
    }
    // The widened window contains [from, to) completely, so this subtraction cannot go below zero.
    t.inserted = t.inserted - (to - from) + count;
}

// Replaces `count` elements at `at` by the given pieces; insertion, removal and replacement all
// come here. Both numbers are clamped to the list. `note` is false for callers that have already
// told `note_replace` about the edit. Buffers that the new pieces point into are not added here;
// that is left to the caller.
void ElementStore::splice(std::size_t at, std::size_t count, std::vector<Piece> with, bool note) {
    at = std::min(at, size_);
    count = std::min(count, size_ - at);
    std::size_t added = 0;
    for (const Piece& piece : with) added += piece.length();
    // Nothing changes, so the revision stays and a tracking is not marked as touched.
    if (count == 0 && added == 0) return;
    if (note) note_replace(at, at + count, added);

    // Gives `place_of` a leaf to name; the pieces inserted below fill it.
    if (leaves_.empty()) append_leaf(std::make_shared<Leaf>());
    const Place place = place_of(at);
    const std::size_t first = place.leaf;

    // Appending to a full last leaf starts a new one: the way long lists
    // are built, without reshaping what is there.
    if (count == 0 && at == size_ && leaves_[first]->pieces.size() >= kFillPieces) {
        std::size_t i = 0;
        while (i < with.size()) {
            auto leaf = std::make_shared<Leaf>();
            const std::size_t n = std::min(kFillPieces, with.size() - i);
            leaf->pieces.reserve(kFillPieces);
            for (std::size_t j = 0; j < n; ++j) leaf->pieces.push_back(std::move(with[i + j]));
            leaf->recount();
            i += n;
            append_leaf(std::move(leaf));
        }
        size_ += added;
        edited();
        return;
    }

    // Make `at` a piece boundary in the first leaf.
    std::size_t piece = place.piece;
    {
        Leaf& leaf = unique_leaf(first);
        // An offset above 0 means a stretch, as a single element has length 1. A stretch of 10 cut
        // at offset 4 becomes stretches of 4 and 6 over the same bytes, with none copied. The tail
        // is made first, because the insertion below invalidates `span`.
        const std::size_t offset = at - place.piece_start;
        if (offset > 0) {
            store_detail::PlainSpan& span = std::get<store_detail::PlainSpan>(leaf.pieces[piece].value);
            const store_detail::PlainSpan tail{span.data + offset, span.length - offset, span.origin, span.palette};
            span.length = offset;
            leaf.pieces.insert(leaf.pieces.begin() + static_cast<std::ptrdiff_t>(piece) + 1, Piece{tail});
            ++piece;
        }
    }

    // Remove `count` elements from there on, leaf by leaf.
    std::size_t last = first;
    std::size_t remaining = count;
    // Pieces from p up to q go completely. To remove 5 elements from pieces of length 3 and 4, the
    // first piece is dropped and the second loses its first 2 by moving its start.
    for (std::size_t l = first, p = piece; remaining > 0; ++l, p = 0) {
        last = l;
        Leaf& leaf = unique_leaf(l);
        std::size_t q = p;
        while (q < leaf.pieces.size() && remaining > 0) {
            Piece& current = leaf.pieces[q];
            const std::size_t length = current.length();
            if (length <= remaining) {
                remaining -= length;
                ++q;
            } else {
                store_detail::PlainSpan& span = std::get<store_detail::PlainSpan>(current.value);
                span.data += remaining;
                span.length -= remaining;
                remaining = 0;
            }
        }
        leaf.pieces.erase(leaf.pieces.begin() + static_cast<std::ptrdiff_t>(p),
                          leaf.pieces.begin() + static_cast<std::ptrdiff_t>(q));
    }

    // Insert at the boundary.
    Leaf& target = *leaves_[first];
    // This leaf was made unique when the boundary was cut, so it can be changed directly.
    target.pieces.insert(target.pieces.begin() + static_cast<std::ptrdiff_t>(piece),
                         std::make_move_iterator(with.begin()), std::make_move_iterator(with.end()));

    // Recount the leaves touched (their counts are still the old ones);
    // split an overfull one, drop empty ones.
    bool reshaped = false;
    std::vector<std::shared_ptr<Leaf>> replacement;
    // Read only when nothing was reshaped; then every touched leaf has added one delta, so the
    // entry for leaf l is at l - first.
    std::vector<std::ptrdiff_t> deltas;
    for (std::size_t l = first; l <= last; ++l) {
        Leaf& leaf = *leaves_[l];
        if (leaf.pieces.empty()) {
            reshaped = true;
            continue;
        }
        if (leaf.pieces.size() <= kMaxPieces) {
            const std::size_t before = leaf.count;
            leaf.recount();
            deltas.push_back(static_cast<std::ptrdiff_t>(leaf.count) - static_cast<std::ptrdiff_t>(before));
            replacement.push_back(leaves_[l]);
            continue;
        }
        reshaped = true;
        // A leaf of 130 pieces becomes leaves of 48, 48 and 34. The pieces may be moved out,
        // because the touched leaves were made unique above.
        for (std::size_t i = 0; i < leaf.pieces.size(); i += kFillPieces) {
            auto part = std::make_shared<Leaf>();
            const std::size_t end = std::min(leaf.pieces.size(), i + kFillPieces);
            part->pieces.reserve(kFillPieces);
            part->pieces.assign(std::make_move_iterator(leaf.pieces.begin() + static_cast<std::ptrdiff_t>(i)),
                                std::make_move_iterator(leaf.pieces.begin() + static_cast<std::ptrdiff_t>(end)));
            part->recount();
            replacement.push_back(std::move(part));
        }
    }
    if (reshaped && last + 1 == leaves_.size()) {
        // The last leaves: the tree's nodes before them cover none of them,
        // so the replacements are appended without rebuilding the tree. A
        // list built by inserting at its end stays linear this way.
        leaves_.resize(first);
        tree_.resize(first);
        for (auto& leaf : replacement) append_leaf(std::move(leaf));
    } else if (reshaped) {
        // The counts of the leaves around the touched ones are kept; those
        // of the touched ones are the replacements'.
        tree_to_counts(tree_);
        std::vector<std::size_t> counts;
        counts.reserve(replacement.size());
        for (const auto& leaf : replacement) counts.push_back(leaf->count);
        const auto from = static_cast<std::ptrdiff_t>(first);
        const auto to = static_cast<std::ptrdiff_t>(last) + 1;
        // With plain counts in it, the tree can be cut and filled at the same positions as
        // `leaves_`. Sums cover several leaves and could not be moved that way.
        tree_.erase(tree_.begin() + from, tree_.begin() + to);
        tree_.insert(tree_.begin() + from, counts.begin(), counts.end());
        leaves_.erase(leaves_.begin() + from, leaves_.begin() + to);
        leaves_.insert(leaves_.begin() + from, std::make_move_iterator(replacement.begin()),
                       std::make_move_iterator(replacement.end()));
        counts_to_tree(tree_);
    } else {
        // The same leaves stand in the same places, so only the sums above those whose size
        // changed are corrected.
        for (std::size_t l = first; l <= last; ++l) {
            if (deltas[l - first] != 0) add_to_tree(l, deltas[l - first]);
        }
    }
    size_ = size_ - count + added;
    edited();
}

void ElementStore::insert(std::size_t index, Element element) {
    std::vector<Piece> pieces;
    pieces.push_back(Piece{std::move(element)});
    splice(index, 0, std::move(pieces));
}

void ElementStore::insert(std::size_t index, std::vector<Element> elements) {
    std::vector<Piece> pieces;
    pieces.reserve(elements.size());
    for (Element& e : elements) pieces.push_back(Piece{std::move(e)});
    splice(index, 0, std::move(pieces));
}

// The elements are copied before the splice starts, so they may come from this list itself.
void ElementStore::insert(std::size_t index, std::span<const Element> elements) {
    std::vector<Piece> pieces;
    pieces.reserve(elements.size());
    for (const Element& e : elements) pieces.push_back(Piece{e});
    splice(index, 0, std::move(pieces));
}

void ElementStore::insert(std::size_t index, const ElementStore& elements) { replace(index, 0, elements); }

// Adds one piece at the end without the work of a splice. A tracked list takes the way through
// `splice`, because that is what notes the edit.
void ElementStore::append_piece(Piece piece) {
    if (tracking_) {
        std::vector<Piece> pieces;
        pieces.push_back(std::move(piece));
        splice(size_, 0, std::move(pieces));
        return;
    }
    // When the last leaf is shared with a copy of the list, a new leaf is started instead of
    // duplicating the old one.
    if (leaves_.empty() || leaves_.back()->pieces.size() >= kFillPieces || leaves_.back().use_count() > 1) {
        auto leaf = std::make_shared<Leaf>();
        leaf->pieces.reserve(kFillPieces);
        append_leaf(std::move(leaf));
    }
    Leaf& last = *leaves_.back();
    last.pieces.push_back(std::move(piece));
    const std::size_t before = last.count;
    // Measured as a difference, because a stretch adds as many elements as it has bytes.
    last.add(last.pieces.back());
    add_to_tree(leaves_.size() - 1, static_cast<std::ptrdiff_t>(last.count - before));
    size_ += last.count - before;
    edited();
}

void ElementStore::push_back(Element element) {
    // An element that a coded byte stands for goes on in a palette stretch
    // being written, not to cut it; else into a coded stretch.
    const auto* open = open_span();
    // The stretch must end exactly where the palette's written codes end; otherwise the next code
    // would not lie next to it.
    const bool in_palette = open && open->origin == store_detail::kPaletteOrigin && open->palette == palette_.get() &&
                            open->data + open->length == palette_->codes.data() + palette_->codes.size();
    // The cheapest form is tried first: one coded byte, then one palette byte, then a piece of its
    // own.
    if (const auto code = code_of(element); code && !in_palette && append_coded(ByteView(&*code, 1))) return;
    if (append_paletted(element)) return;
    append_piece(Piece{std::move(element)});
}

store_detail::PlainSpan* ElementStore::open_span() {
    // Gives the last stretch only if it may be lengthened in place. A tracked edit has to be
    // noted, a shared leaf belongs to copies as well, and a single element at the end gives null
    // through `get_if`.
    if (tracking_ || leaves_.empty() || leaves_.back().use_count() != 1 || leaves_.back()->pieces.empty()) {
        return nullptr;
    }
    return std::get_if<store_detail::PlainSpan>(&leaves_.back()->pieces.back().value);
}

// To be called after the last stretch was lengthened by `count`; it brings the leaf's count, the
// tree, the size and the revision back in line with it.
void ElementStore::grew_last(std::size_t count) {
    leaves_.back()->count += count;
    add_to_tree(leaves_.size() - 1, static_cast<std::ptrdiff_t>(count));
    size_ += count;
    edited();
}

bool ElementStore::append_paletted(const Element& element) {
    // A nested document or a picture stays a piece: comparing those with
    // the palette's elements could take long.
    if (tracking_ || element.run_group || std::holds_alternative<element_kind::Subdocument>(element.kind) ||
        std::holds_alternative<element_kind::Graphic>(element.kind)) {
        // Members of a run are refused too, because `dissolve_run` looks for them among the pieces
        // that hold one element. On false nothing has changed and the caller stores the element
        // itself.
        return false;
    }
    using store_detail::kPaletteOrigin;
    store_detail::PlainSpan* last = open_span();
    // An equal element among the last ones added is used again. The one
    // the stretch used last and the one added after it come first: elements
    // mostly repeat or go round.
    std::optional<std::size_t> entry;
    if (palette_) {
        const std::vector<Element>& elements = palette_->elements;
        if (const auto used = last_used_entry(last, palette_.get())) {
            // When elements A, B and C go round, the entry after the one used last is the likely
            // match, so it is tried before the used one.
            for (const std::size_t i : {*used + 1, *used}) {
                if (!entry && i < elements.size() && elements[i] == element) entry = i;
            }
        }
        const std::size_t from = elements.size() - std::min(elements.size(), kPaletteLookBack);
        for (std::size_t i = elements.size(); !entry && i-- > from;) {
            if (elements[i] == element) entry = i;
        }
    }
    const Bytes* codes = palette_ ? &palette_->codes : nullptr;
    const bool continues = last && last->origin == kPaletteOrigin && last->palette == palette_.get() &&
                           last->data + last->length == codes->data() + codes->size();
    // Text of up to 16 bytes is copied in front of the code so that one stretch covers both. This
    // works because text bytes stay below 0x80, where they cannot be taken for palette codes.
    const bool joins = !continues && last && last->origin == kBuiltTextOrigin && last->length <= kJoinedTextBytes;
    // An element that keeps bytes of a file (a code decoded between
    // stretches of the file's bytes) would take a piece all the same, and a
    // palette element besides: it goes into a palette only to go on in a
    // stretch or to take in the built text before it.
    if (!continues && !joins && element.source_bytes.has_value()) return false;
    // A word of 5 letters that joins needs 6 bytes, and a code by itself needs 1.
    const std::size_t need = 1 + (joins ? last->length : 0);
    const auto elements_full = [](const store_detail::Palette& palette) {
        // Adding past the capacity would move the elements, so the room reserved at the start is
        // the limit. A code byte can name at most 128 entries, 0x80 to 0xFF.
        return palette.elements.size() >= std::min(palette.elements.capacity(), store_detail::kPaletteElements);
    };
    // Stretches point straight into the codes, so these must also stay within their capacity and
    // not be moved.
    const bool room = palette_ && codes->capacity() - codes->size() >= need && (entry || !elements_full(*palette_));
    if (!room) {
        // A full palette gives way to a new one, which the stretches of this
        // store keep alive. Its codes or its elements are made larger than
        // the last one's, whichever that one ran out of.
        std::size_t code_room = kFirstPaletteCodes;
        std::size_t element_room = kFirstPaletteElements;
        if (palette_) {
            // A palette with codes for 1024 bytes that ran out of codes is followed by one for
            // 2048. One that ran out of elements keeps its code room and doubles its 16 elements
            // to 32.
            const bool out_of_elements = !entry && elements_full(*palette_);
            code_room = out_of_elements ? codes->capacity() : std::min(kLastPaletteCodes, 2 * codes->capacity());
            element_room = out_of_elements
                               ? std::min(store_detail::kPaletteElements, 2 * palette_->elements.capacity())
                               : palette_->elements.capacity();
        }
        palette_ = std::make_shared<store_detail::Palette>();
        palette_->codes.reserve(std::max(need, code_room));
        palette_->elements.reserve(element_room);
        // The source points at the codes but shares ownership of the whole palette, so the
        // elements live as long as the codes do.
        add_source(PlainSource(palette_, &palette_->codes));
        // The number found belongs to the old palette, so the element has to be added to the new
        // one.
        entry.reset();
    }
    if (!entry) {
        entry = palette_->elements.size();
        palette_->elements.push_back(element);
    }
    Bytes& block = palette_->codes;
    const std::uint8_t* start = block.data() + block.size();
    if (joins) block.insert(block.end(), last->data, last->data + last->length);
    block.push_back(static_cast<std::uint8_t>(0x80u + *entry));
    // `continues` was worked out against the palette at the start. If that one was replaced, the
    // new code lies in another buffer and needs a new piece.
    if (continues && room) {
        ++last->length;
    } else if (joins) {
        *last = store_detail::PlainSpan{start, last->length + 1, kPaletteOrigin, palette_.get()};
    } else {
        append_piece(Piece{store_detail::PlainSpan{start, 1, kPaletteOrigin, palette_.get()}});
        // `append_piece` has already counted the element, so `grew_last` must not count it again.
        return true;
    }
    // Joined text was counted when it was appended, so the list grows by the one new element only.
    grew_last(1);
    return true;
}

// Lengthens an open palette stretch with built text. The bytes must lie below 0x80, or they would
// be read as palette codes. On false nothing was written.
bool ElementStore::continue_palette(ByteView bytes) {
    store_detail::PlainSpan* last = open_span();
    if (!last || !palette_ || last->origin != store_detail::kPaletteOrigin || last->palette != palette_.get()) {
        return false;
    }
    Bytes& codes = palette_->codes;
    // Both conditions protect the stretch: it has to end where the codes end, and the new bytes
    // must fit without moving the codes.
    if (last->data + last->length != codes.data() + codes.size() || codes.capacity() - codes.size() < bytes.size()) {
        return false;
    }
    codes.insert(codes.end(), bytes.begin(), bytes.end());
    last->length += bytes.size();
    grew_last(bytes.size());
    return true;
}

// Writes coded bytes at the end of the code block and lets the last stretch cover them where
// possible. It gives false only while tracking is on.
bool ElementStore::append_coded(ByteView bytes) {
    if (tracking_) return false;
    store_detail::PlainSpan* last = nullptr;
    if (!leaves_.empty() && leaves_.back().use_count() == 1 && !leaves_.back()->pieces.empty()) {
        last = std::get_if<store_detail::PlainSpan>(&leaves_.back()->pieces.back().value);
    }
    const std::size_t room = code_block_ ? code_block_->capacity() - code_block_->size() : 0;
    // Lengthening needs an open coded stretch that ends at the block's end and room for the bytes;
    // if one is lacking, the bytes start a new stretch or take in the text before them.
    const bool continues = last && last->origin == store_detail::kCodedOrigin && room >= bytes.size() &&
                           last->data + last->length == code_block_->data() + code_block_->size();
    const bool joins = !continues && last && last->origin == kBuiltTextOrigin && last->length <= kJoinedTextBytes;
    const std::size_t need = bytes.size() + (joins ? last->length : 0);
    if (!continues && room < need) {
        // Bytes already written never move: a full block gives way to a new
        // one, which the stretches of this store keep alive.
        const std::size_t grown = code_block_ ? std::min(kLastCodeBlock, 2 * code_block_->capacity()) : kFirstCodeBlock;
        code_block_ = std::make_shared<Bytes>();
        code_block_->reserve(std::max(need, grown));
        add_source(code_block_);
    }
    Bytes& block = *code_block_;
    const std::uint8_t* start = block.data() + block.size();
    // A word of 4 letters before an attribute is copied here, and the two become one stretch of 5.
    // The old text bytes stay in their own buffer.
    if (joins) block.insert(block.end(), last->data, last->data + last->length);
    block.insert(block.end(), bytes.begin(), bytes.end());
    if (!continues && !joins) {
        append_piece(Piece{store_detail::PlainSpan{start, bytes.size(), store_detail::kCodedOrigin}});
        return true;
    }
    // Starts with the length of the joined text alone; the next line adds the coded bytes, as it
    // does for a stretch that continues.
    if (joins) *last = store_detail::PlainSpan{start, last->length, store_detail::kCodedOrigin};
    last->length += bytes.size();
    leaves_.back()->count += bytes.size();
    add_to_tree(leaves_.size() - 1, static_cast<std::ptrdiff_t>(bytes.size()));
    size_ += bytes.size();
    edited();
    return true;
}

// Appends a stretch by pointing at the bytes, which must therefore lie in the buffer of `source`.
// They are not checked here, so the caller has to pass bytes that are plain for the origin.
void ElementStore::append_plain(const PlainSource& source, ByteView bytes, std::uint8_t origin) {
    if (bytes.empty()) return;
    // Short built text after a palette stretch goes on in it.
    if (origin == kBuiltTextOrigin && bytes.size() <= kJoinedTextBytes && continue_palette(bytes)) return;
    // Short built text after a coded stretch goes on in it.
    if (origin == kBuiltTextOrigin && bytes.size() <= kJoinedTextBytes && code_block_ && !tracking_ &&
        !leaves_.empty() && leaves_.back().use_count() == 1 && !leaves_.back()->pieces.empty()) {
        const auto* span = std::get_if<store_detail::PlainSpan>(&leaves_.back()->pieces.back().value);
        // The room is checked before `append_coded` is called, so that text alone does not make it
        // open a new block.
        if (span && span->origin == store_detail::kCodedOrigin &&
            span->data + span->length == code_block_->data() + code_block_->size() &&
            code_block_->capacity() - code_block_->size() >= bytes.size() && append_coded(bytes)) {
            return;
        }
    }
    if (sources_.empty() || sources_.back() != source) add_source(source);
    if (!tracking_ && !leaves_.empty()) {
        Leaf& last = *leaves_.back();
        if (!last.pieces.empty() && leaves_.back().use_count() == 1) {
            // Bytes that directly follow the last stretch in the same buffer lengthen it, so a
            // text handed over in parts, such as 100 bytes and then the next 50, stays one piece
            // of 150.
            if (auto* span = std::get_if<store_detail::PlainSpan>(&last.pieces.back().value);
                span && span->origin == origin && span->data + span->length == bytes.data()) {
                span->length += bytes.size();
                last.count += bytes.size();
                add_to_tree(leaves_.size() - 1, static_cast<std::ptrdiff_t>(bytes.size()));
                size_ += bytes.size();
                edited();
                return;
            }
        }
    }
    append_piece(Piece{store_detail::PlainSpan{bytes.data(), bytes.size(), origin}});
}

void ElementStore::erase(std::size_t from, std::size_t to) {
    if (to <= from) return;
    splice(from, to - from, {});
}

Element ElementStore::take(std::size_t index) {
    // Noted here and not by the splice below, as by then the element has been moved out and the
    // record would hold only what is left of it.
    note_replace(index, index + 1, 0);
    const Place place = place_of(index);
    Element taken = [&] {
        // A shared leaf is copied first, so that moving the element out does not empty it in the
        // copies.
        Leaf& leaf = unique_leaf(place.leaf);
        Piece& piece = leaf.pieces[place.piece];
        if (auto* element = std::get_if<Element>(&piece.value)) return std::move(*element);
        const auto& span = std::get<store_detail::PlainSpan>(piece.value);
        return Element(store_detail::span_element(span, index - place.piece_start));
    }();
    splice(index, 1, {}, false);
    return taken;
}

void ElementStore::replace(std::size_t at, std::size_t count, std::span<const Element> with) {
    std::vector<Piece> pieces;
    pieces.reserve(with.size());
    for (const Element& e : with) pieces.push_back(Piece{e});
    splice(at, count, std::move(pieces));
}

void ElementStore::replace(std::size_t at, std::size_t count, const ElementStore& with) {
    std::vector<Piece> pieces;
    pieces.reserve(with.piece_count());
    for (const auto& leaf : with.leaves_) pieces.insert(pieces.end(), leaf->pieces.begin(), leaf->pieces.end());
    // Copied before the splice, since `with` may be this list itself and adding to `sources_`
    // while walking it would break the loop.
    const std::vector<PlainSource> sources = with.sources_;
    splice(at, count, std::move(pieces));
    for (const PlainSource& source : sources) add_source(source);
}

// Gives a reference for changing one element in place, good until the next edit. The old element
// is noted and the revision changed beforehand, because the caller's write happens after this
// returns. The index must be below the size.
Element& ElementStore::modify(std::size_t index) {
    note_replace(index, index + 1, 1);
    const Place place = place_of(index);
    Leaf& leaf = unique_leaf(place.leaf);
    Piece& piece = leaf.pieces[place.piece];
    edited();
    if (auto* element = std::get_if<Element>(&piece.value)) {
        // The caller may set or change the run id through the reference, so what the leaf knows
        // about its run ids cannot be relied on until it is recounted.
        leaf.runs_unsure = true;
        return *element;
    }
    // A plain stretch is cut around the element, which is stored on its own.
    std::vector<Piece> own;
    const auto& span = std::get<store_detail::PlainSpan>(piece.value);
    own.push_back(Piece{store_detail::span_element(span, index - place.piece_start)});
    // Changing the 5th element of a stretch of 10 leaves pieces of 4, 1 and 5. The cut can split a
    // leaf, which is why the place is searched again afterwards.
    splice(index, 1, std::move(own), false);
    const Place now = place_of(index);
    Leaf& holder = *leaves_[now.leaf];
    holder.runs_unsure = true;
    return std::get<Element>(holder.pieces[now.piece].value);
}

void ElementStore::clear() {
    if (size_ == 0) return;
    // Takes its copy of the old elements, with their sources, before these are let go. Tracking
    // itself goes on.
    note_replace(0, size_, 0);
    leaves_.clear();
    tree_.clear();
    sources_.clear();
    code_block_.reset();
    palette_.reset();
    size_ = 0;
    edited();
}

std::vector<Element> ElementStore::copy_range(std::size_t from, std::size_t to) const {
    to = std::min(to, size_);
    std::vector<Element> out;
    if (from >= to) return out;
    out.reserve(to - from);
    for_each_piece_with_origin(from,
                               [&](std::size_t index, ByteView plain, std::uint8_t origin, const Element* element) {
                                   if (element) {
                                       out.push_back(*element);
                                       // Returning false ends the walk as soon as the element
                                       // before `to` has been copied.
                                       return index + 1 < to;
                                   }
                                   const std::size_t n = std::min(plain.size(), to - index);
                                   for (std::size_t i = 0; i < n; ++i) out.push_back(plain_element(plain[i], origin));
                                   return index + n < to;
                               });
    return out;
}

// Gives a list of [from, to), with `to` clamped to the size. Plain stretches are cut by pointer
// and length without copying bytes, while coded and palette elements arrive one by one and become
// pieces of their own.
ElementStore ElementStore::slice(std::size_t from, std::size_t to) const {
    to = std::min(to, size_);
    ElementStore out;
    if (from >= to) return out;
    std::vector<Piece> pieces;
    for_each_piece_with_origin(from,
                               [&](std::size_t index, ByteView plain, std::uint8_t origin, const Element* element) {
                                   if (element) {
                                       pieces.push_back(Piece{*element});
                                       return index + 1 < to;
                                   }
                                   const std::size_t n = std::min(plain.size(), to - index);
                                   pieces.push_back(Piece{store_detail::PlainSpan{plain.data(), n, origin}});
                                   return index + n < to;
                               });
    out.splice(0, 0, std::move(pieces));
    // Takes over the whole list of sources, which also keeps buffers alive that the slice does not
    // point into.
    out.sources_ = sources_;
    return out;
}

std::vector<Element> ElementStore::to_vector() const { return copy_range(0, size_); }

void ElementStore::dissolve_run(std::uint32_t run_group) {
    // Every leaf that may hold the id is looked at (the whole list, as the
    // rule asks); the leaves' id ranges keep that to the run's own leaves.
    bool changed = false;
    std::size_t leaf_start = 0;
    for (std::size_t l = 0; l < leaves_.size(); leaf_start += leaves_[l]->count, ++l) {
        if (!leaves_[l]->may_hold_run(run_group)) continue;
        bool changed_here = false;
        std::size_t index = leaf_start;
        for (std::size_t p = 0; p < leaves_[l]->pieces.size(); ++p) {
            // The leaf is read from its slot again for each piece, because `unique_leaf` below may
            // have put a copy there.
            const Piece& piece = leaves_[l]->pieces[p];
            const Element* element = piece.element();
            if (element && element->run_group == run_group) {
                note_replace(index, index + 1, 1);
                Element& e = std::get<Element>(unique_leaf(l).pieces[p].value);
                e.run_group.reset();
                e.source_bytes.reset();
                changed_here = true;
            }
            index += piece.length();
        }
        // Brings the leaf's knowledge of its run ids up to date, also when it was only unsure. The
        // number of elements stays the same, so the tree needs no change.
        if (changed_here || leaves_[l]->runs_unsure) unique_leaf(l).recount();
        changed |= changed_here;
    }
    if (changed) edited();
}

// Gives nothing when no element belongs to a run, which differs from a largest id of 0.
std::optional<std::uint32_t> ElementStore::largest_run_group() const {
    std::optional<std::uint32_t> largest;
    for (const auto& leaf : leaves_) {
        if (!leaf->may_hold_runs()) continue;
        for (const Piece& piece : leaf->pieces) {
            const Element* e = piece.element();
            if (e && e->run_group && (!largest || *e->run_group > *largest)) largest = e->run_group;
        }
    }
    return largest;
}

// Starting again drops a tracking in progress. While it is on, the quick ways of appending are
// closed, so that appended elements reach `note_replace` through `splice`.
void ElementStore::start_tracking() {
    tracking_ = std::make_unique<Tracking>();
    tracking_->revision_before = revision_;
}

std::optional<TrackedEdit> ElementStore::take_tracked() {
    if (!tracking_) return std::nullopt;
    // Tracking ends here whether or not anything was edited. An edit that put back equal elements
    // still counts as one.
    std::unique_ptr<Tracking> t = std::move(tracking_);
    if (!t->touched) return std::nullopt;
    return TrackedEdit{t->position, std::move(t->removed), t->inserted, t->revision_before};
}

// An estimate of the memory for the structure. The bytes that stretches point into are left out,
// and a leaf shared with copies counts in full for each list.
std::size_t ElementStore::held_bytes() const {
    std::size_t bytes = leaves_.capacity() * sizeof(std::shared_ptr<Leaf>) + tree_.capacity() * sizeof(std::size_t);
    // The elements of the palettes that stretches point to, each counted once.
    std::vector<const store_detail::Palette*> palettes;
    for (const auto& leaf : leaves_) {
        bytes += sizeof(Leaf) + 16 + leaf->pieces.capacity() * sizeof(Piece);
        for (const Piece& piece : leaf->pieces) {
            const auto* span = std::get_if<store_detail::PlainSpan>(&piece.value);
            if (span && span->palette && std::ranges::find(palettes, span->palette) == palettes.end()) {
                palettes.push_back(span->palette);
                bytes += sizeof(store_detail::Palette) + span->palette->elements.capacity() * sizeof(Element);
            }
        }
    }
    return bytes;
}

std::size_t ElementStore::piece_count() const {
    std::size_t n = 0;
    for (const auto& leaf : leaves_) n += leaf->pieces.size();
    return n;
}

bool operator==(const ElementStore& a, const ElementStore& b) {
    if (a.size_ != b.size_) return false;
    // Compares the leaf pointers, so a copy that has not been changed is found equal without
    // reading an element. Lists cut into different pieces can still be equal, which the walk below
    // finds out.
    if (a.leaves_ == b.leaves_) return true;
    return std::equal(a.begin(), a.end(), b.begin());
}

bool operator==(const ElementStore& a, const std::vector<Element>& b) {
    return a.size_ == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

}  // namespace vt
