/*
 * Puts ElementStore and a plain vector of elements through the same operations and demands that
 * both read alike. Random code streams and elements come from seeded generators, so a failing seed
 * and step can be run again. Two ways of decoding give the starting lists: one keeps stretches of
 * file bytes, the other makes an element for each token, and expect_same holds the store against
 * the vector. Further tests cover edits across a long list, the revision number that copies share
 * and the stretch that tracking records.
 */
#include "document/model/element_store.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/model/document.hpp"
#include "document/wp5/decode/decode_document.hpp"
#include "document/wp5/stream/tokenize_codes.hpp"
#include "document/wp5/wpu8/wpu8_record.hpp"

namespace vt {
namespace {

// A code stream of words, breaks, hard spaces and hyphens, attribute codes,
// extended characters and WPU8 text records.
Bytes random_area(std::mt19937& rng, std::size_t words) {
    Bytes out;
    // Built once and copied into the stream for each word that draws it. The text has four
    // characters, so a single record decodes to more than one character.
    const Bytes wpu8 = write_wpu8(1, "\u4E2D\u6587 \u20AC").value();
    for (std::size_t w = 0; w < words; ++w) {
        // Cases 0 to 4 put a code or a special byte before the word, about five words in twelve.
        // The rest follow the last separator directly, which leaves longer runs of plain bytes
        // between the codes.
        switch (rng() % 12) {
            case 0: out.insert(out.end(), {0xC3, 0x0C, 0xC3}); break;
            case 1: out.insert(out.end(), {0xC0, 0x29, 0x01, 0xC0}); break;
            case 2: out.insert(out.end(), wpu8.begin(), wpu8.end()); break;
            // Adding 0 to 5 covers the six bytes 0xA9 to 0xAE.
            case 3: out.push_back(static_cast<std::uint8_t>(0xA9 + rng() % 6)); break;
            case 4: out.push_back(0x0A); break;
            default: break;
        }
        const std::size_t len = 1 + rng() % 9;
        for (std::size_t i = 0; i < len; ++i) out.push_back(static_cast<std::uint8_t>('a' + rng() % 26));
        out.push_back(rng() % 5 == 0 ? 0xA0 : ' ');
    }
    return out;
}

Element random_element(std::mt19937& rng) {
    switch (rng() % 6) {
        case 0: return Element(char_kind(static_cast<char32_t>('A' + rng() % 26)));
        // The remainder runs from 0 to 0x5E, so the byte lies in 0x20 to 0x7E, the printable ASCII
        // range.
        case 1: return plain_element(static_cast<std::uint8_t>(0x20 + rng() % 0x5F));
        case 2: return Element(break_kind(BreakKind::HardReturn));
        case 3: return Element(code_kind("Fn 8D", {0xD0, 0x01, 0xD0}), SourceBytes{0xD0, 0x01, 0xD0});
        case 4: {
            // The source bytes are present but empty, which is not the same as having none. Only
            // four group numbers are used, so groups repeat and dissolve_run can find several
            // members scattered over the list.
            Element e(char_kind(U'\u4E2D'), SourceBytes::empty());
            e.run_group = static_cast<std::uint32_t>(rng() % 4);
            return e;
        }
        default: return Element(element_kind::HardSpace{}, SourceBytes{0xA0});
    }
}

std::vector<Element> random_elements(std::mt19937& rng, std::size_t max) {
    std::vector<Element> out;
    // Draws 0 to max elements, both ends included, so empty insertions and replacements are tried
    // too.
    const std::size_t n = rng() % (max + 1);
    for (std::size_t i = 0; i < n; ++i) out.push_back(random_element(rng));
    return out;
}

void expect_same(const ElementStore& store, const std::vector<Element>& reference, const std::string& step) {
    // The size comes first because the loops below index one list by positions counted in the
    // other.
    ASSERT_EQ(store.size(), reference.size()) << step;
    ASSERT_TRUE(store == reference) << step;
    // Backwards and by index, the way random readers go.
    std::size_t i = reference.size();
    // The index starts one past the end and is lowered before each read, so the last element is
    // compared first.
    for (auto it = store.rbegin(); it != store.rend(); ++it) ASSERT_EQ(*it, reference[--i]) << step;
    // The stride grows with the list, so at most seven indexes are read: 20 elements give a stride
    // of 3 and the indexes 0, 3, 6 up to 18. Lists shorter than seven are read in full.
    for (std::size_t k = 0; k < reference.size(); k += 1 + reference.size() / 7) {
        ASSERT_EQ(store[k], reference[k]) << step << " at " << k;
    }
}

// Decoding keeps plain text as stretches of the file's bytes; token by token
// it makes an element each, none of them read from a stretch of the file.
// The two must read the same.
TEST(ElementStore, PlainStretchesReadAsTheElementsDecodingMakes) {
    std::mt19937 rng(5);
    const Bytes area = random_area(rng, 400);
    const Document stretched = decode_code_stream(area, {}, 0);
    const Document stored = decode_tokens(tokenize_codes(area), {}, 0);
    // A store with one piece for each element would read correctly and still fail here: this shows
    // that the bytes really were kept as stretches.
    EXPECT_LT(stretched.elements.piece_count(), stretched.elements.size() / 3);
    std::size_t visited = 0;
    // Every piece must be a single element without plain bytes, so the number of calls has to
    // equal the number of elements. Returning true lets the walk go on.
    stored.elements.for_each_piece(0, [&](std::size_t, ByteView plain, const Element* element) {
        EXPECT_NE(element, nullptr);
        EXPECT_TRUE(plain.empty());
        ++visited;
        return true;
    });
    EXPECT_EQ(visited, stored.elements.size());
    expect_same(stretched.elements, stored.elements.to_vector(), "decoded");
}

// Random edits on the store and on a plain vector give equal lists; a copy
// taken along the way (sharing leaves) keeps its own elements.
TEST(ElementStore, RandomEditsMatchAPlainList) {
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        const Bytes area = random_area(rng, 300);
        // The store begins with stretches and the reference with separate elements, so edits can
        // cut into stretches from the first step.
        ElementStore store = decode_code_stream(area, {}, 0).elements;
        std::vector<Element> reference = decode_tokens(tokenize_codes(area), {}, 0).elements.to_vector();
        ElementStore snapshot = store;
        std::vector<Element> snapshot_reference = reference;
        const auto source = std::make_shared<const Bytes>(Bytes{'p', 'l', 'a', 'i', 'n', 0x0A, 0xA0});

        for (int step = 0; step < 400; ++step) {
            const std::size_t n = reference.size();
            // With 10 elements this gives 0 to 11. The store receives the raw position and must
            // treat 11 as 10; the vector needs the clamped one, since an iterator beyond its end
            // is undefined.
            const std::size_t at = rng() % (n + 2);  // past the end now and then
            const std::size_t clamped = std::min(at, n);
            const std::string what = "seed " + std::to_string(seed) + " step " + std::to_string(step);
            switch (rng() % 10) {
                case 0: {
                    auto added = random_elements(rng, 5);
                    reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(clamped), added.begin(),
                                     added.end());
                    // Comes after the vector's insertion, because this call moves the elements
                    // away.
                    store.insert(at, std::move(added));
                    break;
                }
                case 1: {
                    // The end may pass the list or even lie before the start: with 10 elements, at
                    // 11 and a draw of 0, the store is asked to erase from 11 to 10 and must
                    // remove nothing.
                    const std::size_t to = clamped + rng() % 40;
                    reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(clamped),
                                    reference.begin() + static_cast<std::ptrdiff_t>(std::min(to, n)));
                    store.erase(at, to);
                    break;
                }
                case 2:
                    // Unlike insert, erase and replace, take and modify are called only with an
                    // index that exists.
                    if (clamped < n) {
                        ASSERT_EQ(store.take(clamped), reference[clamped]) << what;
                        reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(clamped));
                    }
                    break;
                case 3: {
                    const std::size_t count = rng() % 6;
                    const auto with = random_elements(rng, 4);
                    // A count that runs past the end removes only what is there: with 10 elements,
                    // position 8 and count 5, two go.
                    const std::size_t gone = std::min(count, n - clamped);
                    reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(clamped),
                                    reference.begin() + static_cast<std::ptrdiff_t>(clamped + gone));
                    reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(clamped), with.begin(),
                                     with.end());
                    store.replace(at, count, std::span<const Element>(with));
                    break;
                }
                case 4:
                    if (clamped < n) {
                        Element changed = random_element(rng);
                        reference[clamped] = changed;
                        store.modify(clamped) = changed;
                    }
                    break;
                case 5: {
                    // The start may equal the size and the end may pass it, so empty and cut-off
                    // ranges are tried as well.
                    const std::size_t from = rng() % (n + 1);
                    const std::size_t to = from + rng() % 60;
                    const ElementStore part = store.slice(from, to);
                    EXPECT_TRUE(part == store.copy_range(from, to)) << what;
                    // Copied out before either list changes, since the range may overlap the
                    // elements that the edit removes.
                    const auto copied = store.copy_range(from, to);
                    // Put in as it is, or in place of a few elements.
                    const std::size_t count = rng() % 2 == 0 ? 0 : rng() % 6;
                    reference.erase(
                        reference.begin() + static_cast<std::ptrdiff_t>(clamped),
                        reference.begin() + static_cast<std::ptrdiff_t>(clamped + std::min(count, n - clamped)));
                    reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(clamped), copied.begin(),
                                     copied.end());
                    // The second draw can give 0 too, so 7 cases in 12 insert, and replace is
                    // asked to remove at least one element.
                    if (count == 0) {
                        store.insert(at, part);
                    } else {
                        store.replace(at, count, part);
                    }
                    break;
                }
                case 6: {
                    const auto group = static_cast<std::uint32_t>(rng() % 4);
                    // Spells out what dissolve_run must do: members keep their place and kind but
                    // lose the group number and the source bytes. An element without a group never
                    // equals a number, so it is left alone.
                    for (Element& e : reference) {
                        if (e.run_group == group) {
                            e.run_group.reset();
                            e.source_bytes.reset();
                        }
                    }
                    store.dissolve_run(group);
                    break;
                }
                case 7: {
                    const std::size_t from = rng() % source->size();
                    // The length runs from 0 to all that is left: from 5 at most two bytes remain,
                    // 0x0A and 0xA0. The view points into source, which is passed along with it.
                    const ByteView bytes = ByteView(*source).subspan(from, rng() % (source->size() - from + 1));
                    for (const std::uint8_t b : bytes) reference.push_back(plain_element(b));
                    store.append_plain(source, bytes);
                    break;
                }
                case 8:
                    // Store and reference are copied at the same step; later edits must not show
                    // through in the snapshot, which is compared after the last one.
                    snapshot = store;
                    snapshot_reference = reference;
                    break;
                default:
                    store.push_back(random_element(rng));
                    // Read back from the store, so that the random element is drawn only once.
                    reference.push_back(store.back());
                    break;
            }
            expect_same(store, reference, what);
            // A failed assertion in expect_same leaves only that helper; without this return the
            // remaining steps would run on lists that already differ.
            if (HasFatalFailure()) return;
        }
        expect_same(snapshot, snapshot_reference, "snapshot of seed " + std::to_string(seed));
        // Stays empty when no element has a group, and largest_run_group must then be empty as
        // well.
        std::optional<std::uint32_t> largest;
        for (const Element& e : reference) {
            if (e.run_group && (!largest || *e.run_group > *largest)) largest = e.run_group;
        }
        EXPECT_EQ(store.largest_run_group(), largest);
    }
}

