// The kept page layout: after random edits (text, spaces, hard returns and
// pages, font changes to present and missing families, margins, attributes,
// equations, removals) an update gives exactly what paginating the whole
// edited document gives, and the stretch it reports covers every wrap
// point that moved. Then the editor's cache: it follows edits, is made
// afresh when emptied, and works on a copy while a caller holds the layout.
#include "editor/pages/incremental_pagination.hpp"

#include <gtest/gtest.h>

#include <random>

#include "document/formatting/format_builders.hpp"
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
            insert_element(document, index,
                           element_kind::Break{random() % 3 == 0 ? BreakKind::HardPage : BreakKind::HardReturn});
            break;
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
        pagination.rebuild(document);
        expect_same(*pagination.layout(), paginate(document), -1);
        for (int step = 0; step < 200; ++step) {
            const std::size_t count = document.elements.size();
            EditedStretch edit;
            if (random() % 2 == 0 && count > 0) {
                const std::size_t at = random() % count;
                const std::size_t removed = std::min<std::size_t>(1 + random() % 12, count - at);
                for (std::size_t k = 0; k < removed; ++k) (void)remove_element(document, at);
                edit = {at, removed, 0};
            } else {
                edit = insert_random(document, random() % (count + 1), random);
            }
            const std::vector<std::uint32_t> wraps_before = pagination.layout()->wrap_points;
            const EditedStretch covered = pagination.update(document, edit);
            const PageLayout fresh = paginate(document);
            expect_same(*pagination.layout(), fresh, step);
            expect_wraps_covered(wraps_before, fresh.wrap_points, covered, step);
            if (testing::Test::HasFailure()) return;
        }
    }
}

TEST(IncrementalPagination, AnEditUndoingTheOnlyOverfullWordClearsTheFlag) {
    Document document;
    insert_text(document, 0, "short words " + std::string(200, 'm') + " and more");
    IncrementalPagination pagination;
    pagination.rebuild(document);
    EXPECT_TRUE(pagination.layout()->overfull);
    for (int k = 0; k < 195; ++k) (void)remove_element(document, 12);
    pagination.update(document, {12, 195, 0});
    EXPECT_FALSE(pagination.layout()->overfull);
    EXPECT_EQ(*pagination.layout(), paginate(document));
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
    EXPECT_EQ(*pagination.layout(), paginate(document));
}

EditorState editor_with(std::string_view text) {
    EditorState state;
    edit_insert_text(state, 0, text);
    return state;
}

TEST(PageLayoutCache, FollowsEditsAndWorksOnACopyWhileHeld) {
    EditorState state = editor_with("first paragraph\nsecond one\n");
    const std::shared_ptr<const PageLayout> held = page_layout(state);
    EXPECT_EQ(page_layout(state), held);  // unchanged: the same layout
    const PageLayout before = *held;
    edit_insert_text(state, 3, "abc");
    const std::shared_ptr<const PageLayout> after = page_layout(state);
    EXPECT_EQ(*held, before);
    EXPECT_EQ(*after, paginate(open_document(state)));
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
    EXPECT_EQ(*page_layout(state), paginate(open_document(state)));
    EXPECT_EQ(state.page_layout_cache.version, 3u);
    // Initial codes changed without an element edit.
    auto code = format_function_code(format_kind::LeftRightMargins{3000, 3000});
    ASSERT_TRUE(code);
    open_document(state).initial_codes.push_back(std::move(*code));
    EXPECT_EQ(*page_layout(state), paginate(open_document(state)));
    EXPECT_EQ(state.page_layout_cache.version, 4u);
}

}  // namespace
}  // namespace vt
