// Notes, headers and footers edited in place of the main document, as a user
// meets them: opening, the refusals, F7 storing back and undo.
#include <gtest/gtest.h>

#include "editor/files/recovery_snapshot.hpp"
#include "editor/harness/editor_run.hpp"
#include "editor/harness/fixture_notation.hpp"
#include "editor/harness/mode_table.hpp"
#include "editor/menus/menu_table.hpp"
#include "export/latex/export_caveats.hpp"

namespace vt::test {
namespace {

// A note opened with Ctrl-F7 is expected to close to the normal mode, while a header or footer
// opened through Shift-F8 closes to the Page menu it was opened from.
const EditorMode kNormal = mode::Normal{};
const EditorMode kPageMenu = menu_mode(MenuKind::Page);

// While a subdocument is open the expected text is the body's own, with its own cursor; after F7
// it is the parent's. So xyz typed into a new footnote ends as ab[Footnote: xyz][|]cd, with the
// cursor just after the stored code.
TEST(Subdocuments, OpeningAndStoring) {
    // Nearness counts elements, and a whole note is one element. In the tie row the cursor is at 2
    // with notes at 0 and 4, both two away, so the earlier one opens. An existing body opens with
    // the cursor at its end, which is why typing z turns a into az. Typing h and deleting it
    // leaves the header equal to what it was, so F7 adds no undo step and puts the parent's cursor
    // and mark back.
    run_mode_table({
        {"a new footnote opens empty", "ab[|]cd", "<Ctrl-F7>11", "[|]", "Editing Footnote; F7 returns to parent",
         kNormal, true},
        {"a new footnote is stored at the cursor", "ab[|]cd", "<Ctrl-F7>11xyz<F7>", "ab[Footnote: xyz][|]cd",
         "Footnote stored", kNormal, false},
        {"an untouched new note is still stored", "ab[|]", "<Ctrl-F7>21<F7>", "ab[Endnote: ][|]", "Endnote stored",
         kNormal, false},
        {"a header returns to the Page menu", "[|]a", "<Shift-F8>2312h<F7>", "[Header A: h][|]a", "Header A stored",
         kPageMenu, false},
        {"a footer with odd pages", "", "<Shift-F8>2423f<F7>", "[Footer B: f][|]", "Footer B stored", kPageMenu, false},
        {"edit the nearest", "[Footnote 1: a]x[Footnote 2: b]x[|]", "<Ctrl-F7>12", "b[|]", {}, {}, true},
        {"on a tie the earlier", "[Footnote 1: a]x[|]xx[Footnote 2: b]", "<Ctrl-F7>12", "a[|]", {}, {}, true},
        {"only the kind asked for", "[Endnote 1: e]x[|][Footnote 1: f]", "<Ctrl-F7>22", "e[|]", {}, {}, true},
        {"an edited note replaces the old", "[Footnote 1: a]b[|]", "<Ctrl-F7>12z<F7>", "[Footnote: az][|]b",
         "Footnote stored", kNormal, false},
        {"one undo restores the old note", "[Footnote 1: a]b[|]", "<Ctrl-F7>12z<F7><Ctrl-z>", "[Footnote: a]b[|]",
         "Undone", kNormal, false},
        {"one undo removes a new note", "a[<]b[|]", "<Ctrl-F7>11xy<F7><Ctrl-z>", "a[<]b[|]", "Undone", kNormal, false},
        {"an unchanged header restores everything", "[Header A: h]a[<]b[|]", "<Shift-F8>231eh<Backspace><F7>",
         "[Header A: h]a[<]b[|]", "Subdocument unchanged", kPageMenu, false},
        {"nothing to undo after an unchanged one", "[Header A: h]a[|]", "<Shift-F8>231e<F7><F7><Ctrl-z>",
         "[Header A: h]a[|]", "No further history", kNormal, false},
        {"no matching subdocument", "ab[|]", "<Ctrl-F7>12", "ab[|]", "No matching subdocument", kNormal, false},
        {"no header to edit", "[Footnote 1: a]", "<Shift-F8>231e", {}, "No matching subdocument", kNormal, false},
        {"nested opening is refused", "ab[|]", "<Ctrl-F7>11x<Ctrl-F7>11", "x[|]",
         "Nested note/header editing is not available", kNormal, true},
        {"the body's undo stays in the body", "ab[|]", "c<Ctrl-F7>11<Ctrl-z>", "[|]", "No further history", kNormal,
         true},
        {"saving is refused while open",
         "ab[|]",
         "<Ctrl-F7>11<F10>",
         {},
         "F7 finishes this subdocument before saving or retrieving files",
         kNormal,
         true},
        {"Shift-F7 goes on to the key map",
         "ab[|]",
         "<Ctrl-F7>11<Shift-F7>",
         {},
         {},
         EditorMode(mode::PrintMenu{{}, false, false, {std::string(kCaveatFontMetrics)}}),
         true},
    });
}

// The element must be a subdocument: std::get throws std::bad_variant_access for another kind, and
// the index is not checked. The reference points into the run's own state, so the run has to
// outlive it.
const Subdocument& subdocument_at(const EditorRun& run, std::size_t index) {
    return *std::get<element_kind::Subdocument>(run.state().document.document.elements[index].kind).subdocument;
}

// Three notes already stand at elements 0 to 2 and the cursor moves past each new one, so the new
// footnote, footer and endnote land at 3, 4 and 5.
TEST(Subdocuments, NewOnesGetTheirFunctionsLeadingBytesAndNumbers) {
    EditorRun run("[Footnote 1: a][Endnote 1: e][Footnote 2: b][|]");
    // Esc leaves the Page menu that storing the footer returns to, so that the next Ctrl-F7 acts
    // on the document again.
    run.keys("<Ctrl-F7>11<F7><Shift-F8>2414x<F7><Esc><Ctrl-F7>21<F7>");
    (void)run.run();
    const Subdocument& footnote = subdocument_at(run, 3);
    EXPECT_EQ(footnote.kind, SubdocumentKind::Footnote);
    // Footnotes and endnotes are numbered apart: two footnotes come before this one, and the
    // endnote between them does not count.
    EXPECT_EQ(footnote.note_number, 3);
    EXPECT_EQ(footnote.leading_bytes.size(), 19u);
    // Both kinds of note start with 0xD6; the second byte tells them apart, 0x00 here and 0x01 for
    // the endnote below.
    EXPECT_EQ(footnote.leading_bytes[0], 0xD6);
    EXPECT_EQ(footnote.leading_bytes[1], 0x00);
    const Subdocument& footer = subdocument_at(run, 4);
    EXPECT_EQ(footer.kind, SubdocumentKind::FooterA);
    // The occurrence has the value of the last menu key in 2414.
    EXPECT_EQ(footer.occurrence, 4);
    EXPECT_EQ(footer.leading_bytes, (Bytes{0xD5, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    const Subdocument& endnote = subdocument_at(run, 5);
    EXPECT_EQ(endnote.note_number, 2);
    EXPECT_EQ(endnote.leading_bytes, (Bytes{0xD6, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

// A snapshot taken while a body is open has to hold the whole parent with the unfinished text in
// its place, or the typing in progress would be missing from it.
TEST(Subdocuments, SnapshotsFoldTheOpenBodyIn) {
    EditorRun created("ab[|]cd");
    created.keys("<Ctrl-F7>11xy");
    (void)created.run();
    EXPECT_EQ(fixture_text(document_snapshot(created.state())), "ab[Footnote: xy]cd");
    // Taking the snapshot does not close the body: the run still shows the open note with its
    // cursor.
    EXPECT_EQ(created.document(), "xy[|]");

    // The second note is the nearest to the cursor, so the unfinished text must replace that one
    // and leave the first as it was.
    EditorRun edited("[Footnote 1: a]b[Footnote 2: c][|]");
    edited.keys("<Ctrl-F7>12z");
    (void)edited.run();
    EXPECT_EQ(fixture_text(document_snapshot(edited.state())), "[Footnote: a]b[Footnote: cz]");
}

}  // namespace
}  // namespace vt::test
