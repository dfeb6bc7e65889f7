// The prompts' readers on arbitrary text: a number read within a range lies
// in it, a length list has one length per comma-separated piece, and the
// bounds written in a range message read back to the same values.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "../fuzz_check.hpp"
#include "editor/prompts/prompt_values.hpp"

using namespace vt;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto number = parse_number_prompt(text, 0.1, 20)) {
        fuzz::check(*number >= 0.1 && *number <= 20, "a number read lies in its range");
        const std::string written = shortest_decimal(*number);
        auto again = parse_number_prompt(written, 0.1, 20);
        fuzz::check(again && *again == *number, "the shortest decimal reads back");
    }
    (void)parse_measurement(text);
    if (auto positions = parse_tab_positions(text)) {
        std::size_t pieces = 1;
        for (char c : text) pieces += c == ',' ? 1 : 0;
        fuzz::check(positions->size() == pieces, "one length per piece");
        (void)tab_stops_unordered(*positions);
    }
    (void)parse_whole_number<std::uint8_t>(text);
    (void)parse_whole_number<std::uint16_t>(text);
    return 0;
}
