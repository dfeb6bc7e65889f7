// View Document with the real lualatex, pdfinfo and pdftoppm, on the kitty,
// sixel and braille profiles. lualatex runs once: a wrapper on PATH keeps
// the PDF of the first run and hands it to the later ones, so the sixel and
// braille runs page through the same real PDF with the real Poppler tools.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "editor/harness/pty_session.hpp"
#include "export/process/find_program.hpp"
#include "support/lualatex_lock.hpp"
#include "support/stub_programs.hpp"
#include "support/test_support.hpp"

namespace vt::test {
namespace {

constexpr std::chrono::seconds kTypesetting{150};

// Counts the occurrences of a text in the output from `from` on.
std::size_t count_from(const std::string& output, std::size_t from, std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = output.find(text, from); at != std::string::npos; at = output.find(text, at + 1)) ++count;
    return count;
}

// Whether the rows between the title and the status hold braille patterns
// (U+2800 to U+28FF: E2 A0 80 to E2 A3 BF).
bool has_braille(const ScreenModel& screen) {
    const std::vector<std::string> rows = screen.rows();
    for (std::size_t row = 1; row + 2 < rows.size(); ++row) {
        const std::string& text = rows[row];
        for (std::size_t i = 0; i + 1 < text.size(); ++i) {
            const auto lead = static_cast<unsigned char>(text[i]);
            const auto next = static_cast<unsigned char>(text[i + 1]);
            if (lead == 0xE2 && next >= 0xA0 && next <= 0xA3) return true;
        }
    }
    return false;
}

TEST(PtyPrintPreview, ViewDocumentPagesThroughTheRealPdf) {
    LualatexLock lock;
    const char* path = std::getenv("PATH");
    const std::string search = path ? path : std::string(kDefaultSearchPath);
    const auto lualatex = find_program("lualatex", search);
    ASSERT_TRUE(lualatex) << lualatex.error().message;
    StubPrograms stubs;
    const std::string kept = stubs.file("kept.pdf");
    stubs.add("lualatex",
              "for last; do :; done\n"
              "out=\"$(dirname \"$last\")/document.pdf\"\n"
              "if [ -f '" +
                  kept + "' ]; then cp '" + kept +
                  "' \"$out\"; exit 0; fi\n"
                  "'" +
                  lualatex->string() +
                  "' \"$@\" || exit $?\n"
                  "cp \"$out\" '" +
                  kept + "'\n");

    struct Case {
        ProbeProfile profile;
        const char* backend;
        const char* image;  // what the output of a page holds
    };
    for (const Case& c :
         {Case{ProbeProfile::Kitty, "Kitty", "\x1b_Ga=T,f=100"}, Case{ProbeProfile::Sixel, "Sixel", "\x1bP7;1;0q"},
          Case{ProbeProfile::Silent, "Braille", nullptr}}) {
        SCOPED_TRACE(c.backend);
        TempDir dir;
        PtyOptions options;
        options.working_directory = dir.path();
        options.env = {"RU51_TMUX_PASSTHROUGH", "TMUX", "LC_ALL=C.UTF-8", "PATH=" + stubs.path_value()};
        options.profile = c.profile;
        PtySession session(options);
        ASSERT_TRUE(session.wait_for_text(std::string("Equation rendering: ") + c.backend)) << session.screen_text();
        session.keys("First page<Ctrl-Enter>Second page<Shift-F7>6");
        ASSERT_TRUE(session.wait_for_text("Page 1 / 2", kTypesetting)) << session.screen_text();
        ASSERT_TRUE(session.wait_for_text("PgUp/PgDn pages")) << session.screen_text();
        std::size_t mark = 0;
        if (c.image) {
            ASSERT_TRUE(
                session.wait_for([&](const ScreenModel&) { return count_from(session.output(), 0, c.image) >= 1; }));
            mark = session.output().size();
        } else {
            EXPECT_TRUE(session.wait_for(has_braille)) << session.screen_text();
        }
        session.keys("<PageDown>");
        ASSERT_TRUE(session.wait_for_text("Page 2 / 2")) << session.screen_text();
        if (c.image) {
            EXPECT_TRUE(
                session.wait_for([&](const ScreenModel&) { return count_from(session.output(), mark, c.image) >= 1; }));
        } else {
            EXPECT_TRUE(session.wait_for(has_braille)) << session.screen_text();
        }
        EXPECT_EQ(session.screen_text().find("Invalid"), std::string::npos) << session.screen_text();
        session.keys("<Esc>");
        ASSERT_TRUE(session.wait_for_text("Second page")) << session.screen_text();
        session.keys("<F7>n");
        EXPECT_EQ(session.wait_exit().status, 0);
        EXPECT_EQ(session.standard_error(), "");
    }
}

}  // namespace
}  // namespace vt::test
