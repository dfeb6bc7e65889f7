/*
 * Gives every kind of terminal input a one-line description. describe_input visits the variant
 * with Describe, whose overload for the held type writes a label and then the values. Key and
 * mouse events are passed on to their own describers, and free text goes through debug_quote.
 */
#include "terminal/input/terminal_input.hpp"

#include <fmt/format.h>

#include "base/text_display.hpp"

namespace vt {

namespace {

// std::visit needs a call that fits each alternative of TerminalInput, so a new alternative
// without a suitable overload does not compile.
struct Describe {
    std::string operator()(const KeyEvent& key) const { return "Key " + describe_key(key); }
    std::string operator()(const MouseEvent& mouse) const { return "Mouse " + describe_mouse(mouse); }
    std::string operator()(const Paste& paste) const { return "Paste " + debug_quote(paste.text); }
    std::string operator()(const CellPixels& cell) const {
        return fmt::format("CellPixels {}x{}", cell.width, cell.height);
    }
    std::string operator()(const WindowPixels& window) const {
        return fmt::format("WindowPixels {}x{}", window.width, window.height);
    }
    std::string operator()(const CursorPosition& position) const {
        return fmt::format("CursorPosition row {} column {}", position.row, position.column);
    }
    std::string operator()(const ProbeReply& reply) const {
        return fmt::format("ProbeReply {} {}", kProbeReplyKindNames[static_cast<std::size_t>(reply.kind)],
                           reply.supported ? "supported" : "unsupported");
    }
    std::string operator()(const KittyReply& reply) const {
        // A reply without a message is shown as OK.
        return fmt::format("KittyReply {} {}", reply.image_id, reply.message ? debug_quote(*reply.message) : "OK");
    }
    std::string operator()(const ClipboardReply& reply) const {
        // The error may be read only when the expected holds no text, hence the early return.
        if (reply.text) return "ClipboardReply " + debug_quote(*reply.text);
        return "ClipboardReply error " + debug_quote(reply.text.error());
    }
    std::string operator()(const ObjectFrame& frame) const {
        // The error case must return first, because the code below dereferences frame.frame()
        // without a check.
        if (const auto* error = frame.error()) return fmt::format("ObjectFrame {} error {}", frame.code, *error);
        std::string fields;
        for (const auto& [key, value] : frame.frame()->metadata) {
            // Puts the colon between fields only: two entries give "a=1:b=2", and empty metadata
            // gives an empty string.
            if (!fields.empty()) fields += ':';
            fields += key + "=" + value;
        }
        // Gives the payload's size and not its bytes, which keeps the line short.
        return fmt::format("ObjectFrame {} {} payload {} bytes", frame.code, debug_quote(fields),
                           frame.frame()->payload.size());
    }
    std::string operator()(const ClipboardModeReport& report) const {
        return fmt::format("ClipboardModeReport {}", report.supported ? "supported" : "unsupported");
    }
    std::string operator()(const Notice& notice) const { return "Notice " + debug_quote(notice.message); }
};

}  // namespace

std::string describe_input(const TerminalInput& item) { return std::visit(Describe{}, item); }

}  // namespace vt
