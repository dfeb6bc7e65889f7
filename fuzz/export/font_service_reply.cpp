// Fuzz target: the font service's standard output as the program reads it.
// Checks that an accepted reply is one JSON value that prints and parses back
// to itself and is never an object whose "error" member is a text, that such
// an object always becomes the script's error with that text, and that input
// holding a NUL byte is never accepted.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "export/font_service/font_service_reply.hpp"

#include "../fuzz_check.hpp"

namespace {

using namespace vt;

using fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> output(data, size);
    const FontServiceReply reply = font_service_reply(output);
    if (reply) {
        check(std::find(output.begin(), output.end(), 0) == output.end(), "output with a NUL byte accepted");
        if (reply->is_object()) {
            const auto error = reply->find("error");
            check(error == reply->end() || !error->is_string(), "an error object taken as a reply");
        }
        const std::string printed = reply->dump();
        const auto again = nlohmann::json::parse(printed, nullptr, /*allow_exceptions=*/false);
        check(!again.is_discarded() && again == *reply, "a reply that does not print and parse back");
        return 0;
    }
    if (reply.error().kind == FontServiceErrorKind::Script) {
        const auto value = nlohmann::json::parse(output.begin(), output.end(), nullptr, /*allow_exceptions=*/false);
        check(!value.is_discarded() && value.is_object() && value.contains("error") && value["error"].is_string() &&
                  value["error"].get<std::string>() == reply.error().text,
              "a script error that is not the output's error text");
    } else {
        check(reply.error().kind == FontServiceErrorKind::InvalidResponse, "an error kind the reader never gives");
    }
    return 0;
}
