/*
 * Checks toggle_attribute through what it leaves in the editor state: the codes in the document
 * and the message in the status line. The tests call it directly on the state of an EditorRun,
 * with no keys played.
 */
#include "editor/edit/attribute_toggle.hpp"

#include <gtest/gtest.h>

#include "document/model/text_attribute.hpp"
#include "editor/harness/editor_run.hpp"

namespace vt {
namespace {

constexpr auto kLarge = text_attribute_number(TextAttribute::Large);
constexpr auto kBold = text_attribute_number(TextAttribute::Bold);
constexpr auto kSmallCaps = text_attribute_number(TextAttribute::SmallCaps);

// The calls build on each other: Large is on, then off again, so the last call turns it on once
// more, now with text sizing active and without the note. Bold never carries the note.
TEST(AttributeToggle, SizesSayWhenTheScreenCannotShowThem) {
    test::EditorRun run("ab[|]");
    EditorState& state = run.state();
    toggle_attribute(state, kLarge, 0);
    EXPECT_EQ(state.status, "Large on; saved, screen size unchanged (OSC 66 unavailable)");
    toggle_attribute(state, kLarge, 0);
    EXPECT_EQ(state.status, "Large off");
    toggle_attribute(state, kSmallCaps, 0);
    EXPECT_EQ(state.status, "Small Caps on; saved, screen size unchanged (OSC 66 unavailable)");
    toggle_attribute(state, kBold, 0);
    EXPECT_EQ(state.status, "Bold on");
    state.terminal.text_sizing_active = true;
    toggle_attribute(state, kLarge, 0);
    EXPECT_EQ(state.status, "Large on");
}

// The new Off code goes in at the cursor and the old one stays, so two of them follow a single On.
TEST(AttributeToggle, OffInsideAnAttributeAwayFromItsEnd) {
    test::EditorRun run("[Bold On]ab[|]c[Bold Off]");
    toggle_attribute(run.state(), kBold, 0);
    EXPECT_EQ(run.document(), "[Bold On]ab[Bold Off][|]c[Bold Off]");
    EXPECT_EQ(run.state().status, "Bold off");
}

TEST(AttributeToggle, OtherWpAttributesMatchByNumber) {
    test::EditorRun run("[|]x");
    toggle_attribute(run.state(), 16, 20);
    const auto& elements = run.state().document.document.elements;
    const auto& on = std::get<element_kind::Attribute>(elements[0].kind);
    EXPECT_TRUE(on.on);
    EXPECT_EQ(on.attribute, 16);
    EXPECT_EQ(on.wp_attribute, 20);
    EXPECT_EQ(run.state().status, "Attribute on");
}

}  // namespace
}  // namespace vt
