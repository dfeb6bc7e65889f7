/*
 * Puts one registry under load from four registering and four reading threads, which count what
 * goes wrong in an atomic, and checks the final state once all are joined.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>
#include <atomic>
#include <thread>
#include <vector>

#include "media/fonts/font_registry.hpp"
#include "media/fonts/sfnt_edit.hpp"
#include "media/fonts/validate_font.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

// Registration on some threads while others resolve and list: every reader
// sees a consistent list, and every registration lands exactly once.
TEST(FontRegistryThreads, RegistersAndResolvesConcurrently) {
    test::TempDir dir;
    constexpr int kWriters = 4, kFontsEach = 6, kReaders = 4;
    // Each writer has its own style, regular, bold, italic or bold italic for 0 to 3, so the six
    // shared families give 24 distinct faces and none is dropped as a duplicate.
    for (int w = 0; w < kWriters; ++w) {
        for (int f = 0; f < kFontsEach; ++f) {
            test::write_file(dir.file(fmt::format("w{}f{}.ttf", w, f)),
                             test::font_named(fmt::format("Threaded {}", f), w % 2 == 1, w >= 2));
        }
    }
    FontRegistry registry;
    std::atomic<bool> stop{false};
    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int r = 0; r < kReaders; ++r) {
        threads.emplace_back([&] {
            while (!stop.load()) {
                const auto resolved = registry.resolve_font_face("threaded 3", true, false);
                if (!resolved.face) ++bad;
                const auto names = registry.font_family_names();
                // The three built-in families are there from the start, so a shorter list is a
                // broken read.
                if (names.size() < 3) ++bad;
            }
        });
    }
    std::vector<std::thread> writer_threads;
    for (int w = 0; w < kWriters; ++w) {
        // w is copied because the loop changes it while the thread runs.
        writer_threads.emplace_back([&, w] {
            for (int f = 0; f < kFontsEach; ++f) {
                if (!registry.register_local_font(dir.file(fmt::format("w{}f{}.ttf", w, f)))) ++bad;
            }
        });
    }
    // Writers are joined before the stop flag is set, so the readers keep going throughout the
    // registrations.
    for (auto& t : writer_threads) t.join();
    stop = true;
    for (auto& t : threads) t.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_EQ(registry.size(), 10u + kWriters * kFontsEach);
    // Only writer 1 registered this family in upright bold, so an exact match proves its face
    // arrived.
    const auto resolved = registry.resolve_font_face("THREADED 3", true, false);
    EXPECT_FALSE(resolved.substituted);
    EXPECT_TRUE(resolved.face->bold);
    EXPECT_FALSE(resolved.face->italic);
}

}  // namespace
}  // namespace vt
