// Memory and speed of a document's element list: 10 million character
// elements, each keeping the WP bytes it was decoded from (one byte for an
// ASCII character, the four-byte extended-character code for every eighth),
// built the way decoding builds them.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "document/model/document.hpp"

namespace {

std::atomic<std::size_t> allocations{0};

}  // namespace

// Counts every allocation, to show that character elements make none.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vt {
namespace {

constexpr std::size_t kElements = 10'000'000;

void BM_BuildCharacterElements(benchmark::State& state) {
    std::size_t allocations_during = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = allocations.load(std::memory_order_relaxed);
        Document document;
        document.elements.reserve(kElements);
        for (std::size_t i = 0; i < kElements; ++i) {
            const auto letter = static_cast<std::uint8_t>('a' + i % 26);
            if (i % 8 == 7) {
                document.elements.emplace_back(char_kind(U'\u00E9'), SourceBytes{0xC0, 0x17, 0x01, 0xC0});
            } else {
                document.elements.emplace_back(char_kind(letter), SourceBytes{letter});
            }
        }
        benchmark::DoNotOptimize(document.elements.data());
        allocations_during = allocations.load(std::memory_order_relaxed) - before;
        bytes = document.elements.capacity() * sizeof(Element);
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kElements));
    state.counters["bytes_per_element"] = static_cast<double>(bytes) / kElements;
    state.counters["heap_allocations"] = static_cast<double>(allocations_during);
}
BENCHMARK(BM_BuildCharacterElements)->Unit(benchmark::kMillisecond);

// Copying the whole list, as undo snapshots and worker copies do.
void BM_CopyCharacterElements(benchmark::State& state) {
    Document document;
    document.elements.reserve(kElements);
    for (std::size_t i = 0; i < kElements; ++i) {
        const auto letter = static_cast<std::uint8_t>('a' + i % 26);
        document.elements.emplace_back(char_kind(letter), SourceBytes{letter});
    }
    for (auto _ : state) {
        Document copy = document;
        benchmark::DoNotOptimize(copy.elements.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kElements));
}
BENCHMARK(BM_CopyCharacterElements)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt
