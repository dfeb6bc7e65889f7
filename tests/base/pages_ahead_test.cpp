#include "base/pages_ahead.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

#include "base/huge_pages.hpp"

namespace vt {
namespace {

std::uint8_t byte_at(std::size_t i) { return static_cast<std::uint8_t>(i * 131 + (i >> 12)); }

TEST(PagesAhead, LeavesTheBytesAsTheFillingWritesThem) {
    // The room ahead is faulted in while the buffer is filled, the thread
    // kept a little ahead of the filling; a value dropped at once, or one
    // over a small buffer, does nothing to it.
    struct Case {
        const char* what;
        std::size_t capacity;
        std::size_t before;  // bytes written before the pages ahead start
        bool drop_at_once;
    };
    constexpr std::size_t kMiB = std::size_t{1} << 20;
    const Case cases[] = {
        {"filled while the pages are faulted in", 48 * kMiB, 3 * kMiB + 17, false},
        {"stopped before any page", 48 * kMiB, 0, true},
        {"too small to be worth a thread", kMiB, 100, false},
    };
    const ScopedPagesAhead allowed;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes;
        reserve_large(bytes, c.capacity);
        for (std::size_t i = 0; i < c.before; ++i) bytes.push_back(byte_at(i));
        const std::uint8_t* data = bytes.data();
        {
            PagesAhead ahead(bytes);
            if (!c.drop_at_once) {
                for (std::size_t i = c.before; i < c.capacity; ++i) {
                    // Told how far the filling has come, the thread goes on.
                    if (i % (kMiB / 2) == 0) ahead.reached(i);
                    bytes.push_back(byte_at(i));
                }
            }
        }
        EXPECT_EQ(bytes.data(), data);
        bool same = true;
        for (std::size_t i = 0; i < bytes.size() && same; ++i) same = bytes[i] == byte_at(i);
        EXPECT_TRUE(same);
        EXPECT_EQ(bytes.size(), c.drop_at_once ? c.before : c.capacity);
    }
}

}  // namespace
}  // namespace vt
