// What the font dialog tests share: an editor whose font-service requests
// are answered by a script on their own thread, and the wait for a reply.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

#include "editor/harness/editor_run.hpp"

namespace vt::test {

// The scripted service: a catalogue page holding one family that names the
// request ("search|query|40"), with the total given; an install answers
// with the error "installed {family}".
FontServiceReply echo_service(const FontServiceRequest& request, std::uint32_t total);

// The editor with the echo service in place of python3.
void use_echo_service(EditorRun& run, std::uint32_t total = 100);

// Runs passes until the request in flight has been answered (at most a few
// seconds).
void settle_font_request(EditorRun& run);

// A Base Font list of these families at 12 point.
std::vector<FormatCode> font_codes(const std::vector<std::string>& families);

}  // namespace vt::test
