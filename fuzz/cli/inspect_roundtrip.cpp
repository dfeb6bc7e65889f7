// Fuzz target for the command line's view of a WP file: the inspect report
// of whatever decodes, and the no-op round trip. Besides crashes it checks
// that no report line carries a control byte other than the warning lines'
// leading tab, and that a WP 5.x file that decodes also passes every
// round-trip check.
#include <cstdint>
#include <cstdio>

#include "cli/inspect_report.hpp"
#include "cli/roundtrip_checks.hpp"
#include "document/wp5/decode/decode_document.hpp"

#include "../fuzz_check.hpp"

namespace {

using namespace vt;
using vt::fuzz::check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes bytes(data, data + size);
    auto file = parse_wp_file(bytes);
    if (!file) return 0;
    auto document = decode_document(*file);
    if (!document) return 0;
    const LoadedDocument loaded{*file, std::move(*document), {}};
    if (auto lines = inspect_report("fuzz", loaded)) {
        for (const std::string& line : *lines) {
            for (std::size_t i = 0; i < line.size(); ++i) {
                const auto c = static_cast<unsigned char>(line[i]);
                check(c >= 0x20 || (c == '\t' && i == 0), "control byte in a report line");
                check(c != 0x7F, "DEL in a report line");
            }
        }
    }
    // An unchanged document saves back as it was read.
    auto checked = verify_roundtrip_bytes(bytes);
    if (!checked) std::fprintf(stderr, "round trip: %s\n", checked.error().c_str());
    check(checked.has_value(), "unchanged document does not round-trip");
    return 0;
}
