// The keys of the Base Font list and of the font catalogue, through the
// running editor, with the font service answered by a script.
#include "editor/fonts/font_dialogs.hpp"

#include <gtest/gtest.h>

#include "document/model/element_kind.hpp"
#include "editor/fonts/font_service_client.hpp"
#include "editor/fonts/font_test_support.hpp"

namespace vt::test {
namespace {

// Puts a dialog straight into the editor's mode, types keys, lets the editor run, and then reads
// the mode, the document and the state. The echo service answers a search with a single entry
// named after the request, such as "search|mono|80", so the tests read from the dialog what was
// asked. Replies arrive separately from the keys, so settle_font_request() comes before a check on
// a reply, and the dialog is looked up again after it. One test calls the key handlers directly,
// to see the messages that a reply would replace.
const std::vector<std::string> kFamilies{"Alpha", "Beta", "Gamma", "Delta"};

// Entries are named by index, so selection 2 is "Family 2". The counts need not agree: three
// entries with a total of 100 stand for a page of a longer catalogue. The message stays empty, so
// one found later was put there by the editor.
mode::FontCatalog catalogue(std::string query, std::uint32_t offset, std::uint32_t total, std::size_t entries,
                            std::size_t selected) {
    mode::FontCatalog dialog;
    dialog.query = std::move(query);
    dialog.offset = offset;
    dialog.total = total;
    dialog.selected = selected;
    for (std::size_t i = 0; i < entries; ++i) dialog.entries.push_back({"Family " + std::to_string(i), "serif"});
    return dialog;
}

// The font family of the element at an index, if it is a font change.
std::optional<std::string> font_at(const EditorState& state, std::size_t index) {
    const auto& elements = state.document.document.elements;
    if (index >= elements.size()) return std::nullopt;
    const auto* format = std::get_if<element_kind::Format>(&elements[index].kind);
    if (format == nullptr) return std::nullopt;
    const auto* font = std::get_if<format_kind::Font>(&format->code->kind);
    // The name is itself optional, so a font change without a name gives the same answer as an
    // element that is no font change.
    return font != nullptr ? font->name : std::nullopt;
}

// Four families make 3 the last index, and moves past either end stay where they are instead of
// wrapping round.
TEST(BaseFontListKeys, MoveCloseAndStay) {
    struct Case {
        const char* name;
        std::size_t selected;
        const char* keys;
        std::optional<std::size_t> after;  // none: the list closed
    };
    const std::vector<Case> cases{
        {"down", 0, "<Down>", 1},
        {"down stops at the last", 3, "<Down>", 3},
        {"up", 2, "<Up>", 1},
        {"up stops at the first", 0, "<Up>", 0},
        {"other keys keep the list", 1, "x<Tab><F3>", 1},
        {"F1", 1, "<F1>", std::nullopt},
        {"F7 with a modifier", 1, "<Alt-F7>", std::nullopt},
        {"Esc", 1, "<Esc>", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run("ab[|]");
        run.state().mode = mode::BaseFontList{font_codes(kFamilies), c.selected};
        run.keys(c.keys);
        (void)run.run();
        const auto* list = std::get_if<mode::BaseFontList>(&run.state().mode);
        if (c.after) {
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->selected, *c.after);
        } else {
            // Checking for the normal mode, and not just for a missing list, tells a closed list
            // from one that opened another dialog.
            EXPECT_TRUE(is_normal(run.state().mode));
        }
        // Neither moving nor closing may leave a code in the text.
        EXPECT_EQ(run.document(), "ab[|]");
    }
}

// Each letter is tried in both cases and must do the same. The list gives way to a prompt or to a
// menu, and the document stays as it was, since nothing has been chosen yet.
TEST(BaseFontListKeys, LettersOpenTheFontPromptsAndTheBaseFontMenu) {
    struct Case {
        const char* keys;
        std::optional<std::uint8_t> prompt;  // the value prompt's kind, or the Base Font menu
    };
    const std::vector<Case> cases{
        {"l", 12}, {"L", 12}, {"n", 11}, {"N", 11}, {"s", 10}, {"S", 10}, {"o", std::nullopt}, {"O", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EditorRun run("ab[|]");
        run.state().mode = mode::BaseFontList{font_codes(kFamilies), 1};
        run.keys(c.keys);
        (void)run.run();
        if (c.prompt) {
            const auto* prompt = std::get_if<mode::ValuePrompt>(&run.state().mode);
            ASSERT_NE(prompt, nullptr);
            EXPECT_EQ(prompt->kind, *c.prompt);
        } else {
            const auto* menu = std::get_if<mode::Menu>(&run.state().mode);
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(menu->kind, 26);
        }
        EXPECT_EQ(run.document(), "ab[|]");
    }
}

// The cursor stands between a and b, so the font becomes element 1 and the cursor moves past it to
// 2. Index 2 of the families is Gamma.
TEST(BaseFontListKeys, EnterOrOneInsertsTheChosenFontAsOneUndoStep) {
    for (const char* keys : {"<Enter>", "1"}) {
        SCOPED_TRACE(keys);
        EditorRun run("a[|]b");
        run.state().mode = mode::BaseFontList{font_codes(kFamilies), 2};
        run.keys(keys);
        (void)run.run();
        EXPECT_TRUE(is_normal(run.state().mode));
        EXPECT_EQ(font_at(run.state(), 1), "Gamma");
        EXPECT_EQ(run.state().cursor, 2u);
        EXPECT_TRUE(run.state().document.document.modified);
        // The same run takes more keys and goes on from its present state. A single undo must
        // bring back both the text and the cursor.
        run.keys("<Ctrl-z>");
        (void)run.run();
        EXPECT_EQ(run.document(), "a[|]b");
    }
    // A selection past the list inserts nothing and closes.
    EditorRun run("a[|]b");
    // With an empty list even index 0 is past the end.
    run.state().mode = mode::BaseFontList{{}, 0};
    run.keys("<Enter>");
    (void)run.run();
    EXPECT_TRUE(is_normal(run.state().mode));
    EXPECT_EQ(run.document(), "a[|]b");
}

// Three entries show what is dropped: a failed render with a family goes, a failed one without a
// family stays, and a pending one stays. The key x does nothing else in the list, so what changes
// comes from the clearing alone.
TEST(BaseFontListKeys, EveryKeyDropsTheSampleErrors) {
    EditorRun run("");
    EditorState& state = run.state();
    state.mode = mode::BaseFontList{font_codes(kFamilies), 0};
    RenderKey sample;
    sample.kind = RenderKind::Viewport;
    sample.family = "Alpha";
    RenderKey equation = sample;
    // Still the same kind of render, so the missing family is the one thing that sets it apart
    // from the sample.
    equation.family.reset();
    RenderKey pending = sample;
    // Another family gives it a key of its own; with the same one it would overwrite the failed
    // entry in the map.
    pending.family = "Beta";
    state.raster_worker.renders[sample] = RenderEntry{render_state::Failed{"no"}, 0};
    state.raster_worker.renders[equation] = RenderEntry{render_state::Failed{"no"}, 0};
    state.raster_worker.renders[pending] = RenderEntry{render_state::Pending{}, 0};
    state.kitty.last_error = "Kitty image 1464926208: ENOENT";
    run.keys("x");
    (void)run.run();
    EXPECT_FALSE(state.raster_worker.renders.contains(sample));
    EXPECT_TRUE(state.raster_worker.renders.contains(equation));
    EXPECT_TRUE(state.raster_worker.renders.contains(pending));
    // The transport error has to go as well, because the screen asks for no sample while one is
    // recorded.
    EXPECT_FALSE(state.kitty.last_error.has_value());
}

TEST(BaseFontListKeys, GOpensTheCatalogueOnItsFirstSearch) {
    for (const char* keys : {"g", "G"}) {
        SCOPED_TRACE(keys);
        EditorRun run("");
        use_echo_service(run);
        run.state().mode = mode::BaseFontList{font_codes(kFamilies), 1};
        run.keys(keys);
        (void)run.run();
        settle_font_request(run);
        const auto* dialog = std::get_if<mode::FontCatalog>(&run.state().mode);
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->entries.size(), 1u);
        // The echo reads as action, query and offset: a search with an empty query from the start
        // of the catalogue.
        EXPECT_EQ(dialog->entries[0], (FontCatalogEntry{"search||0", "sans-serif"}));
        EXPECT_EQ(dialog->total, 100u);
        EXPECT_EQ(dialog->message, kFontCatalogReady);
    }
}

// Until the reply comes, the dialogs tell that a request runs.
TEST(FontDialogs, MessagesWhileARequestRuns) {
    EditorRun run("");
    use_echo_service(run);
    EditorState& state = run.state();
    const KeyEvent g = KeyEvent::chr(U'g');
    // The handler returns the next mode, which is compared here before the reply is taken in. The
    // whole dialog is compared, so besides the message it must have an empty query, no entries and
    // offset 0.
    EditorMode opened = base_font_list_key(state, g, mode::BaseFontList{font_codes(kFamilies), 1});
    mode::FontCatalog expected;
    expected.message = kFontCatalogLoading;
    EXPECT_EQ(opened, EditorMode(expected));
    // One request may run at a time, so each has to be finished before the next handler is called,
    // or that one would report that the service is busy.
    settle_font_request(run);

    const KeyEvent enter = KeyEvent::key(KeyCode::Enter);
    EditorMode installing = font_catalog_key(state, enter, catalogue("", 0, 100, 3, 2));
    EXPECT_EQ(std::get<mode::FontCatalog>(installing).message, kFontDownloading);
    settle_font_request(run);

    const KeyEvent f2 = KeyEvent::function(2);
    EditorMode searching = font_catalog_key(state, f2, catalogue("", 0, 100, 3, 2));
    EXPECT_EQ(std::get<mode::FontCatalog>(searching).message, kFontCatalogLoading);
    settle_font_request(run);
}

TEST(FontCatalogKeys, TheQuery) {
    const std::string k119(119, 'q');
    struct Case {
        const char* name;
        std::string query;
        const char* keys;
        std::string after;
    };
    const std::vector<Case> cases{
        {"typed characters are appended", "ro", "bo<Space>x", "robo x"},
        {"backspace takes the last character", "ab\u00e9", "<Backspace>", "ab"},
        {"backspace on nothing", "", "<Backspace>", ""},
        {"ctrl and alt characters are not typed", "a", "<Ctrl-b><Alt-c>", "a"},
        {"a character that still fits at 119 bytes", k119, "z", k119 + "z"},
        {"nothing more at 120 bytes", k119 + "z", "y", k119 + "z"},
        {"a 4-byte character at 119 bytes is refused", k119, "\U0001F600", k119},
        {"a 4-byte character at 116 bytes fits", std::string(116, 'q'), "\U0001F600",
         std::string(116, 'q') + "\U0001F600"},
        {"letters that are commands elsewhere are typed", "", "Gg1", "Gg1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run("");
        use_echo_service(run);
        run.state().mode = catalogue(c.query, 0, 0, 0, 0);
        run.keys(c.keys);
        (void)run.run();
        const auto* dialog = std::get_if<mode::FontCatalog>(&run.state().mode);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->query, c.after);
        // Typing changes the query and sends nothing; a search waits for its own key.
        EXPECT_FALSE(run.state().font_request.reply.has_value());
    }
}

// A page is 40 entries. Page down goes from 40 to 80 when the total is 100, but not from 80, as
// 120 is past the end, nor from 0 with a total of 40, where the next page would be empty. Page up
// stops at 0 and still sends its search. Each request that goes out puts the selection back on the
// first entry.
TEST(FontCatalogKeys, SelectionPagesAndSearches) {
    struct Case {
        const char* name;
        mode::FontCatalog before;
        const char* keys;
        std::size_t selected;
        std::uint32_t offset;
        std::optional<std::string> asked;  // the request that went out, if any
    };
    const std::vector<Case> cases{
        {"down", catalogue("", 0, 100, 3, 0), "<Down><Down><Down>", 2, 0, std::nullopt},
        {"up stops at the first", catalogue("", 0, 100, 3, 1), "<Up><Up>", 0, 0, std::nullopt},
        {"down in an empty page", catalogue("", 0, 0, 0, 0), "<Down>", 0, 0, std::nullopt},
        {"page down", catalogue("mono", 40, 100, 5, 3), "<PageDown>", 0, 80, "search|mono|80"},
        {"page down on the last page does nothing", catalogue("mono", 80, 100, 5, 3), "<PageDown>", 3, 80,
         std::nullopt},
        {"page down when the next page would start at the total", catalogue("", 0, 40, 5, 3), "<PageDown>", 3, 0,
         std::nullopt},
        {"page up", catalogue("mono", 80, 100, 5, 3), "<PageUp>", 0, 40, "search|mono|40"},
        {"page up on the first page searches it again", catalogue("mono", 0, 100, 5, 3), "<PageUp>", 0, 0,
         "search|mono|0"},
        {"F2 searches the query from the start", catalogue("sans", 80, 100, 5, 3), "<F2>", 0, 0, "search|sans|0"},
        {"F5 refreshes the catalogue", catalogue("sans", 80, 100, 5, 3), "<F5>", 0, 0, "refresh|sans|0"},
        {"F3, F4 and F6 do nothing", catalogue("sans", 80, 100, 5, 3), "<F3><F4><F6>", 3, 80, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run("");
        // None of the cases starts with a total of 1000, so finding it afterwards proves that the
        // reply reached the dialog.
        use_echo_service(run, 1000);
        run.state().mode = c.before;
        run.keys(c.keys);
        (void)run.run();
        const auto* dialog = std::get_if<mode::FontCatalog>(&run.state().mode);
        ASSERT_NE(dialog, nullptr);
        // The selection and the offset are checked before the reply is waited for.
        EXPECT_EQ(dialog->selected, c.selected);
        EXPECT_EQ(dialog->offset, c.offset);
        settle_font_request(run);
        dialog = std::get_if<mode::FontCatalog>(&run.state().mode);
        ASSERT_NE(dialog, nullptr);
        // Without a request the dialog must keep its old entries and total, even after the wait.
        if (!c.asked) {
            EXPECT_EQ(dialog->entries, c.before.entries);
            EXPECT_EQ(dialog->total, c.before.total);
            continue;
        }
        ASSERT_EQ(dialog->entries.size(), 1u);
        EXPECT_EQ(dialog->entries[0].family, *c.asked);
        EXPECT_EQ(dialog->total, 1000u);
    }
}

TEST(FontCatalogKeys, OneRequestAtATime) {
    EditorRun run("");
    use_echo_service(run);
    // A request whose reply never comes while the test holds its sender.
    auto [sender, receiver] = make_channel<FontServiceReply>(std::nullopt);
    // Putting the receiver into the state makes the editor take a request to be running, without
    // asking the service for anything.
    run.state().font_request.reply.emplace(std::move(receiver));
    for (const char* keys : {"<F2>", "<F5>", "<PageUp>", "<Enter>"}) {
        SCOPED_TRACE(keys);
        // A new dialog for each key clears the message, so each key has to report the busy service
        // itself. Page up counts although the offset is 0, because it searches the first page
        // again.
        run.state().mode = catalogue("", 0, 100, 2, 1);
        run.keys(keys);
        (void)run.run();
        const auto* dialog = std::get_if<mode::FontCatalog>(&run.state().mode);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->message, kFontRequestBusy);
    }
    run.state().mode = mode::BaseFontList{font_codes(kFamilies), 0};
    run.keys("g");
    (void)run.run();
    const auto* dialog = std::get_if<mode::FontCatalog>(&run.state().mode);
    ASSERT_NE(dialog, nullptr);
    // The catalogue opens all the same, with the busy message in place of the loading one.
    EXPECT_EQ(dialog->message, kFontRequestBusy);
}

TEST(FontCatalogKeys, EnterInstallsTheSelectedFamily) {
    EditorRun run("");
    use_echo_service(run);
    run.state().mode = catalogue("", 0, 100, 3, 2);
    run.keys("<Enter>");
    (void)run.run();
    // The answer is waited for here, because the status and the message below are set from it.
    settle_font_request(run);
    auto* dialog = std::get_if<mode::FontCatalog>(&run.state().mode);
    // The scripted install answers with an error: the status and the dialog
    // show it.
    EXPECT_EQ(run.state().status, "installed Family 2");
    dialog = std::get_if<mode::FontCatalog>(&run.state().mode);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->message, "installed Family 2");

    // Without entries Enter starts nothing.
    run.state().mode = catalogue("", 0, 0, 0, 0);
    run.keys("<Enter>");
    (void)run.run();
    // No receiver means that no request is running: this Enter began none, and the earlier install
    // has been taken in.
    EXPECT_FALSE(run.state().font_request.reply.has_value());
}

// F1 and F7 close the catalogue with or without a modifier. The query, the entries and the
// selection are filled in to show that none of them holds it open.
TEST(FontCatalogKeys, F1F7AndEscClose) {
    for (const char* keys : {"<F1>", "<Shift-F1>", "<F7>", "<Ctrl-F7>", "<Esc>"}) {
        SCOPED_TRACE(keys);
        EditorRun run("");
        run.state().mode = catalogue("abc", 0, 100, 3, 1);
        run.keys(keys);
        (void)run.run();
        EXPECT_TRUE(is_normal(run.state().mode));
    }
}

}  // namespace
}  // namespace vt::test
