// The equation editor as a new user meets it, the program under a
// pseudo-terminal answering as kitty: the Graphics menu, typing a source
// with its live preview, storing it, saving, and the saved file reopening
// with the equation.
#include <gtest/gtest.h>

#include "editor/harness/pty_session.hpp"
#include "export/open/open_document.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

// Drives the editor through a pseudo-terminal with scripted keys and checks three things: the
// modelled screen, the raw output bytes and the document on disk. Both tests take their options
// from the same helper, and the second swaps the terminal profile for each backend. Every batch of
// keys that depends on a menu or screen is sent after a wait for the text that shows the editor
// has got there. The first test carries one temporary folder through two sessions, so what the
// second one shows can come only from the saved file.
PtyOptions kitty_in(const TempDir& dir) {
    PtyOptions options;
    options.args = {"edit", "formula.wp"};
    options.working_directory = dir.path();
    options.profile = ProbeProfile::Kitty;
    options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX", "LC_ALL=C.UTF-8", "RU51_KITTY_MEDIUM=inline"};
    return options;
}

TEST(PtyEquationEditor, CreateStoreSaveAndReopen) {
    TempDir dir;
    {
        PtySession session(kitty_in(dir));
        ASSERT_TRUE(session.wait_for_text("Equation rendering: Kitty")) << session.screen_text();
        session.keys("Area: ");
        session.keys("<Alt-F9>");
        ASSERT_TRUE(session.wait_for_text("6 Equation")) << session.screen_text();
        session.keys("6");
        ASSERT_TRUE(session.wait_for_text("9 Edit equation at cursor")) << session.screen_text();
        session.keys("1");
        ASSERT_TRUE(session.wait_for_text("Create Equation")) << session.screen_text();
        session.keys("9");
        ASSERT_TRUE(session.wait_for_text("Type WP equation source below")) << session.screen_text();
        // Marks the end of the output so far, so that the later search for an image sees just the
        // bytes sent after typing began.
        const std::size_t before_typing = session.output().size();
        session.keys("pi r^2");
        ASSERT_TRUE(session.wait_for_text("Live preview")) << session.screen_text();
        EXPECT_TRUE(session.wait_for([](const ScreenModel& screen) { return screen.row(16) == "pi r^2"; }))
            << session.screen_text();
        // The preview went out as a kitty image.
        EXPECT_NE(session.output().find("\x1b_Ga=T,f=100", before_typing), std::string::npos);
        session.keys("<F7>");
        ASSERT_TRUE(session.wait_for_text("Equation stored as native WP source")) << session.screen_text();
        session.keys(" m<Ctrl-s>");
        ASSERT_TRUE(session.wait_for_text("Saved formula.wp (WP 5.1)")) << session.screen_text();
        session.keys("<F7>");
        EXPECT_EQ(session.wait_exit().status, 0);
        EXPECT_EQ(session.standard_error(), "");
    }

    auto opened = open_document(dir.file("formula.wp"));
    ASSERT_TRUE(opened.has_value()) << opened.error().message();
    const ElementStore& elements = opened->document.elements;
    // Six elements for "Area: ", one for the equation, and two for the space and "m" typed after
    // it make nine, which puts the equation at index 6.
    ASSERT_EQ(elements.size(), 9u);
    const auto* equation = std::get_if<element_kind::Equation>(&elements[6].kind);
    ASSERT_NE(equation, nullptr);
    EXPECT_EQ(*equation->source, "pi r^2");

    // Reopened, the equation is there to edit again.
    PtySession session(kitty_in(dir));
    ASSERT_TRUE(session.wait_for_text("Equation rendering: Kitty")) << session.screen_text();
    // Home and six Rights step over the six characters of "Area: " and leave the cursor at the
    // equation. The digits 6 and 9 then choose Equation and Edit equation at cursor.
    session.keys("<Home><Right><Right><Right><Right><Right><Right><Alt-F9>69");
    ASSERT_TRUE(session.wait_for([](const ScreenModel& screen) { return screen.row(16) == "pi r^2"; }))
        << session.screen_text();
    // Cancelling leaves the document unchanged, so the F7 below exits without a save question to
    // answer.
    session.keys("<F1>");
    ASSERT_TRUE(session.wait_for_text("Equation edit canceled")) << session.screen_text();
    session.keys("<F7>");
    EXPECT_EQ(session.wait_exit().status, 0);
}

TEST(PtyEquationEditor, ThePreviewOnEachBackend) {
    struct Case {
        ProbeProfile profile;
        const char* label;
        const char* image_bytes;  // none for braille, which is text
    };
    for (const Case& c :
         {Case{ProbeProfile::Kitty, "Kitty", "\x1b_Ga=T,f=100"}, Case{ProbeProfile::Sixel, "Sixel", "\x1bP"},
          Case{ProbeProfile::Silent, "Braille", nullptr}}) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        PtyOptions options = kitty_in(dir);
        options.profile = c.profile;
        PtySession session(options);
        ASSERT_TRUE(session.wait_for_text(std::string("Equation rendering: ") + c.label)) << session.screen_text();
        // The same 6, 1, 9 path as in the test above, sent in one go.
        session.keys("<Alt-F9>619");
        ASSERT_TRUE(session.wait_for_text("Type WP equation source below")) << session.screen_text();
        const std::size_t before_typing = session.output().size();
        session.keys("x OVER y");
        ASSERT_TRUE(session.wait_for_text("Live preview")) << session.screen_text();
        // Images travel as escape sequences, so they are looked for in the raw output, and waited
        // for because they may arrive after the "Live preview" text.
        if (c.image_bytes != nullptr) {
            EXPECT_TRUE(session.wait_for([&](const ScreenModel&) {
                return session.output().find(c.image_bytes, before_typing) != std::string::npos;
            })) << c.image_bytes;
        } else {
            // Braille dots in the preview rows.
            EXPECT_TRUE(session.wait_for([](const ScreenModel& screen) {
                // Braille patterns, U+2800 to U+28FF, encode in UTF-8 as E2 followed by A0 to A3
                // and a third byte; U+2847, for one, is E2 A1 87. The four two-byte prefixes
                // therefore cover the whole block.
                for (int row = 2; row <= 14; ++row) {
                    if (screen.row(row).find("\xe2\xa0") != std::string::npos ||
                        screen.row(row).find("\xe2\xa1") != std::string::npos ||
                        screen.row(row).find("\xe2\xa2") != std::string::npos ||
                        screen.row(row).find("\xe2\xa3") != std::string::npos) {
                        return true;
                    }
                }
                return false;
            })) << session.screen_text();
        }
        session.keys("<Esc>");
        ASSERT_TRUE(session.wait_for_text("Equation edit canceled")) << session.screen_text();
        session.keys("<F7>");
        EXPECT_EQ(session.wait_exit().status, 0);
    }
}

}  // namespace
}  // namespace vt::test