// Edits in the middle of a long list that empty or split many leaves: every
// index is found again afterwards (by jumps, so each lookup searches).
TEST(ElementStore, EditsAcrossManyLeavesInTheMiddleOfALongList) {
    struct Edit {
        std::size_t at;
        std::size_t removed;
        std::size_t inserted;
    };
    // The vector erases without clamping, so each edit must fit the length it meets: 20000, then
    // 12000, 11999, 14999 and 11699, with 10799 left at the end.
    const std::vector<Edit> edits = {
        {5000, 8000, 0},   // leaves emptied
        {2000, 1, 0},      // within a leaf
        {7000, 0, 3000},   // a leaf split into many
        {100, 4000, 700},  // both
        {0, 900, 0},       // from the start
    };
    std::vector<Element> reference;
    // Neighbouring letters differ, so a lookup that is off by one place shows as a mismatch.
    for (std::size_t i = 0; i < 20000; ++i) reference.emplace_back(char_kind(static_cast<char32_t>('a' + i % 26)));
    ElementStore store(reference);
    for (const Edit& edit : edits) {
        std::vector<Element> fresh(edit.inserted, Element(char_kind(U'X')));
        reference.erase(reference.begin() + static_cast<std::ptrdiff_t>(edit.at),
                        reference.begin() + static_cast<std::ptrdiff_t>(edit.at + edit.removed));
        reference.insert(reference.begin() + static_cast<std::ptrdiff_t>(edit.at), fresh.begin(), fresh.end());
        store.replace(edit.at, edit.removed, std::span<const Element>(fresh));
        const std::string what = "edit at " + std::to_string(edit.at);
        ASSERT_EQ(store.size(), reference.size()) << what;
        // The 97 starting points together visit every index once, while successive reads stay 97
        // apart.
        for (std::size_t start = 0; start < 97; ++start) {
            for (std::size_t k = start; k < reference.size(); k += 97) {
                ASSERT_EQ(store[k], reference[k]) << what << " at " << k;
            }
        }
        expect_same(store, reference, what);
    }
}

