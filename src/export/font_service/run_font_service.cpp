/*
 * Turns a request into a python3 command, runs it and reads its output as the reply. The overloads
 * build on each other: the one with a sender calls the one that fills in the cache folder and the
 * limit, and that one calls the one that runs the command. Each holds its thread until the reply
 * is there.
 */
#include "export/font_service/run_font_service.hpp"

#include <string>
#include <utility>

#include "export/font_service/font_service_script.hpp"
#include "export/process/cancel_flag.hpp"
#include "export/process/run_with_limit.hpp"
#include "media/fonts/font_cache_dir.hpp"

namespace vt {

ChildCommand font_service_command(const FontServiceRequest& request, const std::filesystem::path& cache_dir) {
    ChildCommand command("python3");
    // The order matters: Python puts what follows the script in sys.argv from index 1, so the
    // folder is 1, the operation 2, the argument 3 and the offset 4.
    command.arg("-c")
        .arg(std::string(font_service_script()))
        .arg(cache_dir.native())
        .arg(std::string(font_service_operation_name(request.operation)))
        .arg(request.argument)
        .arg(std::to_string(request.offset));
    return command;
}

FontServiceReply run_font_service(const FontServiceRequest& request, const std::filesystem::path& cache_dir,
                                  std::chrono::milliseconds limit) {
    const CancelFlag never_set;
    auto run = run_with_limit(font_service_command(request, cache_dir), limit, never_set);
    if (!run) return std::unexpected(FontServiceError::unavailable());
    return font_service_reply(run->stdout_tail);
}

FontServiceReply run_font_service(const FontServiceRequest& request) {
    return run_font_service(request, font_cache_dir(), kFontServiceLimit);
}

void run_font_service(const FontServiceRequest& request, const FontServiceSender& send) {
    send(run_font_service(request));
}

}  // namespace vt
