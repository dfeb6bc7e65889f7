/*
 * Runs font requests on a worker thread and brings their replies back to the editor's state. The
 * request slot holds the receiving end of a channel while a request is in flight, which is also
 * what refuses a second one. The worker owns copies of what it needs and touches no editor state;
 * take_font_service_reply polls the channel, frees the slot and applies the result. The reply's
 * form, not the operation asked for, decides whether it is an error, an installed font or a
 * catalogue page.
 */
#include "editor/fonts/font_service_client.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <limits>
#include <memory>
#include <utility>

#include "editor/caches/current_page_layout.hpp"
#include "editor/core/editor_state.hpp"
#include "editor/fonts/font_dialogs.hpp"
#include "export/font_service/run_font_service.hpp"
#include "media/fonts/font_registry.hpp"

namespace vt {

namespace {

// An empty runner means the real service. Whatever is thrown becomes an error reply here, because
// an exception leaving a thread's function would end the program.
FontServiceReply run_request(const FontServiceRunner& runner, const FontServiceRequest& request) {
    try {
        return runner ? runner(request) : run_font_service(request);
    } catch (...) {
        return std::unexpected(FontServiceError::unavailable());
    }
}

// "total" when it is a whole number that fits in 32 bits, else 0.
std::uint32_t catalogue_total(const nlohmann::json& reply) {
    const auto total = reply.find("total");
    if (total == reply.end() || !total->is_number_integer()) return 0;
    // Unsigned numbers are read as such first: one above the signed 64-bit range would turn
    // negative if read as signed. A total of 4294967296, one too large for 32 bits, gives 0.
    if (total->is_number_unsigned()) {
        const auto value = total->get<std::uint64_t>();
        return value <= std::numeric_limits<std::uint32_t>::max() ? static_cast<std::uint32_t>(value) : 0;
    }
    const auto value = total->get<std::int64_t>();
    return value >= 0 && value <= std::int64_t{std::numeric_limits<std::uint32_t>::max()}
               ? static_cast<std::uint32_t>(value)
               : 0;
}

void apply_catalogue(mode::FontCatalog& dialog, const nlohmann::json& reply) {
    dialog.total = catalogue_total(reply);
    // The old page is cleared before the new one is looked for, so a reply without a "fonts" array
    // leaves an empty list. Values that do not make an entry are skipped, and the total may
    // therefore exceed what is listed.
    dialog.entries.clear();
    if (const auto fonts = reply.find("fonts"); fonts != reply.end() && fonts->is_array()) {
        for (const nlohmann::json& value : *fonts) {
            if (auto entry = font_catalog_entry(value)) dialog.entries.push_back(std::move(*entry));
        }
    }
    // The selection is kept where it still fits: 30 with 12 entries left becomes 11.
    dialog.selected = dialog.entries.empty() ? 0 : std::min(dialog.selected, dialog.entries.size() - 1);
    dialog.message = kFontCatalogReady;
}

void apply_install(EditorState& state, const std::string& path) {
    // Registration comes first, and when it fails the layout cache and the current mode are left
    // as they are.
    auto registered = register_local_font(std::filesystem::path(path));
    if (!registered) {
        state.status = fmt::format(kFontRejected, registered.error().message);
        return;
    }
    // Text set in the new family is measured again.
    empty_page_layout_cache(state);
    state.status = fmt::format(kFontCartridgeReady, *registered);
    // The Base Font list opens only if the catalogue is still showing. Someone who has gone back
    // to editing sees the status and keeps their mode.
    if (std::holds_alternative<mode::FontCatalog>(state.mode)) {
        state.mode = open_base_font_list(state, std::nullopt);
        auto& list = std::get<mode::BaseFontList>(state.mode);
        // The index is searched in the newly built list, by the registered family name; if that
        // name is not there, the first entry is selected.
        list.selected = base_font_index_of(list.entries, *registered).value_or(0);
    }
}

// The status carries the error even when the catalogue has been closed; an open catalogue shows it
// in its message as well.
void apply_error(EditorState& state, const std::string& text) {
    state.status = text;
    if (auto* dialog = std::get_if<mode::FontCatalog>(&state.mode)) dialog->message = text;
}

}  // namespace

bool start_font_service(FontRequest& slot, FontServiceOperation operation, std::string argument, std::uint32_t offset,
                        const ThreadStarter& starter) {
    // A held receiver means the last reply has not been taken yet, even if the thread has already
    // sent it.
    if (slot.reply) return false;
    auto [sender, receiver] = make_channel<FontServiceReply>(std::nullopt);
    // Shared ownership of the sender lets the job be copied without copying the sender itself.
    auto shared_sender = std::make_shared<Sender<FontServiceReply>>(std::move(sender));
    FontServiceRequest request{operation, std::move(argument), offset};
    // The thread is detached and nobody joins it, so the job holds its own request, runner and
    // sender instead of referring to the slot.
    spawn_worker(
        "font-service",
        [shared_sender, request = std::move(request), runner = slot.runner] {
            (void)shared_sender->send(run_request(runner, request));
        },
        starter)
        .detach();
    // Filled after the thread has started, so an exception from starting it would leave the slot
    // free for another request.
    slot.reply.emplace(std::move(receiver));
    return true;
}

void request_font_catalog(EditorState& state, mode::FontCatalog& dialog, bool refresh) {
    const bool started =
        start_font_service(state.font_request, refresh ? FontServiceOperation::Refresh : FontServiceOperation::Search,
                           dialog.query, dialog.offset);
    dialog.message = started ? kFontCatalogLoading : kFontRequestBusy;
}

std::optional<std::size_t> base_font_index_of(const std::vector<FormatCode>& list, std::string_view family) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto* font = std::get_if<format_kind::Font>(&list[i].kind);
        // Font entries without a name are passed over, and the comparison is exact, case included.
        if (font != nullptr && font->name && *font->name == family) return i;
    }
    return std::nullopt;
}

void apply_font_service_reply(EditorState& state, FontServiceReply reply) {
    if (!reply) {
        apply_error(state, reply.error().message());
        return;
    }
    // Tested before the lookups below, which expect an object.
    if (!reply->is_object()) {
        apply_error(state, FontServiceError::invalid_response().message());
        return;
    }
    // A "path" string marks a finished install and wins over any catalogue fields in the same
    // reply.
    if (const auto path = reply->find("path"); path != reply->end() && path->is_string()) {
        apply_install(state, path->get<std::string>());
        return;
    }
    // A catalogue page that arrives after its dialog was closed is dropped without a message.
    if (auto* dialog = std::get_if<mode::FontCatalog>(&state.mode)) apply_catalogue(*dialog, *reply);
}

bool take_font_service_reply(EditorState& state) {
    if (!state.font_request.reply) return false;
    // Does not wait: an empty channel leaves the request in flight for a later call.
    auto received = state.font_request.reply->try_receive();
    if (received.status == ReceiveStatus::Empty) return false;
    // The slot is cleared before the reply is applied; the reply already lives in the local
    // result, so nothing is lost with the receiver.
    state.font_request.reply.reset();
    if (received.status == ReceiveStatus::Received) {
        apply_font_service_reply(state, std::move(*received.value));
    } else {
        apply_font_service_reply(state, std::unexpected(FontServiceError::unavailable()));
    }
    return true;
}

}  // namespace vt
