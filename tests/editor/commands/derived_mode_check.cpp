// A mode whose payload is derived from another mode's payload takes none of
// that mode's overloads: every call a router makes is refused at compile
// time until the new mode's own place declares it. The test
// "compile.derived_mode_without_mode_mouse_is_refused" builds this file with
// VT_LEAVE_OUT_MOUSE, so that the place below lacks its mode_mouse, and
// expects the compiler to refuse it; built as it is here, it compiles.
#include <concepts>
#include <string_view>
#include <utility>

#include "editor/dialogs/undelete_dialog.hpp"
#include "editor/preview/print_preview_mode.hpp"

namespace vt {

struct DerivedMode : mode::Undelete {};

EditorMode mode_key(EditorState& state, const KeyEvent& key, DerivedMode mode);
bool mode_undo_step(const DerivedMode& mode, const KeyEvent& key, const EditorCommand& command);
void mode_paste(EditorState& state, DerivedMode& mode, std::string_view text);
#ifndef VT_LEAVE_OUT_MOUSE
EditorMode mode_mouse(EditorState& state, const MouseEvent& event, DerivedMode mode);
#endif
OverText mode_popup(const EditorState& state, const DerivedMode& mode, TerminalOutput& out);

namespace {

// The call dispatch_mouse makes.
static_assert(std::same_as<decltype(mode_mouse(std::declval<EditorState&>(), std::declval<const MouseEvent&>(),
                                               std::declval<DerivedMode>())),
                           EditorMode>);

// A derived payload whose place declares nothing: each overload of its base
// is there for the base and refused for it.
struct BareMode : mode::Undelete {};

template <class M>
concept HasKey = requires(EditorState& state, const KeyEvent& key, M mode) {
    mode_key(state, key, std::move(mode));
};
template <class M>
concept HasUndoStep = requires(const M& mode, const KeyEvent& key, const EditorCommand& command) {
    mode_undo_step(mode, key, command);
};
template <class M>
concept HasPaste = requires(EditorState& state, M& mode, std::string_view text) {
    mode_paste(state, mode, text);
};
template <class M>
concept HasMouse = requires(EditorState& state, const MouseEvent& event, M mode) {
    mode_mouse(state, event, std::move(mode));
};
template <class M>
concept HasPopup = requires(const EditorState& state, const M& mode, TerminalOutput& out) {
    mode_popup(state, mode, out);
};
template <class M>
concept HasScreen = requires(EditorState& state, const M& mode) {
    mode_screen(state, mode);
};

static_assert(HasKey<mode::Undelete> && !HasKey<BareMode>);
static_assert(HasUndoStep<mode::Undelete> && !HasUndoStep<BareMode>);
static_assert(HasPaste<mode::Undelete> && !HasPaste<BareMode>);
static_assert(HasMouse<mode::Undelete> && !HasMouse<BareMode>);
static_assert(HasPopup<mode::Undelete> && !HasPopup<BareMode>);

struct BareScreenMode : mode::PrintPreview {};
static_assert(HasScreen<mode::PrintPreview> && !HasScreen<BareScreenMode>);

}  // namespace
}  // namespace vt
