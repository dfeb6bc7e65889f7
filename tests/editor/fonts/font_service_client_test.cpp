// The loop's step for font-service replies: catalogue pages, installs,
// errors, a request whose thread went away, and the real service once on a
// cached catalogue.
#include "editor/fonts/font_service_client.hpp"

#include <gtest/gtest.h>

#include "editor/caches/current_page_layout.hpp"
#include "editor/fonts/font_dialogs.hpp"
#include "editor/fonts/font_test_support.hpp"
#include "support/stub_programs.hpp"
#include "support/test_support.hpp"
#include "test_paths.hpp"

namespace vt::test {
namespace {

using nlohmann::json;

// Gives the dialog the look of a search still in flight: a leftover entry and the loading message,
// both of which an accepted page must replace. The query is set so that a test can see it survive
// the reply, and `selected` may lie past the single entry.
mode::FontCatalog waiting_catalogue(std::size_t selected) {
    mode::FontCatalog dialog;
    dialog.query = "sans";
    dialog.selected = selected;
    dialog.entries = {{"Old", "serif"}};
    dialog.message = std::string(kFontCatalogLoading);
    return dialog;
}

TEST(FontCatalogEntry, FamilyRequiredCategoryOptional) {
    struct Case {
        const char* name;
        json value;
        std::optional<FontCatalogEntry> entry;
    };
    // Only a family that is text makes an entry. A category that is missing or has another type
    // counts as empty text, so a category of 3 still gives Roboto, while a family of 7 gives
    // nothing.
    const std::vector<Case> cases{
        {"both", {{"family", "Roboto"}, {"category", "sans-serif"}}, FontCatalogEntry{"Roboto", "sans-serif"}},
        {"no category", {{"family", "Roboto"}}, FontCatalogEntry{"Roboto", ""}},
        {"a category that is no text", {{"family", "Roboto"}, {"category", 3}}, FontCatalogEntry{"Roboto", ""}},
        {"no family", {{"category", "serif"}}, std::nullopt},
        {"a family that is no text", {{"family", 7}}, std::nullopt},
        {"not an object", json::array({"Roboto"}), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(font_catalog_entry(c.value), c.entry);
    }
}

TEST(FontServiceReply, ACataloguePageFillsTheDialog) {
    struct Case {
        const char* name;
        json reply;
        std::size_t selected_before;
        std::uint32_t total;
        std::vector<FontCatalogEntry> entries;
        std::size_t selected;
    };
    // The middle object has no family, so three objects make two entries. The total of 3 sent with
    // them is the service's own count and is not corrected to 2.
    const json fonts = json::array(
        {{{"family", "A"}, {"category", "serif"}}, {{"category", "skipped: no family"}}, {{"family", "B"}}});
    // The selection stays within the new entries: 9 with two entries becomes 1, and 5 on an empty
    // page becomes 0. A total is taken only when it fits 32 bits: 4294967295 is kept, while
    // 4294967296, -1 and the text "12" give 0. A plain conversion would turn -1 into 4294967295.
    // Without a fonts member the old entry still goes and the total of 7 is kept.
    const std::vector<Case> cases{
        {"entries in order, those without a family skipped",
         {{"total", 3}, {"fonts", fonts}},
         0,
         3,
         {{"A", "serif"}, {"B", ""}},
         0},
        {"the selection is limited to the last entry",
         {{"total", 3}, {"fonts", fonts}},
         9,
         3,
         {{"A", "serif"}, {"B", ""}},
         1},
        {"an empty page", {{"total", 0}, {"fonts", json::array()}}, 5, 0, {}, 0},
        {"the largest 32-bit total", {{"total", 4294967295u}, {"fonts", json::array()}}, 0, 4294967295u, {}, 0},
        {"a total beyond 32 bits", {{"total", 4294967296u}, {"fonts", json::array()}}, 0, 0, {}, 0},
        {"a negative total", {{"total", -1}, {"fonts", json::array()}}, 0, 0, {}, 0},
        {"a total that is no number", {{"total", "12"}, {"fonts", json::array()}}, 0, 0, {}, 0},
        {"no fonts", {{"total", 7}}, 0, 7, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run("");
        run.state().status = "before";
        run.state().mode = waiting_catalogue(c.selected_before);
        apply_font_service_reply(run.state(), c.reply);
        const auto& dialog = std::get<mode::FontCatalog>(run.state().mode);
        EXPECT_EQ(dialog.total, c.total);
        EXPECT_EQ(dialog.entries, c.entries);
        EXPECT_EQ(dialog.selected, c.selected);
        EXPECT_EQ(dialog.message, kFontCatalogReady);
        EXPECT_EQ(dialog.query, "sans");
        EXPECT_EQ(run.state().status, "before");
    }
}

TEST(FontServiceReply, ACatalogueOutsideTheCatalogueIsDropped) {
    EditorRun run("");
    run.state().status = "before";
    run.state().mode = mode::BaseFontList{font_codes({"Alpha"}), 0};
    const EditorMode before = run.state().mode;
    apply_font_service_reply(run.state(), json{{"total", 3}, {"fonts", json::array()}});
    EXPECT_EQ(run.state().mode, before);
    EXPECT_EQ(run.state().status, "before");
}

TEST(FontServiceReply, ErrorsGoToTheStatusAndTheDialog) {
    EditorRun run("");
    run.state().mode = waiting_catalogue(0);
    apply_font_service_reply(run.state(), std::unexpected(FontServiceError::script("Choose a family")));
    EXPECT_EQ(run.state().status, "Choose a family");
    EXPECT_EQ(std::get<mode::FontCatalog>(run.state().mode).message, "Choose a family");

    // A value that is no object is an invalid response.
    apply_font_service_reply(run.state(), json::array({1, 2}));
    EXPECT_EQ(run.state().status, "Font service returned an invalid response");

    // Outside the dialog only the status shows it.
    run.state().mode = mode::Normal{};
    apply_font_service_reply(run.state(), std::unexpected(FontServiceError::unavailable()));
    EXPECT_EQ(run.state().status, "Font browser needs Python 3 and a working network (or its cached catalog)");
    EXPECT_TRUE(is_normal(run.state().mode));
}

TEST(FontServiceReply, AnInstalledFontOpensTheBaseFontListOnIt) {
    const std::string font = std::string(VT_SOURCE_DIR) + "/assets/fonts/lmmono10-regular.otf";
    EditorRun run("some text");
    (void)page_layout(run.state());
    // The layout must be cached before the reply, or the later check that the key is gone would
    // pass without showing anything.
    ASSERT_TRUE(run.state().page_layout_cache.key.has_value());
    run.state().mode = waiting_catalogue(0);
    apply_font_service_reply(run.state(), json{{"family", "Latin Modern Mono"}, {"path", font}});
    EXPECT_EQ(run.state().status, "Font cartridge ready: Latin Modern Mono");
    EXPECT_FALSE(run.state().page_layout_cache.key.has_value());
    const auto* list = std::get_if<mode::BaseFontList>(&run.state().mode);
    ASSERT_NE(list, nullptr);
    ASSERT_LT(list->selected, list->entries.size());
    // The list must equal one opened afresh after the install, which shows that it was built with
    // the new font already registered.
    EXPECT_EQ(list->entries, std::get<mode::BaseFontList>(open_base_font_list(run.state(), 0)).entries);
    EXPECT_EQ(base_font_index_of(list->entries, "Latin Modern Mono"), list->selected);

    // Outside the catalogue the font is registered and the mode stays.
    run.state().mode = mode::Normal{};
    apply_font_service_reply(run.state(), json{{"path", font}});
    EXPECT_EQ(run.state().status, "Font cartridge ready: Latin Modern Mono");
    EXPECT_TRUE(is_normal(run.state().mode));
}

// A file that holds no font and a path with no file both end in a status with the same prefix; the
// rest of the text is not compared. The catalogue must still be open after a rejection.
TEST(FontServiceReply, ARejectedFontKeepsTheCatalogue) {
    TempDir dir;
    write_file(dir.file("bad.ttf"), Bytes{'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't'});
    EditorRun run("");
    run.state().mode = waiting_catalogue(0);
    apply_font_service_reply(run.state(), json{{"path", dir.file("bad.ttf")}});
    EXPECT_TRUE(run.state().status.starts_with("Font rejected: ")) << run.state().status;
    EXPECT_TRUE(std::holds_alternative<mode::FontCatalog>(run.state().mode));
    apply_font_service_reply(run.state(), json{{"path", dir.file("missing.ttf")}});
    EXPECT_TRUE(run.state().status.starts_with("Font rejected: ")) << run.state().status;
}

TEST(FontServiceReply, BaseFontIndexOfIsExact) {
    const auto list = font_codes({"Alpha", "alpha", "Beta", "Alpha"});
    // With "Alpha" at 0 and 3 the first one wins, and case counts, so "alpha" is 1. A name that is
    // not in the list gives no index rather than 0, which would be a real entry.
    EXPECT_EQ(base_font_index_of(list, "Alpha"), 0u);
    EXPECT_EQ(base_font_index_of(list, "alpha"), 1u);
    EXPECT_EQ(base_font_index_of(list, "Beta"), 2u);
    EXPECT_EQ(base_font_index_of(list, "Gamma"), std::nullopt);
}

TEST(FontServiceReply, ARequestWhoseThreadWentAwayIsAnError) {
    EditorRun run("");
    run.state().mode = waiting_catalogue(0);
    {
        // The sender lives to the end of this block. While it does, an empty channel only means
        // "not yet"; once it is gone, the same empty channel can never be answered and counts as
        // an error.
        auto [sender, receiver] = make_channel<FontServiceReply>(std::nullopt);
        run.state().font_request.reply.emplace(std::move(receiver));
        EXPECT_FALSE(take_font_service_reply(run.state()));
    }
    EXPECT_TRUE(take_font_service_reply(run.state()));
    // The receiver is dropped with the answer, so the next call finds no request and returns false
    // instead of reporting the error again.
    EXPECT_FALSE(run.state().font_request.reply.has_value());
    EXPECT_EQ(std::get<mode::FontCatalog>(run.state().mode).message,
              "Font browser needs Python 3 and a working network (or its cached catalog)");
    EXPECT_FALSE(take_font_service_reply(run.state()));
}

TEST(FontServiceRequests, ARunnerThatThrowsStillAnswers) {
    EditorRun run("");
    // An exception leaving a thread's function would end the whole process, so a throw must be
    // turned into an ordinary error reply.
    run.state().font_request.runner = [](const FontServiceRequest&) -> FontServiceReply {
        throw std::runtime_error("lost");
    };
    run.state().mode = waiting_catalogue(0);
    ASSERT_TRUE(start_font_service(run.state().font_request, FontServiceOperation::Search, "", 0));
    // No pass of the loop has taken the first reply yet, so the request still counts as in flight
    // and a second start is refused, however soon the runner has thrown.
    EXPECT_FALSE(start_font_service(run.state().font_request, FontServiceOperation::Search, "", 0));
    settle_font_request(run);
    EXPECT_EQ(run.state().status, "Font browser needs Python 3 and a working network (or its cached catalog)");
}

// The real service (python3 and the carried script) on a cached catalogue,
// from G in the Base Font list to the page in the catalogue.
TEST(FontServiceRequests, TheRealServiceSearchesACachedCatalogue) {
    TempDir cache;
    json catalogue = json::array();
    // The names run from Family 100 to Family 144, so their text order is also their number order.
    // With Roboto Mono after them there are 46 entries, which pages of 40 split into 40 and 6.
    for (int i = 0; i < 45; ++i) {
        catalogue.push_back({{"family", "Family " + std::to_string(100 + i)}, {"category", "serif"}});
    }
    catalogue.push_back({{"family", "Roboto Mono"}, {"category", "monospace"}});
    const std::string text = catalogue.dump();
    write_file(cache.file("google-catalog.json"), Bytes(text.begin(), text.end()));
    ScopedEnv font_dir("RU51_FONT_DIR", cache.path());

    EditorRun run("");
    run.state().mode = mode::BaseFontList{font_codes({"Alpha"}), 0};
    run.keys("g");
    (void)run.run();
    // The run ends with the typed input, while the service may still be working; further passes
    // take its reply.
    settle_font_request(run);
    auto* dialog = std::get_if<mode::FontCatalog>(&run.state().mode);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->message, kFontCatalogReady) << run.state().status;
    EXPECT_EQ(dialog->total, 46u);
    ASSERT_EQ(dialog->entries.size(), 40u);
    EXPECT_EQ(dialog->entries[0], (FontCatalogEntry{"Family 100", "serif"}));

    run.keys("<PageDown>");
    (void)run.run();
    settle_font_request(run);
    // The pointer is fetched anew after each run, as a change of mode would leave the old one
    // dangling.
    dialog = std::get_if<mode::FontCatalog>(&run.state().mode);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->offset, 40u);
    ASSERT_EQ(dialog->entries.size(), 6u);
    EXPECT_EQ(dialog->entries[5], (FontCatalogEntry{"Roboto Mono", "monospace"}));

    run.keys("mono<F2>");
    (void)run.run();
    settle_font_request(run);
    dialog = std::get_if<mode::FontCatalog>(&run.state().mode);
    ASSERT_NE(dialog, nullptr);
    // Only one entry matches "mono", so the new search must go back from offset 40 to 0; from 40
    // its page would be empty.
    EXPECT_EQ(dialog->offset, 0u);
    EXPECT_EQ(dialog->total, 1u);
    EXPECT_EQ(dialog->entries, (std::vector<FontCatalogEntry>{{"Roboto Mono", "monospace"}}));
}

}  // namespace
}  // namespace vt::test