TEST(ElementStore, EveryEditGivesANewRevisionAndCopiesShareIt) {
    ElementStore store{Element(char_kind(U'a'))};
    const std::uint64_t first = store.revision();
    const ElementStore copy = store;
    EXPECT_EQ(copy.revision(), first);
    store.insert(1, Element(char_kind(U'b')));
    const std::uint64_t second = store.revision();
    EXPECT_NE(second, first);
    // Counts as an edit even though nothing is assigned: modify hands out a reference, and a write
    // through it may follow.
    store.modify(0);
    EXPECT_NE(store.revision(), second);
    EXPECT_EQ(copy.revision(), first);
    EXPECT_EQ(copy.size(), 1u);
    // Reading changes nothing.
    const std::uint64_t now = store.revision();
    (void)store[1];
    EXPECT_EQ(store.revision(), now);
}

// What tracking keeps: the stretch that the edits replaced, as it was, and
// how many elements stand there now; edits far apart widen it to cover both.
TEST(ElementStore, TrackingKeepsTheReplacedStretch) {
    std::vector<Element> start;
    for (char32_t c : std::u32string(U"abcdefgh")) start.emplace_back(char_kind(c));
    ElementStore store(start);
    EXPECT_FALSE(store.take_tracked().has_value());
    store.start_tracking();
    EXPECT_FALSE(store.take_tracked().has_value()) << "no edit, nothing tracked";

    // Taking the record ends tracking, so it is started anew before the edits that are to be
    // recorded.
    store.start_tracking();
    store.insert(6, Element(char_kind(U'X')));  // abcdefXgh
    // The insertion alone replaced nothing at 6. This erasure starts at 1, so the stretch widens
    // to the original places 1 to 5, and the unchanged d, e and f between the two edits count on
    // both sides.
    store.erase(1, 3);                          // adefXgh
    const auto edit = store.take_tracked();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->position, 1u);
    EXPECT_EQ(edit->removed, std::vector<Element>(start.begin() + 1, start.begin() + 6));  // bcdef
    EXPECT_EQ(edit->inserted_count, 4u);                                                   // defX
    EXPECT_FALSE(store.tracking());
}

}  // namespace
}  // namespace vt
