// Running one font-service request: python3 with the carried script, whose
// standard output becomes the reply. The program never speaks HTTP itself;
// the script does, and keeps what it downloads in the font cache folder.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>

#include "export/font_service/font_service_reply.hpp"
#include "export/font_service/font_service_request.hpp"
#include "export/process/child_command.hpp"

namespace vt {

// How long one request may run.
inline constexpr std::chrono::seconds kFontServiceLimit{55};

// python3 with exactly six arguments: "-c", the script, the cache folder,
// the operation, the argument and the offset in decimal.
ChildCommand font_service_command(const FontServiceRequest& request, const std::filesystem::path& cache_dir);

// Runs the command under the limit with a cancel flag nobody sets. Not
// started or over time: the unavailable error; otherwise the reply read
// from standard output (font_service_reply). The exit status and standard
// error are not looked at.
FontServiceReply run_font_service(const FontServiceRequest& request, const std::filesystem::path& cache_dir,
                                  std::chrono::milliseconds limit);

// The editor's request: the font cache folder and 55 seconds.
FontServiceReply run_font_service(const FontServiceRequest& request);

// Receives the one reply of a request; a sender whose receiver has gone
// drops it.
using FontServiceSender = std::function<void(FontServiceReply)>;

// Runs the editor's request and sends its reply, exactly once. Meant as the
// body of the request's own thread.
void run_font_service(const FontServiceRequest& request, const FontServiceSender& send);

}  // namespace vt
