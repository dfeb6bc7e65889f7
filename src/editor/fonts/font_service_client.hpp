// Font-service requests from the editor, one at a time, each on a detached
// thread of its own that sends exactly one reply; and the loop's step that
// takes the reply and applies it: an installed font is registered and its
// family chosen in the Base Font list, a catalogue page fills the catalogue
// dialog, an error goes to the status line and the dialog.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/formatting/format_code.hpp"
#include "editor/model/editor_mode.hpp"
#include "editor/model/font_request.hpp"
#include "editor/workers/worker_thread.hpp"
#include "export/font_service/font_service_reply.hpp"
#include "export/font_service/font_service_request.hpp"

namespace vt {

struct EditorState;

inline constexpr std::string_view kFontCatalogLoading = "Loading font catalog\u2026 (F1 returns to editing)";
inline constexpr std::string_view kFontRequestBusy = "Previous font request still running";
inline constexpr std::string_view kFontCatalogReady =
    "Type query, F2 Search \u00b7 Enter Download & Preview \u00b7 F5 Refresh catalog";
inline constexpr std::string_view kFontCartridgeReady = "Font cartridge ready: {}";
inline constexpr std::string_view kFontRejected = "Font rejected: {}";

// Starts a request unless one is in flight (then nothing starts and the
// result is false). The thread runs the slot's runner and sends its reply;
// a runner that throws answers with the unavailable error.
bool start_font_service(FontRequest& slot, FontServiceOperation operation, std::string argument, std::uint32_t offset,
                        const ThreadStarter& starter = start_thread);

// Searches the catalogue (or fetches it afresh first, with `refresh`) for
// the dialog's query from its offset; the dialog's message tells whether
// the request started.
void request_font_catalog(EditorState& state, mode::FontCatalog& dialog, bool refresh);

// The first entry that is a font change naming exactly this family.
std::optional<std::size_t> base_font_index_of(const std::vector<FormatCode>& list, std::string_view family);

// Applies one reply to the state (see the file comment).
void apply_font_service_reply(EditorState& state, FontServiceReply reply);

// The loop's step: takes the reply of the request in flight when it has
// come, clears the request and applies the reply. A request whose thread
// went away without a reply counts as the unavailable error. True when a
// reply was taken.
bool take_font_service_reply(EditorState& state);

}  // namespace vt
