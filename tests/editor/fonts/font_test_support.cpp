/*
 * Puts a scripted runner in place of the font service and drives the loop until a reply has been
 * taken. The runner must be set before a request starts; it then turns the request into text that
 * comes back through the reply, where a test can compare it.
 */
#include "editor/fonts/font_test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "document/formatting/format_builders.hpp"
#include "export/font_service/font_service_request.hpp"

namespace vt::test {

FontServiceReply echo_service(const FontServiceRequest& request, std::uint32_t total) {
    const std::string name = std::string(font_service_operation_name(request.operation)) + "|" + request.argument +
                             "|" + std::to_string(request.offset);
    if (request.operation == FontServiceOperation::Install) {
        return std::unexpected(FontServiceError::script("installed " + request.argument));
    }
    return nlohmann::json{{"total", total}, {"fonts", {{{"family", name}, {"category", "sans-serif"}}}}};
}

void use_echo_service(EditorRun& run, std::uint32_t total) {
    // The total is captured by value, as the runner outlives this call.
    run.state().font_request.runner = [total](const FontServiceRequest& request) {
        return echo_service(request, total);
    };
}

void settle_font_request(EditorRun& run) {
    // At 5 ms of real time a pass, 1000 passes wait at least 5 seconds before the test fails.
    for (int i = 0; i < 1000 && run.state().font_request.reply; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        (void)run.run();
    }
    EXPECT_FALSE(run.state().font_request.reply.has_value()) << "the font request was never answered";
}

std::vector<FormatCode> font_codes(const std::vector<std::string>& families) {
    std::vector<FormatCode> codes;
    for (const std::string& family : families) {
        auto code = font_change_code(family, 600);
        EXPECT_TRUE(code.has_value());
        if (code) codes.push_back(std::move(*code));
    }
    return codes;
}

}  // namespace vt::test
