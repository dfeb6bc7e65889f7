// The kept pagination: after random edits (text, spaces, hard returns and
// pages, soft breaks and kept codes that end a line, tabs, indents and their
// ends, font changes to present and missing families, margins, attributes,
// equations, removals), with line records in blocks of a few lines, and a
// table of edits to a long document, an update
// gives exactly what paginating the whole edited document gives, whether
// its pages were assigned in between or not, and the stretch it reports
// covers every wrap point that moved. Pages are assigned lazily: single
// places and page ranges are exact before the rest is assigned. Text is
// measured lazily too: what was measured is exact, and after every slice
// the whole is. Then the
// editor's cache: it follows edits and is made afresh when emptied.
#include "editor/pages/incremental_pagination.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <random>

#include <fmt/format.h>

#include "document/formatting/format_builders.hpp"
#include "document/formatting/format_decode.hpp"
#include "document/model/edits.hpp"
#include "editor/caches/current_page_layout.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/pages/paginate.hpp"

namespace vt {
namespace {

ElementKind format_element(const FormatKind& kind) {
    auto code = format_function_code(kind);
    EXPECT_TRUE(code);
    return format_kind_of(std::move(*code));
}

ElementKind font_element(std::string_view family, std::uint16_t size) {
    auto code = font_change_code(family, size);
    EXPECT_TRUE(code);
    return format_kind_of(std::move(*code));
}

// Inserts one random piece at the index and gives the stretch it took.
EditedStretch insert_random(Document& document, std::size_t index, std::mt19937& random) {
    const std::size_t before = document.elements.size();
    switch (random() % 16) {
        case 0: insert_element(document, index, element_kind::Break{BreakKind::HardReturn}); break;
        case 1:
            switch (random() % 5) {
                case 0: insert_element(document, index, element_kind::Break{BreakKind::HardPage}); break;
                case 1: insert_element(document, index, element_kind::Break{BreakKind::SoftReturn}); break;
                case 2: insert_element(document, index, element_kind::Break{BreakKind::SoftPage}); break;
                case 3: insert_element(document, index, code_kind("HRt-SPg", {0x8C})); break;
                default: insert_element(document, index, element_kind::Break{BreakKind::HardReturn});
            }
            break;
        case 9: {
            // A right, align or centre tab at a stop, or a flush right.
            const auto flags = static_cast<std::uint8_t>((random() % 4) << 6 | (random() % 2 == 0 ? 0x08 : 0));
            const auto position = static_cast<std::uint16_t>(1200 + random() % 8000);
            const Bytes raw = {0xC1, flags, 0, 0, static_cast<std::uint8_t>(position & 0xFF),
                               static_cast<std::uint8_t>(position >> 8), 0, 0, 0xC1};
            auto code = decode_format_bytes({}, ByteView(raw));
            if (!code) {
                ADD_FAILURE() << "tab code does not decode";
                break;
            }
            insert_element(document, index, format_kind_of(std::move(*code)));
            break;
        }
        case 2: {
            static constexpr std::string_view kFamilies[] = {"Latin Modern Roman", "IBM Plex Mono", "Missing Family"};
            insert_element(document, index,
                           font_element(kFamilies[random() % 3], static_cast<std::uint16_t>(400 + random() % 800)));
            break;
        }
        case 3:
            insert_element(document, index,
                           element_kind::Attribute{random() % 2 == 0, static_cast<std::uint8_t>(random() % 16), 0});
            break;
        case 4:
            (void)insert_equation_element(document, index, random() % 2 ? "x over y" : "sum from i=1 to n i");
            break;
        case 5:
            insert_element(
                document, index,
                format_element(format_kind::LeftRightMargins{static_cast<std::uint16_t>(600 + random() % 3000), 1200}));
            break;
        case 6: insert_element(document, index, element_kind::HardSpace{}); break;
        case 10: {
            // An indent (left, or left and right) or its end.
            const auto position = static_cast<std::uint16_t>(1200 + random() % 6000);
            const auto kind = random() % 3;
            if (kind == 2) {
                const Bytes raw = {0xC6};
                auto code = decode_format_bytes({}, ByteView(raw));
                if (!code) {
                    ADD_FAILURE() << "end indent code does not decode";
                    break;
                }
                insert_element(document, index, format_kind_of(std::move(*code)));
            } else {
                insert_element(document, index,
                               format_kind_of(indent_code(FormatState{}, position, static_cast<std::uint8_t>(kind))));
            }
            break;
        }
        case 7: insert_text(document, index, std::string(60 + random() % 60, 'w')); break;
        case 8:
            insert_element(document, index,
                           format_element(format_kind::LineHeight{static_cast<std::uint16_t>(random() % 400)}));
            break;
        default: {
            std::string word;
            const std::size_t length = 1 + random() % 9;
            for (std::size_t i = 0; i < length; ++i) word += static_cast<char>('a' + random() % 26);
            insert_text(document, index, random() % 2 ? word + " " : " " + word);
        }
    }
    return {index, 0, document.elements.size() - before};
}

Document random_document(std::mt19937& random, std::size_t pieces) {
    Document document;
    // A short page: a few lines each.
    insert_element(document, 0, format_element(format_kind::TopBottomMargins{1200, 9000}));
    while (document.elements.size() < pieces) (void)insert_random(document, document.elements.size(), random);
    return document;
}

// Removes up to a dozen elements or inserts a random piece, at a random place.
EditedStretch random_edit(Document& document, std::mt19937& random) {
    const std::size_t count = document.elements.size();
    if (random() % 2 == 0 && count > 0) {
        const std::size_t at = random() % count;
        const std::size_t removed = std::min<std::size_t>(1 + random() % 12, count - at);
        for (std::size_t k = 0; k < removed; ++k) (void)remove_element(document, at);
        return {at, removed, 0};
    }
    return insert_random(document, random() % (count + 1), random);
}

void expect_same(const PageLayout& kept, const PageLayout& fresh, int step) {
    ASSERT_EQ(kept.pages.size(), fresh.pages.size()) << step;
    EXPECT_EQ(kept.pages, fresh.pages) << step;
    EXPECT_EQ(kept.positions, fresh.positions) << step;
    EXPECT_EQ(kept.wrap_points, fresh.wrap_points) << step;
    EXPECT_EQ(kept.substituted, fresh.substituted) << step;
    EXPECT_EQ(kept.overfull, fresh.overfull) << step;
}

// The wrap points outside the reported stretch are the old ones, moved.
void expect_wraps_covered(const std::vector<std::uint32_t>& before, const std::vector<std::uint32_t>& after,
                          const EditedStretch& stretch, int step) {
    const auto delta = static_cast<std::ptrdiff_t>(stretch.inserted) - static_cast<std::ptrdiff_t>(stretch.removed);
    std::vector<std::uint32_t> expected;
    for (const std::uint32_t w : before) {
        if (w < stretch.position) expected.push_back(w);
        if (w >= stretch.position + stretch.removed) expected.push_back(static_cast<std::uint32_t>(w + delta));
    }
    std::vector<std::uint32_t> outside;
    for (const std::uint32_t w : after) {
        if (w < stretch.position || w >= stretch.position + stretch.inserted) outside.push_back(w);
    }
    EXPECT_EQ(outside, expected) << step;
}

TEST(IncrementalPagination, MatchesAWholePaginationAfterRandomEdits) {
    for (const std::uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        std::mt19937 random(seed);
        Document document = random_document(random, 1500);
        IncrementalPagination pagination;
        pagination.set_slice_lines(3);
        pagination.set_block_lines(seed % 2 == 0 ? 4 : 16);
        pagination.rebuild(document);
        expect_same(pagination.expand(document.elements), paginate(document), -1);
        for (int step = 0; step < 200; ++step) {
            const EditedStretch edit = random_edit(document, random);
            const std::vector<std::uint32_t> wraps_before = pagination.wrap_points(document.elements);
            const EditedStretch covered = pagination.update(document, edit);
            const PageLayout fresh = paginate(document);
            // Every third step compares everything; the others ask for one
            // place, or assign a slice, and leave the rest pending.
            if (step % 3 == 0) {
                expect_same(pagination.expand(document.elements), fresh, step);
            } else if (step % 3 == 1) {
                const std::size_t at = random() % (document.elements.size() + 1);
                EXPECT_EQ(pagination.place_at(document.elements, at), (PagePlace{fresh.pages[at], fresh.positions[at]}))
                    << step;
            } else {
                pagination.assign_slice(document.elements);
            }
            EXPECT_EQ(pagination.wrap_points(document.elements), fresh.wrap_points) << step;
            expect_wraps_covered(wraps_before, fresh.wrap_points, covered, step);
            if (testing::Test::HasFailure()) return;
        }
    }
}

TEST(IncrementalPagination, LazyMeasuringMatchesAWholePagination) {
    for (const std::uint32_t seed : {11u, 12u, 13u}) {
        std::mt19937 random(seed);
        Document document = random_document(random, 1500);
        IncrementalPagination pagination;
        pagination.set_measure_lines(4);
        pagination.set_slice_lines(3);
        pagination.set_block_lines(5);
        pagination.rebuild(document);
        EXPECT_TRUE(pagination.measuring_pending());
        for (int step = 0; step < 150; ++step) {
            const EditedStretch edit = random_edit(document, random);
            pagination.update(document, edit);
            const PageLayout fresh = paginate(document);
            // The wrap points measured are the whole pagination's before
            // where measuring stopped (a wrap there included).
            std::vector<std::uint32_t> measured;
            for (const std::uint32_t w : fresh.wrap_points) {
                if (w <= pagination.measured_end()) measured.push_back(w);
            }
            EXPECT_EQ(pagination.measured_wrap_points(), measured) << step;
            // A few slices, a place (measured as far as it needs), or every
            // slice left.
            if (step % 3 == 0) {
                for (int k = 0; k < 3; ++k) pagination.assign_slice(document.elements);
            } else if (step % 3 == 1) {
                const std::size_t at = random() % (document.elements.size() + 1);
                EXPECT_EQ(pagination.place_at(document.elements, at), (PagePlace{fresh.pages[at], fresh.positions[at]}))
                    << step;
            } else {
                while (pagination.assign_slice(document.elements)) {
                }
                EXPECT_FALSE(pagination.measuring_pending()) << step;
                EXPECT_EQ(pagination.measured_wrap_points(), fresh.wrap_points) << step;
                EXPECT_EQ(pagination.substituted(), fresh.substituted) << step;
                EXPECT_EQ(pagination.overfull(), fresh.overfull) << step;
                expect_same(pagination.expand(document.elements), fresh, step);
            }
            if (testing::Test::HasFailure()) return;
        }
    }
}

TEST(IncrementalPagination, AnEditUndoingTheOnlyOverfullWordClearsTheFlag) {
    Document document;
    insert_text(document, 0, "short words " + std::string(200, 'm') + " and more");
    IncrementalPagination pagination;
    pagination.rebuild(document);
    EXPECT_TRUE(pagination.overfull());
    for (int k = 0; k < 195; ++k) (void)remove_element(document, 12);
    pagination.update(document, {12, 195, 0});
    EXPECT_FALSE(pagination.overfull());
    EXPECT_EQ(pagination.expand(document.elements), paginate(document));
}

TEST(IncrementalPagination, AnEditStopsWhereTheLayoutMeetsItself) {
    // Paragraphs on pages of their own: typing in the first lays out that
    // page again and keeps the rest.
    Document document;
    for (int page = 0; page < 40; ++page) {
        insert_text(document, document.elements.size(), "words on a page of their own\n");
        insert_element(document, document.elements.size(), element_kind::Break{BreakKind::HardPage});
    }
    IncrementalPagination pagination;
    pagination.rebuild(document);
    const std::size_t segments = pagination.segment_count();
    insert_text(document, 3, "x");
    const EditedStretch covered = pagination.update(document, {3, 0, 1});
    EXPECT_EQ(covered, (EditedStretch{3, 0, 1}));
    EXPECT_EQ(pagination.segment_count(), segments);
    // One line's slice assigns every page: the first line start after the
    // edit falls where it fell before.
    pagination.set_slice_lines(1);
    EXPECT_TRUE(pagination.assign_slice(document.elements));
    EXPECT_FALSE(pagination.pages_pending());
    EXPECT_EQ(pagination.expand(document.elements), paginate(document));
}

// A long document of paragraphs with bold words and soft returns on short
// pages.
Document long_document(int paragraphs) {
    Document document;
    insert_element(document, 0, format_element(format_kind::TopBottomMargins{1200, 9000}));
    for (int p = 0; p < paragraphs; ++p) {
        const std::size_t at = document.elements.size();
        insert_text(document, at, fmt::format("Paragraph {} has some words and ", p));
        insert_element(document, document.elements.size(), element_kind::Attribute{true, 12, 0});
        insert_text(document, document.elements.size(), "bold ones");
        insert_element(document, document.elements.size(), element_kind::Attribute{false, 12, 0});
        insert_text(document, document.elements.size(),
                    " that run on long enough to wrap onto a second line of the page.\n");
    }
    return document;
}

TEST(IncrementalPagination, EditsThatMoveLinesInALongDocument) {
    struct Case {
        const char* name;
        std::function<EditedStretch(Document&)> edit;
    };
    const auto text_at = [](std::size_t at, std::string text) {
        return [at, text](Document& document) {
            insert_text(document, at, text);
            return EditedStretch{at, 0, text.size()};
        };
    };
    const auto remove_at = [](std::size_t at, std::size_t count) {
        return [at, count](Document& document) {
            for (std::size_t k = 0; k < count; ++k) (void)remove_element(document, at);
            return EditedStretch{at, count, 0};
        };
    };
    const Case cases[] = {
        {"Enter near the start", text_at(20, "\n")},
        {"a word that wraps near the start", text_at(40, "wrapping ")},
        {"the first break removed",
         [](Document& document) {
             std::size_t at = 0;
             while (!std::holds_alternative<element_kind::Break>(document.elements[at].kind)) ++at;
             (void)remove_element(document, at);
             return EditedStretch{at, 1, 0};
         }},
        {"a hard page early", [](Document& document) {
             insert_element(document, 30, element_kind::Break{BreakKind::HardPage});
             return EditedStretch{30, 0, 1};
         }},
        {"a hundred lines pasted", text_at(200, std::string(100, '\n'))},
        {"a block of lines cut", remove_at(150, 2000)},
        {"a line deleted to its end", remove_at(10, 60)},
        {"a word added near the end", text_at(60000, " more")},
    };
    Document document = long_document(600);
    IncrementalPagination pagination;
    pagination.set_slice_lines(50);
    pagination.rebuild(document);
    for (const Case& c : cases) {
        pagination.update(document, c.edit(document));
        const PageLayout fresh = paginate(document);
        const std::size_t last = document.elements.size();
        // The end's page is exact before the rest is assigned.
        EXPECT_EQ(pagination.place_at(document.elements, last).page, fresh.pages[last]) << c.name;
        expect_same(pagination.expand(document.elements), fresh, 0);
        if (testing::Test::HasFailure()) return;
    }
}

TEST(IncrementalPagination, PlacesArriveWithTheSlicesAndPageRangesAreExact) {
    Document document = long_document(300);
    IncrementalPagination pagination;
    pagination.set_slice_lines(40);
    pagination.rebuild(document);
    insert_text(document, 5, "\n");
    pagination.update(document, {5, 0, 1});
    const PageLayout fresh = paginate(document);
    const std::size_t last = document.elements.size();
    EXPECT_TRUE(pagination.place_within(document.elements, 3, 1));
    EXPECT_FALSE(pagination.place_within(document.elements, last, 1));
    EXPECT_EQ(pagination.x_at(document.elements, last), fresh.positions[last].x);
    std::size_t slices = 0;
    while (pagination.assign_slice(document.elements)) ++slices;
    EXPECT_GT(slices, 3u);
    EXPECT_EQ(pagination.place_within(document.elements, last, 0), (PagePlace{fresh.pages[last], fresh.positions[last]}));
    // The page range of an element: from the first element on its page to
    // the first on a later one.
    for (const std::size_t at : {std::size_t{0}, last / 3, last / 2, last}) {
        const auto [first, end] = pagination.page_range(document.elements, at);
        const std::uint32_t page = fresh.pages[std::min(at, last)];
        EXPECT_EQ(fresh.pages[first], page) << at;
        EXPECT_TRUE(first == 0 || fresh.pages[first - 1] < page) << at;
        EXPECT_TRUE(end == last || fresh.pages[end] > page) << at;
        EXPECT_EQ(fresh.pages[end - 1 < first ? first : end - 1], page) << at;
    }
}

EditorState editor_with(std::string_view text) {
    EditorState state;
    edit_insert_text(state, 0, text);
    return state;
}

// A slice stops once its time has run, having measured one line or
// assigned a few hundred at least; however the work is cut, the pages come
// out the same.
TEST(IncrementalPagination, ASliceEndsOnceItsTimeHasRun) {
    using std::chrono::microseconds;
    struct Case {
        microseconds time;
        std::size_t measured_by_first;  // lines a slice measures after the first
        std::size_t assign_slices;      // slices that assign every page after an edit
    };
    const Case cases[] = {
        {microseconds(0), 1, 3},                // a line; 256 lines to a look at the clock
        {microseconds(3'600'000'000), 100, 1},  // never short of time
    };
    for (const Case& c : cases) {
        Document document = long_document(300);
        IncrementalPagination pagination;
        pagination.set_measure_lines(100);
        pagination.set_slice_time(c.time);
        pagination.rebuild(document);
        const std::size_t lines = pagination.segment_count();
        ASSERT_TRUE(pagination.assign_slice(document.elements));
        EXPECT_EQ(pagination.segment_count(), lines + c.measured_by_first) << c.time.count();
        while (pagination.assign_slice(document.elements)) {}
        EXPECT_EQ(pagination.expand(document.elements), paginate(document)) << c.time.count();

        insert_text(document, 5, "\n");
        pagination.update(document, {5, 0, 1});
        std::size_t slices = 0;
        while (pagination.assign_slice(document.elements)) ++slices;
        EXPECT_EQ(slices, c.assign_slices) << c.time.count();
        EXPECT_EQ(pagination.expand(document.elements), paginate(document)) << c.time.count();
    }
}

TEST(PageLayoutCache, FollowsEdits) {
    EditorState state = editor_with("first paragraph\nsecond one\n");
    (void)page_layout(state);
    edit_insert_text(state, 3, "abc");
    EXPECT_EQ(page_layout(state).expand(open_document(state).elements), paginate(open_document(state)));
    EXPECT_EQ(state.page_layout_cache.version, 1u);  // updated, not made afresh
}

TEST(PageLayoutCache, EmptiedCacheAndReplacedDocumentPaginateAfresh) {
    EditorState state = editor_with("some text");
    (void)page_layout(state);
    empty_page_layout_cache(state);
    (void)page_layout(state);
    EXPECT_EQ(state.page_layout_cache.version, 2u);
    // An edit behind the log's back (no note) is caught by the revision.
    insert_text(open_document(state), 0, "unlogged ");
    EXPECT_EQ(page_layout(state).expand(open_document(state).elements), paginate(open_document(state)));
    EXPECT_EQ(state.page_layout_cache.version, 3u);
    // Initial codes changed without an element edit.
    auto code = format_function_code(format_kind::LeftRightMargins{3000, 3000});
    ASSERT_TRUE(code);
    open_document(state).initial_codes.push_back(std::move(*code));
    EXPECT_EQ(page_layout(state).expand(open_document(state).elements), paginate(open_document(state)));
    EXPECT_EQ(state.page_layout_cache.version, 4u);
}

}  // namespace
}  // namespace vt
