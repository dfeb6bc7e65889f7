// The menus as a user meets them: the keys that open them, every action row,
// the keys common to all menus, and the popups drawn from the same table.
#include <gtest/gtest.h>

#include "editor/edit/blocks.hpp"
#include "editor/harness/mode_table.hpp"
#include "editor/menus/menu_table.hpp"
#include "export/latex/export_caveats.hpp"

namespace vt::test {
namespace {

EditorMode menu(MenuKind kind, std::uint8_t detail = 0) { return menu_mode(kind, detail); }
EditorMode prompt(std::uint8_t kind) { return mode::ValuePrompt{LineEditor{}, kind, 0}; }
const EditorMode kNormal = mode::Normal{};

TEST(Menus, CommonKeys) {
    run_mode_table({
        {"F11 opens Line Layout", "", "<F11>", {}, {}, menu(MenuKind::LineLayout)},
        {"Shift-F8 opens Format", "", "<Shift-F8>", {}, {}, menu(MenuKind::Format)},
        {"Ctrl-F8 opens Font", "", "<Ctrl-F8>", {}, {}, menu(MenuKind::Font)},
        {"Ctrl-F7 opens Notes", "", "<Ctrl-F7>", {}, {}, menu(MenuKind::Notes)},
        {"Alt-F7 opens Columns/Table", "", "<Alt-F7>", {}, {}, menu(MenuKind::ColumnsTable)},
        {"Ctrl-F4 opens Move", "ab[|]", "<Ctrl-F4>", {}, {}, menu(MenuKind::Move)},
        {"Ctrl-F4 over an empty block opens Move", "ab[<][|]", "<Ctrl-F4>", {}, {}, menu(MenuKind::Move)},
        {"Ctrl-F4 over a block opens Move Block", "[<]ab[|]", "<Ctrl-F4>", {}, {}, menu(MenuKind::MoveBlock)},
        {"help D opens Display Colors", "", "<F3>d", {}, {}, menu(MenuKind::DisplayColors)},
        {"help Alt-D does nothing", "", "<F3><Alt-d>", {}, {}, EditorMode(mode::Help{})},
        {"Esc closes", "", "<Shift-F8>1<Esc>", {}, {}, kNormal},
        {"F1 closes", "", "<Shift-F8>1<F1>", {}, {}, kNormal},
        {"F7 closes, never back to the menu before", "", "<Shift-F8>3<F7>", {}, {}, kNormal},
        {"Shift-F7 closes", "", "<Shift-F8><Shift-F7>", {}, {}, kNormal},
        {"Alt-F1 closes", "", "<Shift-F8><Alt-F1>", {}, {}, kNormal},
        {"letters fold", "", "<F11>D", {}, {}, menu(MenuKind::DisplayColors)},
        {"an unlisted letter keeps the menu", "", "<Shift-F8>x", {}, {}, menu(MenuKind::Format)},
        {"an unlisted digit keeps the menu", "", "<Shift-F8>9", {}, {}, menu(MenuKind::Format)},
        {"other keys keep the menu", "", "<Shift-F8><Up><Enter><F2><Tab>", {}, {}, menu(MenuKind::Format)},
        {"Line 5 does nothing", "ab[|]", "<Shift-F8>15", "ab[|]", {}, menu(MenuKind::Line)},
        {"Table Edit swallows every character", "ab[|]", "<Alt-F7>22x1<F2>", "ab[|]", {}, menu(MenuKind::TableEdit)},
        {"Table Edit closes on F7", "", "<Alt-F7>22<F7>", {}, {}, kNormal},
        // The Print and Graphics menus close on F1 and Esc only.
        // It holds the warnings of an export of the document.
        {"F7 keeps the Print menu", "", "<Shift-F7><F7>", {}, {},
         EditorMode(mode::PrintMenu{{}, false, false, {std::string(kCaveatFontMetrics)}})},
    });
}

TEST(Menus, ActionRows) {
    run_mode_table({
        // Line Layout and its menus.
        {"reflow", "", "<F11>1", {}, "Reflow: terminal-width text; measured pagination retained", kNormal},
        {"literal", "", "<F11>2", {}, "Literal: real font widths and page metrics", kNormal},
        {"position units", "", "<F11>u", {}, {}, menu(MenuKind::PositionUnits)},
        {"points", "", "<F11>u4", {}, "Page-edge distances: left and top of the current line (estimated)", kNormal},
        {"amber", "", "<F11>d1", {}, "Display: amber (this session)", kNormal},
        {"epaper", "", "<F11>d5", {}, "Display: epaper (this session)", kNormal},
        // Move and the block menus.
        {"sentence", "ab. cd[|]ef. gh", "<Ctrl-F4>1", "ab.[<] cdef.[|] gh", {}, menu(MenuKind::Block)},
        {"paragraph", "ab[HRt]c[|]d[HRt]e", "<Ctrl-F4>2", "ab[HRt][<]cd[HRt][|]e", {}, menu(MenuKind::Block)},
        {"page", "ab[HPg]c[|]d", "<Ctrl-F4>3", "ab[HPg][<]cd[|]", {}, menu(MenuKind::Block)},
        {"no boundary before marks from the start", "ab[|]cd", "<Ctrl-F4>1", "[<]abcd[|]", {}, {}},
        {"move the sentence", "ab. cd[|]ef. gh", "<Ctrl-F4>11", "ab.[|] gh", std::string(kBlockBufferStatus), kNormal},
        {"copy the sentence", "ab. cd[|]ef. gh", "<Ctrl-F4>12", "ab. cdef.[|] gh", std::string(kBlockBufferStatus),
         kNormal},
        {"delete the sentence", "ab. cd[|]ef. gh", "<Ctrl-F4>13", "ab.[|] gh", {}, kNormal},
        {"delete an empty block does nothing", "ab.[|]", "<Ctrl-F4>13", "ab.[<][|]", {}, kNormal},
        {"append to the buffer", "x[|]", "<Alt-F4><Left><Ctrl-F4>14<Right><Ctrl-F4>41", "xx[|]", {}, kNormal},
        {"move block", "[<]ab[|]cd", "<Ctrl-F4>11", "[|]cd", std::string(kBlockBufferStatus), kNormal},
        {"retrieve the block", "[<]ab[|]cd", "<Ctrl-F4>11<Right><Right><Ctrl-F4>41", "cdab[|]", {}, kNormal},
        // Format: line, page, document.
        {"line", "", "<Shift-F8>1", {}, {}, menu(MenuKind::Line)},
        {"justification center", "a[|]", "<Shift-F8>133", "a[Just: Center][|]", {}, kNormal},
        {"justification decimal", "", "<Shift-F8>135", "[Just: Decimal][|]", {}, kNormal},
        {"line height automatic", "", "<Shift-F8>141", "[Ln Height: 0\"][|]", {}, kNormal},
        {"line height fixed", "", "<Shift-F8>142", {}, {}, prompt(7)},
        {"spacing", "", "<Shift-F8>16", {}, {}, prompt(6)},
        {"margins", "", "<Shift-F8>17", {}, {}, prompt(2)},
        {"tabs", "", "<Shift-F8>18", {}, {}, prompt(8)},
        {"widow/orphan on", "", "<Shift-F8>191", "[Widow/Orphan On][|]", {}, kNormal},
        {"widow/orphan off", "", "<Shift-F8>192", "[Widow/Orphan Off][|]", {}, kNormal},
        {"headers", "", "<Shift-F8>23", {}, {}, menu(MenuKind::HeadersFooters, 0)},
        {"footers", "", "<Shift-F8>24", {}, {}, menu(MenuKind::HeadersFooters, 1)},
        {"header A", "", "<Shift-F8>231", {}, {}, menu(MenuKind::HeaderFooterAction, 0)},
        {"header B", "", "<Shift-F8>232", {}, {}, menu(MenuKind::HeaderFooterAction, 1)},
        {"footer A", "", "<Shift-F8>241", {}, {}, menu(MenuKind::HeaderFooterAction, 2)},
        {"footer B", "", "<Shift-F8>242", {}, {}, menu(MenuKind::HeaderFooterAction, 3)},
        {"discontinue", "a[|]", "<Shift-F8>2311", "a[Header A: ][|]", {}, kNormal},
        {"top and bottom margins", "", "<Shift-F8>25", {}, {}, prompt(3)},
        {"paper size", "", "<Shift-F8>27", {}, {}, prompt(9)},
        {"page number position", "", "<Shift-F8>264", {}, {}, menu(MenuKind::PageNumberPosition)},
        {"page number bottom center", "", "<Shift-F8>2646", "[Page Num Pos: Bottom Center][|]", {}, kNormal},
        {"page number none", "", "<Shift-F8>2640", "[Page Num Pos: None][|]", {}, kNormal},
        {"document extensions", "", "<Shift-F8>3U", {}, {}, menu(MenuKind::Extensions)},
        {"native only", "", "<Shift-F8>3u1", {}, "Native-only saves; VT extensions disabled", kNormal},
        {"unicode superset", "", "<Shift-F8>3u2", {}, "Unicode superset saves", kNormal},
        // Font.
        {"superscript", "", "<Ctrl-F8>11", "[Superscript On][|][Superscript Off]", "Superscript on", kNormal},
        {"large without sized text", "", "<Ctrl-F8>15", "[Large On][|][Large Off]",
         "Large on; saved, screen size unchanged (OSC 66 unavailable)", kNormal},
        {"extra large", "", "<Ctrl-F8>17", "[Extra Large On][|][Extra Large Off]", {}, kNormal},
        {"bold", "", "<Ctrl-F8>21", "[Bold On][|][Bold Off]", "Bold on", kNormal},
        {"italic", "", "<Ctrl-F8>24", "[Italics On][|][Italics Off]", {}, kNormal},
        {"outline", "", "<Ctrl-F8>25", "[Outline On][|][Outline Off]", {}, kNormal},
        {"small caps", "", "<Ctrl-F8>27", "[Small Caps On][|][Small Caps Off]", {}, kNormal},
        {"strikeout", "", "<Ctrl-F8>29", "[Strikeout On][|][Strikeout Off]", {}, kNormal},
        {"appearance over a block", "[<]ab[|]", "<Ctrl-F8>22", "[Underline On]ab[Underline Off][|]", {}, kNormal},
        {"normal text", "[Bold On][Italics On]ab[|]cd[Italics Off][Bold Off]", "<Ctrl-F8>3",
         "[Bold On][Italics On]ab[Italics Off][Bold Off][|]cd[Italics Off][Bold Off]", "Bold off", kNormal},
        {"normal text with nothing on", "ab[|]", "<Ctrl-F8>3", "ab[|]", {}, kNormal},
        // Columns and tables.
        {"columns on", "", "<Alt-F7>11", "[Columns On][|]", {}, kNormal},
        {"columns off", "", "<Alt-F7>12", "[Columns Off][|]", {}, kNormal},
        {"column definition", "", "<Alt-F7>13", {}, {}, menu(MenuKind::ColumnDefinition)},
        {"newspaper columns", "", "<Alt-F7>132", {}, {}, prompt(14)},
        {"table columns", "", "<Alt-F7>21", {}, {}, prompt(15)},
        // Notes.
        {"footnote", "", "<Ctrl-F7>1", {}, {}, menu(MenuKind::NoteAction, 4)},
        {"endnote", "", "<Ctrl-F7>2", {}, {}, menu(MenuKind::NoteAction, 5)},
    });
}

// Normal Text unmarks the block first: over a block a toggle would switch
// bold on, turning the text bold instead of plain.
TEST(Menus, NormalTextUnmarksTheBlock) {
    run_mode_table({
        {"normal text over a block in bold", "[Bold On]a[<]b[|]c[Bold Off]", "<Ctrl-F8>3",
         "[Bold On]ab[Bold Off][|]c[Bold Off]", "Bold off", kNormal},
    });
}

TEST(Menus, DisplaySettings) {
    EditorRun run("ab");
    run.state().left_column = 7;
    run.keys("<F11>2");
    (void)run.run();
    EXPECT_EQ(run.state().layout_mode, LayoutMode::Literal);
    EXPECT_EQ(run.state().left_column, 0u);
    run.keys("<F11>d4<F11>u3");
    (void)run.run();
    EXPECT_EQ(run.state().theme, *theme_preset("classic-blue"));
    EXPECT_EQ(run.state().position_unit, 2);
    run.keys("<Shift-F8>3u1");
    (void)run.run();
    EXPECT_FALSE(run.state().unicode_saves);
}

TEST(Menus, ClipboardMenu) {
    EditorRun copy("abc");
    copy.state().mode = menu(MenuKind::Clipboard);
    copy.keys("1");
    (void)copy.run();
    EXPECT_EQ(copy.state().status, "Copied 3 UTF-8 characters through OSC 52");
    EXPECT_TRUE(is_normal(copy.state().mode));

    EditorRun paste("abc");
    paste.state().mode = menu(MenuKind::Clipboard);
    paste.keys("2");
    (void)paste.run();
    EXPECT_EQ(paste.state().status, "Waiting for OSC clipboard reply");
}

TEST(Menus, BaseFontListFromTheFontMenu) {
    EditorRun run("");
    run.keys("<Ctrl-F8>4");
    (void)run.run();
    const auto* list = std::get_if<mode::BaseFontList>(&run.state().mode);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->selected, 0u);
    EXPECT_FALSE(list->entries.empty());
}

// Every line the popup shows with a key works, and every key the handler
// takes is on a line: the popup and the handler read one table.
TEST(Menus, PopupsShowTheTable) {
    for (const MenuInfo& info : menu_table()) {
        for (const MenuItem& item : info.items) {
            if (item.key == 0) continue;
            SCOPED_TRACE(item.text);
            EXPECT_EQ(static_cast<char>(item.text.front() | 0x20), item.key);
            EXPECT_EQ(item.text.substr(1, 1), " ");
        }
    }
    EditorRun run("");
    run.keys("<Shift-F8>24");
    (void)run.run();
    const std::string screen = [&] {
        std::string all;
        for (const std::string& row : run.screen()) all += row + "\n";
        return all;
    }();
    EXPECT_NE(screen.find("Footers"), std::string::npos);
    EXPECT_NE(screen.find("1 A"), std::string::npos);
    EXPECT_NE(screen.find("2 B"), std::string::npos);

    EditorRun size("");
    size.keys("<Ctrl-F8>1");
    (void)size.run();
    std::string all;
    for (const std::string& row : size.screen()) all += row + "\n";
    EXPECT_NE(all.find("Screen sizing: off; text stays normal size"), std::string::npos);
    EXPECT_NE(all.find("7 Extra Large"), std::string::npos);
}

TEST(Menus, GraphicsMenu) {
    const auto page = [](std::uint8_t n) { return EditorMode(mode::GraphicsMenu{n}); };
    run_mode_table({
        {"Alt-F9 opens it", "", "<Alt-F9>", {}, {}, page(0)},
        {"1 asks for a picture", "", "<Alt-F9>1", {}, {}, prompt(1)},
        {"6 turns to Equation", "", "<Alt-F9>6", {}, {}, page(1)},
        {"E turns to Equation", "", "<Alt-F9>E", {}, {}, page(1)},
        {"2 and 3 do nothing", "", "<Alt-F9>23", "[|]", {}, page(0)},
        {"other function keys keep it", "", "<Alt-F9><F2><F7>", {}, {}, page(0)},
        {"C turns to Create Equation", "", "<Alt-F9>6c", {}, {}, page(2)},
        {"F1 closes", "", "<Alt-F9>6<F1>", {}, {}, kNormal},
        {"Esc closes", "", "<Alt-F9><Esc>", {}, {}, kNormal},
    });
}

TEST(Menus, TitlesByDetail) {
    EXPECT_EQ(menu_title(menu_mode(MenuKind::NoteAction, 4)), "Footnote");
    EXPECT_EQ(menu_title(menu_mode(MenuKind::HeaderFooterAction, 3)), "Footer B");
    EXPECT_EQ(menu_title(menu_mode(MenuKind::HeadersFooters, 0)), "Headers");
    EXPECT_EQ(menu_title(menu_mode(MenuKind::HeadersFooters, 1)), "Footers");
    EXPECT_EQ(menu_title(menu_mode(MenuKind::Size)), "Size");
    EXPECT_EQ(menu_title(mode::Menu{static_cast<std::uint8_t>(kMenuKindCount), 0}), "");
}

}  // namespace
}  // namespace vt::test
