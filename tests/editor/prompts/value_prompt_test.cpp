// The value prompts as a user meets them: a prompt opened, keys typed, then
// the document with its marks, the status and the mode that follows.
#include "editor/prompts/value_prompt.hpp"

#include <gtest/gtest.h>

#include "base/utf8.hpp"
#include "editor/caches/current_page_layout.hpp"
#include "editor/core/document_edits.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/harness/fixture_notation.hpp"
#include "editor/model/line_editing.hpp"
#include "editor/transfers/object_transfer.hpp"
#include "media/graphic/png_encoder.hpp"
#include "support/test_support.hpp"
#include "test_paths.hpp"

namespace vt::test {
namespace {

// One prompt opened on a document and what is left after the keys. In the fixture and the expected
// document [|] is the cursor and other brackets are codes. The parameter carries what an earlier
// prompt has settled, such as a left margin of 1200 units while the right one is asked for.
struct PromptCase {
    const char* name;
    const char* fixture;
    PromptKind kind;
    std::uint32_t parameter;
    const char* keys;
    const char* document;
    const char* status;
    // The mode after the keys: its name, and for a prompt its kind, its
    // parameter and its text.
    const char* mode;
};

// Puts the mode into one comparable text. A prompt shows its kind, parameter and typed text, such
// as ValuePrompt RightMargin 1200 "7.6in"; a menu shows its number; other modes show their name
// alone.
std::string mode_text(const EditorMode& mode) {
    std::string text(editor_mode_name(mode));
    if (const auto* prompt = std::get_if<mode::ValuePrompt>(&mode)) {
        text += " " + std::string(kPromptKinds[prompt->kind].name) + " " + std::to_string(prompt->parameter) + " \"" +
                scalars_to_utf8(prompt->input.text) + "\"";
    } else if (const auto* menu = std::get_if<mode::Menu>(&mode)) {
        text += " " + std::to_string(menu->kind);
    }
    return text;
}

// Opens the prompt directly instead of through the menus, so a case depends only on its kind and
// parameter. The keys are merely queued until the run plays them, so the checks must come after
// it.
void run_prompt_cases(const std::vector<PromptCase>& cases) {
    for (const PromptCase& c : cases) {
        SCOPED_TRACE(c.name);
        EditorRun run(c.fixture);
        run.state().mode = open_value_prompt(c.kind, c.parameter);
        run.keys(c.keys);
        (void)run.run();
        EXPECT_EQ(run.document(), c.document);
        EXPECT_EQ(run.state().status, c.status);
        EXPECT_EQ(mode_text(run.state().mode), c.mode);
    }
}

using K = PromptKind;

// Margins are asked for in pairs. The first value is not inserted but becomes the next prompt's
// parameter, and one code with both goes in after the second. A comma gives both at once and skips
// the second prompt.
TEST(ValuePrompt, MarginsSpacingHeightTabsAndPaper) {
    // A refused value leaves the document alone and keeps the prompt open with its text, so the
    // user can correct it. Some values parse well and fail only against the page: 5.5 inches at
    // the bottom with 6600 units, also 5.5 inches, at the top leave no height, and paper 2 inches
    // wide is used up by its margins.
    run_prompt_cases({
        {"a left margin opens the right one", "ab[|]", K::LeftMargin, 0, "1in<Enter>", "ab[|]", "Ready",
         "ValuePrompt RightMargin 1200 \"\""},
        {"the right margin inserts both", "ab[|]", K::RightMargin, 1200, " 1.5\"<Enter>", "ab[L/R Mar: 1\"/1.5\"][|]",
         "Format inserted", "Normal"},
        {"no printable width", "ab[|]", K::RightMargin, 1200, "7.6in<Enter>", "ab[|]",
         "Margins leave no printable width", "ValuePrompt RightMargin 1200 \"7.6in\""},
        {"two values at once", "[|]", K::LeftMargin, 0, "1,1<Enter>", "[L/R Mar: 1\"/1\"][|]", "Format inserted",
         "Normal"},
        {"three values", "[|]", K::LeftMargin, 0, "1,1,1<Enter>", "[|]", "Enter two measurements separated by a comma",
         "ValuePrompt LeftMargin 0 \"1,1,1\""},
        {"a bad piece", "[|]", K::TopMargin, 0, "1,x<Enter>", "[|]", "Enter a number",
         "ValuePrompt TopMargin 0 \"1,x\""},
        {"a bad first margin", "[|]", K::TopMargin, 0, "99<Enter>", "[|]", "Use a value from 0 to 54.6125",
         "ValuePrompt TopMargin 0 \"99\""},
        {"top and bottom", "[|]", K::TopMargin, 0, "1cm<Enter>", "[|]", "Ready", "ValuePrompt BottomMargin 472 \"\""},
        {"top and bottom at once", "[|]", K::TopMargin, 0, "0.5,72pt<Enter>", "[T/B Mar: 0.5\"/1\"][|]",
         "Format inserted", "Normal"},
        {"no printable height", "[|]", K::BottomMargin, 6600, "5.5<Enter>", "[|]", "Margins leave no printable height",
         "ValuePrompt BottomMargin 6600 \"5.5\""},
        {"spacing one and a half", "[|]", K::LineSpacing, 0, "1.5<Enter>", "[Ln Spacing: 1.5][|]", "Format inserted",
         "Normal"},
        {"spacing out of range", "[|]", K::LineSpacing, 0, "25<Enter>", "[|]", "Use a value from 0.1 to 20",
         "ValuePrompt LineSpacing 0 \"25\""},
        {"line height", "[|]", K::LineHeightValue, 0, "0.25in<Enter>", "[Ln Height: 0.25\"][|]", "Format inserted",
         "Normal"},
        {"automatic line height", "[|]", K::LineHeightValue, 0, "0<Enter>", "[Ln Height: 0\"][|]", "Format inserted",
         "Normal"},
        {"tabs", "[|]", K::TabPositions, 0, "1, 2,3in<Enter>", "[Tab Set: 3 stops][|]", "Format inserted", "Normal"},
        {"tabs that repeat", "[|]", K::TabPositions, 0, "1, 2, 2<Enter>", "[|]", "Tab stops must increase",
         "ValuePrompt TabPositions 0 \"1, 2, 2\""},
        {"tabs with a hole", "[|]", K::TabPositions, 0, "1,,2<Enter>", "[|]", "Enter a number",
         "ValuePrompt TabPositions 0 \"1,,2\""},
        {"paper", "[|]", K::PaperSize, 0, "8.5,14<Enter>", "[Paper Sz: Custom 8.5\"x14\"][|]", "Format inserted",
         "Normal"},
        {"paper within the margins", "[|]", K::PaperSize, 0, "2,14<Enter>", "[|]",
         "Enter paper width,height larger than the margins", "ValuePrompt PaperSize 0 \"2,14\""},
        {"paper too large", "[|]", K::PaperSize, 0, "8.5,55<Enter>", "[|]", "Use a value from 0 to 54.6125",
         "ValuePrompt PaperSize 0 \"8.5,55\""},
        {"paper with one value", "[|]", K::PaperSize, 0, "8.5<Enter>", "[|]",
         "Enter paper width,height larger than the margins", "ValuePrompt PaperSize 0 \"8.5\""},
    });
}

// Several prompts have two lines of refusal with different messages. For newspaper columns 300
// does not fit a byte and fails as a number, while 1 is a valid number that the column check
// refuses. For table rows 70000 fails as a number and 0 fails on the table's size.
TEST(ValuePrompt, FontsCharactersColumnsAndTables) {
    // Compose splits at the first comma only, so "8,1,2" leaves "1,2" as the number, and that is
    // refused. Blanks around either part are dropped. For the table the parameter 2 is the column
    // count from the prompt before; the cursor ends in the first cell and a menu follows.
    run_prompt_cases({
        {"a family at 12 points", "a[|]", K::FontFamily, 0, " Courier 10cpi <Enter>", "a[Font: Courier 10cpi 12pt][|]",
         "Format inserted", "Normal"},
        {"a family that is not ASCII", "a[|]", K::FontFamily, 0, "Gar\u00e7on<Enter>", "a[|]",
         "Font name must be 1\u201380 printable ASCII characters", "ValuePrompt FontFamily 0 \"Gar\u00e7on\""},
        {"no family", "a[|]", K::FontFamily, 0, "  <Enter>", "a[|]",
         "Font name must be 1\u201380 printable ASCII characters", "ValuePrompt FontFamily 0 \"  \""},
        {"a size without a font", "a[|]", K::FontSize, 0, "14.5<Enter>", "a[Font: Unknown Font 14.5pt][|]",
         "Format inserted", "Normal"},
        {"a size out of range", "a[|]", K::FontSize, 0, "0.5<Enter>", "a[|]", "Use a value from 1 to 500",
         "ValuePrompt FontSize 0 \"0.5\""},
        {"compose alpha", "a[|]b", K::ComposeCharacter, 0, " 8 , 1 <Enter>", "a\u03b1[|]b", "Format inserted",
         "Normal"},
        {"compose with a semicolon", "[|]", K::ComposeCharacter, 0, "8;1<Enter>", "[|]",
         "Enter character set,number (e.g. 8,1 for alpha)", "ValuePrompt ComposeCharacter 0 \"8;1\""},
        {"compose set 300", "[|]", K::ComposeCharacter, 0, "300,1<Enter>", "[|]", "Set must be 0\u2013255",
         "ValuePrompt ComposeCharacter 0 \"300,1\""},
        {"compose number -1", "[|]", K::ComposeCharacter, 0, "8,-1<Enter>", "[|]", "Number must be 0\u2013255",
         "ValuePrompt ComposeCharacter 0 \"8,-1\""},
        {"compose at the second comma", "[|]", K::ComposeCharacter, 0, "8,1,2<Enter>", "[|]",
         "Number must be 0\u2013255", "ValuePrompt ComposeCharacter 0 \"8,1,2\""},
        {"newspaper columns", "a[|]", K::NewspaperColumns, 0, "3<Enter>", "a[Columns: 3 Newspaper][|]",
         "Format inserted", "Menu 14"},
        {"one newspaper column", "a[|]", K::NewspaperColumns, 0, "1<Enter>", "a[|]",
         "Columns do not fit; use 2\u201324 with usable margins", "ValuePrompt NewspaperColumns 0 \"1\""},
        {"newspaper columns past a byte", "a[|]", K::NewspaperColumns, 0, "300<Enter>", "a[|]", "Use 2\u201324 columns",
         "ValuePrompt NewspaperColumns 0 \"300\""},
        {"table columns", "[|]", K::TableColumns, 0, "+3<Enter>", "[|]", "Ready", "ValuePrompt TableRows 3 \"\""},
        {"no table columns", "[|]", K::TableColumns, 0, "0<Enter>", "[|]", "Use 1\u201332 columns",
         "ValuePrompt TableColumns 0 \"0\""},
        {"33 table columns", "[|]", K::TableColumns, 0, "33<Enter>", "[|]", "Use 1\u201332 columns",
         "ValuePrompt TableColumns 0 \"33\""},
        {"a table", "a[|]b", K::TableRows, 2, "2<Enter>",
         "a[Table: 2 columns][Row][Cell 1 Span 1\u00d71][|][Cell 2 Span 1\u00d71][Row][Cell 1 Span 1\u00d71][Cell 2 "
         "Span 1\u00d71][Table Off]b",
         "Format inserted", "Menu 17"},
        {"no rows", "[|]", K::TableRows, 2, "0<Enter>", "[|]",
         "Table exceeds supported size (1\u201332 columns, 1\u20131000 rows) or margins",
         "ValuePrompt TableRows 2 \"0\""},
        {"rows past a word", "[|]", K::TableRows, 2, "70000<Enter>", "[|]", "Use 1\u20131000 rows",
         "ValuePrompt TableRows 2 \"70000\""},
    });
}

// In the editing case abcd loses its c to Left and Backspace and its a to Home and Delete. Then x
// goes in front and y at the end, Right has nowhere to go, and z follows: xbdyz. Closing with Esc
// or Shift-F1 drops the typed text and leaves the status as it was.
TEST(ValuePrompt, Keys) {
    run_prompt_cases({
        {"Esc closes", "[|]", K::LineSpacing, 0, "2<Esc>", "[|]", "Ready", "Normal"},
        {"F1 with Shift closes", "[|]", K::LineSpacing, 0, "2<Shift-F1>", "[|]", "Ready", "Normal"},
        {"keys that do nothing", "[|]", K::LineSpacing, 0,
         "1<F2><F7><Up><Down><PageUp><PageDown><Tab><BackTab><Insert>2", "[|]", "Ready",
         "ValuePrompt LineSpacing 0 \"12\""},
        {"editing keys", "[|]", K::FontFamily, 0, "abcd<Left><Backspace><Home><Delete>x<End>y<Right>z", "[|]", "Ready",
         "ValuePrompt FontFamily 0 \"xbdyz\""},
        {"no characters with Ctrl or Alt", "[|]", K::FontFamily, 0, "a<Alt-b><Ctrl-c>d", "[|]", "Ready",
         "ValuePrompt FontFamily 0 \"ad\""},
    });
}

// A prefilled text stays marked for replacement while the field is edited:
// the first character typed replaces it all.
TEST(ValuePrompt, EditingKeysLeaveTheReplacementMark) {
    // Backspace and Delete can take at most two of the three letters, so a result of x alone shows
    // that the remaining text was replaced and not added to.
    EditorRun run("[|]");
    run.state().mode = mode::ValuePrompt{prefilled_line(U"abc"), prompt_kind_byte(K::FontFamily), 0};
    run.keys("<Backspace><Left><Delete><Home><End>x");
    (void)run.run();
    EXPECT_EQ(mode_text(run.state().mode), "ValuePrompt FontFamily 0 \"x\"");
}

// Each block has its own run, and folder where it needs one, so a status, block buffer or loaded
// font in one cannot satisfy the checks of another.
TEST(ValuePrompt, RetrieveAndLocalFonts) {
    {
        // Enter on the empty prompt takes the block buffer instead of a file. It is filled by hand
        // here, and the cursor ends after the pasted text.
        SCOPED_TRACE("an empty retrieve pastes the block buffer");
        EditorRun run("a[|]b");
        run.state().block_buffer = fixture_document("xy");
        run.keys("<Shift-F10><Enter>");
        (void)run.run();
        EXPECT_EQ(run.document(), "axy[|]b");
        EXPECT_EQ(mode_text(run.state().mode), "Normal");
    }
    {
        SCOPED_TRACE("a retrieve path is not trimmed");
        TempDir dir;
        // The file does exist under its exact name. Only the blank typed after the path makes the
        // lookup fail, which proves the blank was kept.
        write_file(dir.file("doc.md"), Bytes{'t', 'x', 't'});
        EditorRun run("[|]");
        run.keys("<Shift-F10>" + fixture_escape(dir.file("doc.md")) + " <Enter>");
        (void)run.run();
        EXPECT_EQ(run.document(), "[|]");
        EXPECT_EQ(run.state().status, "File does not exist");
    }
    {
        SCOPED_TRACE("a font that does not load");
        EditorRun run("[|]");
        run.state().mode = open_value_prompt(K::LocalFontPath);
        run.keys("/nonexistent/font.ttf<Enter>");
        (void)run.run();
        // Only a change from Ready is required, since the wording of the load error is not what
        // this case is about. The prompt stays open with the path for another try.
        EXPECT_NE(run.state().status, "Ready");
        EXPECT_EQ(mode_text(run.state().mode), "ValuePrompt LocalFontPath 0 \"/nonexistent/font.ttf\"");
    }
    {
        SCOPED_TRACE("a font that loads, the path trimmed");
        TempDir dir;
        // The copy is named plex.ttf, so the family name in the status below must come from the
        // font's own data and not from the file name.
        write_file(dir.file("plex.ttf"),
                   read_file(std::string(VT_SOURCE_DIR) + "/assets/fonts/IBMPlexMono-Regular.ttf"));
        EditorRun run("[|]");
        run.state().mode = open_value_prompt(K::LocalFontPath);
        (void)page_layout(run.state());
        // The layout has to be built once before this, or there would be no earlier version to
        // compare with. After the load either the cache has lost its key or it has been rebuilt
        // under a higher version; both mean the old pages are not used.
        const std::uint64_t version = run.state().page_layout_cache.version;
        run.keys(" " + fixture_escape(dir.file("plex.ttf")) + " <Enter>");
        (void)run.run();
        // The pages are laid out afresh.
        EXPECT_TRUE(!run.state().page_layout_cache.key || run.state().page_layout_cache.version > version);
        EXPECT_EQ(run.state().status, "Loaded font cartridge: IBM Plex Mono; select it with Ctrl-F8, 4");
        // Loading makes the font available but inserts no code; selecting it is a separate step.
        EXPECT_EQ(run.document(), "[|]");
        EXPECT_EQ(mode_text(run.state().mode), "Normal");
    }
}

// The Graphics menu's Figure: the path as typed goes to the image loader,
// and the picture it reads is inserted at the cursor.
TEST(ValuePrompt, FigureFromAPath) {
    TempDir dir;
    // Four pixels of three bytes each, two rows of two: red, green, blue and white.
    const Bytes pixels{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    write_file(dir.file("red.png"), encode_rgb_png(pixels, 2, 2));
    EditorRun run("a[|]b");
    // The importer has two sides. One goes into the editor's state, and the other stays here so
    // that the test can play the loader itself.
    auto [importer, loader_ends] = make_image_importer();
    run.state().image_importer = std::move(importer);
    run.keys("<Alt-F9>1" + fixture_escape(dir.file("red.png")) + "<Enter>");
    // The request exists only after Enter has been handled, so serving it is a step of the script
    // behind the keys. The pause after it keeps the loop going long enough to take in the loaded
    // picture.
    run.terminal().then([&] { serve_queued_image_request(loader_ends); });
    run.terminal().pause(2);
    (void)run.run();
    EXPECT_EQ(run.document(), "a[Figure: embedded WPG image][|]b");
    EXPECT_EQ(run.state().status, kInsertedImageStatus);
}

// One Enter is one undo step, however many codes it inserts; Compose opens
// from Ctrl-2.
TEST(ValuePrompt, OneEnterIsOneUndoStep) {
    // Three columns by four rows make many codes from one Enter, so an undo that took them back
    // singly would show at once. The Esc leaves the menu that opens after a table is inserted.
    EditorRun run("a[|]b");
    run.state().mode = open_value_prompt(K::TableRows, 3);
    run.keys("4<Enter><Esc>");
    (void)run.run();
    // The two letters, one table code, four rows of a row code and three cells each, and the
    // closing code: 2 + 1 + 16 + 1 = 20.
    EXPECT_EQ(open_document(run.state()).elements.size(), 2u + 1 + 4 * 4 + 1);
    // A single undo has to bring back the plain ab, because the document checked below has the new
    // character and no trace of the table.
    run.keys("<Ctrl-z><Ctrl-2>8,1<Enter>");
    (void)run.run();
    EXPECT_EQ(run.document(), "a\u03b1[|]b");
}

// The prompts as the menus open them.
TEST(ValuePrompt, ReachedFromTheMenus) {
    // Here the first digits choose menu entries and the rest go to the prompt they open. In the
    // first row 2 and 1 lead to the table prompt, 3 is the column count, 1 is the row count, and
    // F7 leaves the menu that follows. In the second row 1 and 7 are choices and 1in is the left
    // margin.
    run_behaviour_table({
        {"a table",
         "[|]",
         "<Alt-F7>213<Enter>1<Enter><F7>",
         "[Table: 3 columns][Row][Cell 1 Span 1\u00d71][|][Cell 2 Span 1\u00d71][Cell 3 Span 1\u00d71][Table Off]",
         "Format inserted",
         {}},
        {"left and right margins",
         "[|]",
         "<Shift-F8>171in<Enter>1.5<Enter>",
         "[L/R Mar: 1\"/1.5\"][|]",
         "Format inserted",
         {}},
        {"newspaper columns",
         "[|]",
         "<Alt-F7>132<Enter>2<Enter>1",
         "[Columns: 2 Newspaper][Columns On][|]",
         "Format inserted",
         {}},
    });
}

// The checks read the format in force at the cursor: a paper size typed
// before widens the page for the margins after it.
TEST(ValuePrompt, MarginsFollowThePaperInForce) {
    // The paper code has to be in the document before the margin prompt runs, so the first run is
    // completed before the next prompt opens.
    EditorRun run("x[|]");
    run.state().mode = open_value_prompt(PromptKind::PaperSize);
    run.keys("20,11<Enter>");
    (void)run.run();
    // 1200 units are the left margin of 1 inch. With 7.6 inches on the right that makes 8.6, which
    // fits paper 20 inches wide, though the same pair is refused on the paper a new document
    // starts with.
    run.state().mode = open_value_prompt(PromptKind::RightMargin, 1200);
    run.keys("7.6<Enter>");
    (void)run.run();
    EXPECT_EQ(run.document(), "x[Paper Sz: Custom 20\"x11\"][L/R Mar: 1\"/7.6\"][|]");
    // The height follows the typed paper as well: 1 inch at the top and 10 at the bottom use up
    // all 11.
    run.state().mode = open_value_prompt(PromptKind::BottomMargin, 1200);
    run.keys("10<Enter>");
    (void)run.run();
    EXPECT_EQ(run.state().status, "Margins leave no printable height");
}

}  // namespace
}  // namespace vt::test
