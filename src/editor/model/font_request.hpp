// The editor's side of the font service: the reply queue of the one request
// in flight, and what runs a request on its thread.
#pragma once

#include <functional>
#include <optional>

#include "base/channel.hpp"
#include "export/font_service/font_service_reply.hpp"
#include "export/font_service/font_service_request.hpp"

namespace vt {

// Runs one request on the request's own thread and gives its reply.
using FontServiceRunner = std::function<FontServiceReply(const FontServiceRequest&)>;

struct FontRequest {
    // The reply queue of the request in flight; none when no request runs.
    std::optional<Receiver<FontServiceReply>> reply;
    // Empty: python3 with the carried script, under its time limit.
    FontServiceRunner runner;
};

}  // namespace vt
