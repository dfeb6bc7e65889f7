// Round-trip properties of the raw file layer over seeded random files:
// arbitrary bytes, and damaged variants of well-formed files.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "document/wp5/file/blank_file.hpp"
#include "document/wp5/file/wp_file.hpp"
#include "document/wp5/prefix/rewrite_prefix.hpp"
#include "support/test_support.hpp"

namespace vt {
namespace {

class Generator {
  public:
    explicit Generator(std::uint32_t seed) : rng_(seed) {}

    std::size_t below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(below(256)); }

    Bytes random_bytes(std::size_t max_len) {
        Bytes b(below(max_len + 1));
        for (auto& v : b) v = byte();
        return b;
    }

    // A few byte changes, a cut or an insertion into a good file; the magic
    // is usually kept so that the damage reaches past the header check.
    Bytes damaged(Bytes b) {
        const std::size_t edits = 1 + below(6);
        for (std::size_t i = 0; i < edits && !b.empty(); ++i) {
            switch (below(5)) {
                case 0: b[below(b.size())] = byte(); break;
                case 1: b.resize(below(b.size() + 1)); break;
                case 2: b.insert(b.begin() + static_cast<std::ptrdiff_t>(below(b.size() + 1)), byte()); break;
                case 3:  // a small header or index number
                    if (b.size() > 30) set_u32le(&b[4 + below(24)], static_cast<std::uint32_t>(below(b.size() + 40)));
                    break;
                default: b[(16 + below(64)) % b.size()] ^= static_cast<std::uint8_t>(1u << below(8));
            }
        }
        if (below(4) != 0 && b.size() >= 4) b[0] = 0xFF, b[1] = 0x57, b[2] = 0x50, b[3] = 0x43;
        return b;
    }

  private:
    std::mt19937 rng_;
};

// Counts how far each case got, so that the tests can tell they reached
// tokens and rewrites often enough.
struct Reached {
    int parsed = 0;
    int tokenized = 0;
    int rewritten = 0;
};

void check_file(const Bytes& x, Reached& reached) {
    auto file = parse_wp_file(x);
    if (!file) return;
    ++reached.parsed;
    ASSERT_EQ(wp_file_bytes(*file), x);
    auto tokens = document_tokens(*file);
    if (!tokens) return;
    ++reached.tokenized;
    const Bytes area = document_area(*file).value();
    std::size_t at = 0;
    for (const auto& t : *tokens) {
        ASSERT_EQ(t.offset, at);
        ASSERT_TRUE(std::equal(t.bytes.begin(), t.bytes.end(), area.begin() + static_cast<std::ptrdiff_t>(at)));
        at += t.bytes.size();
    }
    ASSERT_EQ(at, area.size());
    // Whatever a rewrite accepts walks cleanly afterwards and keeps the area.
    auto rewritten = rewrite_prefix(*file, std::vector<PrefixPacket>{{3, {0xC3, 0x00, 0xC3}}}, {});
    if (rewritten) {
        ++reached.rewritten;
        ASSERT_TRUE(rewritten->index.warnings.empty());
        ASSERT_EQ(document_area(*rewritten).value(), area);
    }
}

TEST(Wp5Properties, ArbitraryBytesRoundTrip) {
    Generator gen(0x5EED0001);
    Reached reached;
    for (int i = 0; i < 3000; ++i) {
        Bytes x = gen.random_bytes(200);
        if (i % 2 == 0 && x.size() >= 4) x[0] = 0xFF, x[1] = 0x57, x[2] = 0x50, x[3] = 0x43;
        if (i % 4 == 0 && x.size() >= 16) {
            // A WP 5.x header whose document offset lies inside the file.
            x[10] = 0;
            set_u32le(&x[4], static_cast<std::uint32_t>(gen.below(x.size() + 1)));
        }
        ASSERT_NO_FATAL_FAILURE(check_file(x, reached)) << "case " << i;
    }
    EXPECT_GT(reached.tokenized, 500);
}

TEST(Wp5Properties, DamagedFilesRoundTrip) {
    Generator gen(0x5EED0002);
    Reached reached;
    std::vector<Bytes> seeds = {Bytes(blank_ru51_bytes().begin(), blank_ru51_bytes().end()),
                                test::read_file(test::data_path("corpus/testWordPerfect_50.doc")),
                                test::read_file(test::data_path("corpus/testWordPerfect_51_52.doc"))};
    seeds[0].insert(seeds[0].end(), {0x41, 0xD0, 0x01, 0x04, 0x00, 0x04, 0x00, 0x01, 0xD0, 0xC3, 0x0C, 0xC3});
    for (int i = 0; i < 3000; ++i) {
        const Bytes x = gen.damaged(seeds[static_cast<std::size_t>(i) % seeds.size()]);
        ASSERT_NO_FATAL_FAILURE(check_file(x, reached)) << "case " << i;
    }
    EXPECT_GT(reached.tokenized, 1000);
    EXPECT_GT(reached.rewritten, 300);
    std::printf("parsed %d, tokenized %d, rewritten %d\n", reached.parsed, reached.tokenized, reached.rewritten);
}

}  // namespace
}  // namespace vt
