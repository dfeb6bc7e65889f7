// The terminal's refusals of object images: sent afresh once, then Failed
// when refused in the answer to that transmission; dropped and sent again
// however often the terminal drops it;
// a refused reference forgets the id in both maps; an answer that changes
// nothing asks for no frame.
#include "editor/objects/kitty_replies.hpp"

#include <gtest/gtest.h>

#include "editor/core/editor_state.hpp"
#include "editor/objects/inline_objects.hpp"

namespace vt {
namespace {

std::size_t count_of(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

struct Refusals {
    Refusals() {
        state.terminal.graphics_backend = GraphicsBackend::Kitty;
        state.terminal.pixel_source = PixelSource::CellReport;
        state.terminal.cell_width_px = 8;
        state.terminal.cell_height_px = 16;
        key = object_render_key("x", 8, 16, text_area_object_colors(state));
        CellImage image{Bytes{1}, 8, 16, 1, 1, false, false};
        auto tiles = std::make_shared<std::vector<CellImageTile>>(1, CellImageTile{image, 0, 0});
        state.raster_worker.renders[key] = RenderEntry{render_state::Done{tiles}, 0};
    }
    // Draws the block as a frame would; gives the bytes.
    std::string draw() {
        TerminalOutput out;
        state.shown_kitty_ids.clear();
        draw_inline_objects(out, state, {ObjectPlacement{"x", 0, 0, 0, 1, 1}}, 5);
        return out.bytes();
    }
    KittyReply refusal() const {
        return KittyReply{state.raster_worker.object_kitty_ids.at(key), "ENOENT:no such file"};
    }

    EditorState state;
    RenderKey key;
};

TEST(KittyReplies, ARefusedImageIsSentAfreshOnceThenFails) {
    Refusals r;
    EXPECT_NE(r.draw().find("a=T,"), std::string::npos);
    EXPECT_TRUE(take_kitty_reply(r.state, r.refusal()));
    EXPECT_FALSE(r.state.raster_worker.object_kitty_ids.contains(r.key));
    EXPECT_NE(r.draw().find("a=T,"), std::string::npos);  // sent afresh
    EXPECT_TRUE(take_kitty_reply(r.state, r.refusal()));
    const auto* failed = std::get_if<render_state::Failed>(render_state_of(r.state.raster_worker, r.key));
    ASSERT_NE(failed, nullptr);
    EXPECT_NE(failed->error.find("ENOENT"), std::string::npos);
    // No more transmissions, and the failed key is not queued again.
    EXPECT_EQ(r.draw().find("\x1b_G"), std::string::npos);
    EXPECT_FALSE(queue_raster_job(r.state.raster_worker, r.key, "x", std::nullopt));
}

TEST(KittyReplies, AnImageTheTerminalDropsIsSentAgainHoweverOftenItHappens) {
    Refusals r;
    r.draw();
    for (int round = 0; round < 4; ++round) {
        const std::uint32_t dropped = r.state.raster_worker.object_kitty_ids.at(r.key);
        const KittyReply refused{dropped, "ENOENT:Put command refers to non-existent image"};
        EXPECT_TRUE(take_kitty_reply(r.state, refused));
        // The refusal of a placement written before it is sent again
        // changes nothing.
        EXPECT_FALSE(take_kitty_reply(r.state, refused));
        const std::string again = r.draw();
        EXPECT_EQ(count_of(again, "\x1b_Ga=T,f=100,t=d,q=0,"), 1u) << round;
        const std::uint32_t id = r.state.raster_worker.object_kitty_ids.at(r.key);
        EXPECT_NE(id, dropped);
        EXPECT_FALSE(take_kitty_reply(r.state, KittyReply{id, std::nullopt}));
        EXPECT_NE(r.draw().find("\x1b_Ga=p,i=" + std::to_string(id) + ","), std::string::npos);
    }
    EXPECT_NE(rendered_image(r.state.raster_worker, r.key), nullptr);
    EXPECT_EQ(r.state.status, "");
}

TEST(KittyReplies, AnAnswerForAnUnknownIdOrAnOkChangesNoRender) {
    Refusals r;
    r.draw();
    const auto before = r.state.raster_worker.object_kitty_ids;
    EXPECT_FALSE(take_kitty_reply(r.state, KittyReply{42, "ENOENT:gone"}));
    EXPECT_FALSE(take_kitty_reply(r.state, KittyReply{before.at(r.key), std::nullopt}));
    EXPECT_EQ(r.state.raster_worker.object_kitty_ids, before);
    EXPECT_NE(rendered_image(r.state.raster_worker, r.key), nullptr);
}

TEST(KittyReplies, AProbeAnswerRedrawsOnlyWhenTheMediumChanges) {
    EditorState state;
    ASSERT_FALSE(probe_kitty_media(state.kitty, KittyClock::now()).empty());
    const std::uint32_t file_probe = kKittyMediumProbeId + 2;
    EXPECT_FALSE(take_kitty_reply(state, KittyReply{kKittyMediumProbeId, "ENOENT:no shared memory"}));
    EXPECT_TRUE(take_kitty_reply(state, KittyReply{file_probe, std::nullopt}));
    EXPECT_EQ(state.kitty.medium, KittyMedium::File);
    EXPECT_FALSE(take_kitty_reply(state, KittyReply{file_probe, std::nullopt}));
}

}  // namespace
}  // namespace vt
