// WP characters without a Unicode form drawn from the user's glyph bitmaps:
// kitty images sent once then placed, sixel images, the cells erased
// beneath, colours by style and selection, and the oldest kitty glyph image
// dropped when the terminal holds as many as it may.
#include "editor/objects/legacy_glyphs.hpp"

#include <gtest/gtest.h>

#include "editor/harness/editor_run.hpp"
#include "editor/view/render_frame.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

using test::EditorRun;

// An editor on a 40 x 10 terminal with 8 x 16 pixel cells over a glyph
// folder holding one bitmap for WP character 4/12.
struct GlyphScreen {
    // The bitmap is on disk and the terminal fields are set before any frame is drawn, so the
    // first call to frame() already sees the folder, the backend and the cell size. A test that
    // needs another terminal changes the state between construction and that call.
    GlyphScreen(std::string_view fixture, GraphicsBackend backend) : run(fixture, settings()) {
        // A plain PBM of 2 x 2 pixels with one diagonal set: rows "1 0" and "0 1". The file name
        // joins the two numbers of WP character 4/12 with a hyphen.
        test::write_file(dir.file("4-12.pbm"),
                         Bytes{'P', '1', '\n', '2', ' ', '2', '\n', '1', ' ', '0', '\n', '0', ' ', '1', '\n'});
        EditorState& state = run.state();
        state.glyphs.glyph_dir = std::filesystem::path(dir.path());
        state.terminal.graphics_backend = backend;
        state.terminal.pixel_source = PixelSource::CellReport;
        state.terminal.cell_width_px = 8;
        state.terminal.cell_height_px = 16;
    }
    // Static because the constructor calls it to initialise run, before the object is complete.
    static test::RunSettings settings() {
        test::RunSettings out;
        out.grid = {40, 10};
        return out;
    }
    // Draws one frame on the same state each time, so image ids kept by one call are there for the
    // next. A failed render is recorded as a test failure and gives an empty string.
    std::string frame() {
        auto out = render_frame(run.state());
        EXPECT_TRUE(out.has_value());
        return out ? out->bytes() : std::string();
    }

    // Declared before run, so the folder is made first and removed only after the editor is gone.
    test::TempDir dir;
    EditorRun run;
};

