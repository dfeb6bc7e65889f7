// Equation boxes from untrusted bytes: reading the source, rewriting the box
// and building a box from arbitrary source never crash, and a built box reads
// back to its source.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "document/equation_box/equation_box.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vt::ByteView bytes(data, size);
    (void)vt::equation_box_source(bytes);
    (void)vt::parse_equation_function(bytes);
    if (auto rewritten = vt::rewrite_equation_box("x over 2", bytes)) {
        if (vt::equation_box_source(*rewritten) != "x over 2") std::abort();
    }
    const std::string source(reinterpret_cast<const char*>(data), size);
    if (auto box = vt::build_equation_function(source, 1)) {
        if (vt::equation_box_source(*box) != source) std::abort();
    }
    return 0;
}