// The search resumes one byte after each match, so overlapping matches count too: "aa" is found
// twice in "aaa".
std::size_t count(const std::string& text, std::string_view what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

constexpr std::uint32_t kFirstId = kFirstKittyImageId;

TEST(LegacyGlyphs, KittySendsOnceThenPlacesOverErasedCells) {
    GlyphScreen screen("a[Unmapped 4/12]b", GraphicsBackend::Kitty);
    const std::string first = screen.frame();
    // The cell beneath is erased, then the image sent over one cell with no
    // source rectangle.
    const std::string sent = "\x1b_Ga=T,f=100,t=d,q=1,C=1,i=" + std::to_string(kFirstId) + ",c=1,r=1,";
    const auto erase = first.find("\x1b[1;2H\x1b[1X");
    ASSERT_NE(erase, std::string::npos) << testing::PrintToString(first);
    // In the transmission, q=1 silences the terminal's OK but still lets it report errors, and C=1
    // keeps the cursor where it was.
    EXPECT_GT(first.find(sent), erase);
    EXPECT_EQ(count(first, "a=T,"), 1u);
    EXPECT_TRUE(screen.run.state().shown_kitty_ids.contains(kFirstId));
    ASSERT_EQ(screen.run.state().glyphs.glyph_kitty_ids.size(), 1u);

    const std::string second = screen.frame();
    EXPECT_EQ(count(second, "a=T,"), 0u);
    // The placements go, the image stays, and it is placed whole again.
    EXPECT_NE(second.find("\x1b_Ga=d,d=i,i=" + std::to_string(kFirstId) + ",q=2;"), std::string::npos);
    // The source rectangle of 8 x 16 pixels is exactly one cell, the whole image.
    EXPECT_NE(second.find("\x1b_Ga=p,i=" + std::to_string(kFirstId) + ",c=1,x=0,y=0,w=8,h=16,"), std::string::npos)
        << testing::PrintToString(second);
}

TEST(LegacyGlyphs, SixelWritesTheImageAtTheCell) {
    GlyphScreen screen("a[Unmapped 4/12]b", GraphicsBackend::Sixel);
    const std::string bytes = screen.frame();
    // The sixel data (ESC P) must follow the cursor move directly; column 2 is the cell after "a".
    const auto at = bytes.find("\x1b[1;2H\x1bP");
    EXPECT_NE(at, std::string::npos) << testing::PrintToString(bytes);
    EXPECT_FALSE(screen.run.state().image_rows.empty());
}

TEST(LegacyGlyphs, OnlyKittyOrSixelWithAKnownCellSize) {
    GlyphScreen braille("[Unmapped 4/12]", GraphicsBackend::Braille);
    EXPECT_EQ(braille.frame().find("\x1b[1X"), std::string::npos);
    GlyphScreen unknown("[Unmapped 4/12]", GraphicsBackend::Kitty);
    // The cell width and height stay 8 and 16 here; the unknown source alone is enough to keep the
    // image from being sent.
    unknown.run.state().terminal.pixel_source = PixelSource::Unknown;
    EXPECT_EQ(unknown.frame().find("\x1b_Ga=T"), std::string::npos);
    // A character without a bitmap is left as the text drew it.
    GlyphScreen missing("[Unmapped 4/13]", GraphicsBackend::Kitty);
    EXPECT_EQ(missing.frame().find("\x1b_Ga=T"), std::string::npos);
}

TEST(LegacyGlyphs, ColoursFollowStyleAndSelection) {
    struct Case {
        const char* name;
        const char* fixture;
        bool select_all;
        const char* foreground;
        const char* background;
    };
    const Case cases[] = {
        {"plain", "[Unmapped 4/12]", false, "text", "canvas"},
        {"bold", "[Bold On][Unmapped 4/12][Bold Off]", false, "bold", "canvas"},
        {"redline over bold", "[Bold On][Redline On][Unmapped 4/12][Redline Off][Bold Off]", false, "redline", "canvas"},
        {"selected", "[Unmapped 4/12]x", true, "selection_text", "selection_background"},
        {"selected redline", "[Redline On][Unmapped 4/12][Redline Off]", true, "selection_redline", "selection_background"},
    };
    for (const Case& c : cases) {
        GlyphScreen screen(c.fixture, GraphicsBackend::Kitty);
        EditorState& state = screen.run.state();
        // Each role gets a colour of its own, so a glyph drawn in the wrong role cannot compare
        // equal.
        const std::vector<std::pair<std::string, Rgb>> roles = {{"text", Rgb{1, 1, 1}},
                                                                {"bold", Rgb{2, 2, 2}},
                                                                {"redline", Rgb{3, 3, 3}},
                                                                {"canvas", Rgb{4, 4, 4}},
                                                                {"selection_text", Rgb{5, 5, 5}},
                                                                {"selection_redline", Rgb{6, 6, 6}},
                                                                {"selection_background", Rgb{7, 7, 7}}};
        for (const auto& [role, colour] : roles) state.theme.colors[role] = colour;
        if (c.select_all) {
            // An anchor at 0 and the cursor past the last element select the whole document, codes
            // included.
            state.block_anchor = 0;
            state.cursor = state.document.document.elements.size();
        }
        screen.frame();
        ASSERT_EQ(state.glyphs.glyph_kitty_ids.size(), 1u) << c.name;
        // The key of the kept image holds the colours it was drawn with. Each case has a new
        // screen and one glyph, so the first entry is the one wanted.
        const GlyphRequest& request = state.glyphs.glyph_kitty_ids.begin()->first;
        EXPECT_EQ(request.foreground, state.theme.colors[c.foreground]) << c.name;
        EXPECT_EQ(request.background, state.theme.colors[c.background]) << c.name;
    }
}

TEST(LegacyGlyphs, TheOldestKittyGlyphImageGivesWay) {
    GlyphScreen screen("[Unmapped 4/12]", GraphicsBackend::Kitty);
    EditorState& state = screen.run.state();
    // Fills the map to its limit with requests that differ only in n, under ids from 100 up. The
    // limit must fit in the eight-bit counter, or the loop would not end.
    for (std::uint8_t n = 0; n < kGlyphKittyIdLimit; ++n) {
        state.glyphs.glyph_kitty_ids.emplace(GlyphRequest{8, 16, 1, 1, 9, n, {}, {}, std::nullopt}, 100u + n);
    }
    // Read before the frame, which removes this entry.
    const std::uint32_t oldest = state.glyphs.glyph_kitty_ids.begin()->second;
    const std::string bytes = screen.frame();
    EXPECT_NE(bytes.find("\x1b_Ga=d,d=I,i=" + std::to_string(oldest) + ",q=2;\x1b\\"), std::string::npos);
    // One image went and one came, so the count stays at the limit.
    EXPECT_EQ(state.glyphs.glyph_kitty_ids.size(), kGlyphKittyIdLimit);
    // The filler ids were put in the map by hand and used up no numbers, so the new image still
    // gets the first id.
    EXPECT_NE(bytes.find(",i=" + std::to_string(kFirstId) + ",c=1,r=1,"), std::string::npos);
}

}  // namespace
}  // namespace vt
