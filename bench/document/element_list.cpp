// Memory of a document's element list, in bytes per element:
//   decoded: 10 MiB of plain paragraphs decoded from WP bytes (plain
//            stretches: the leaves and the shared copy of the bytes);
//   stored:  10 million character elements appended one by one, as edits
//            and documents built in memory make them (every eighth an
//            extended character with its four kept bytes);
// with the number of heap allocations made while building (none per
// character for the decoded list), and the cost of copying a document
// (a copy shares the leaves until one is edited).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "document/model/document.hpp"
#include "document/wp5/decode/decode_document.hpp"

namespace {

std::atomic<std::size_t> allocations{0};
std::atomic<std::size_t> allocated{0};

}  // namespace

// Counts every allocation and its size.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    allocated.fetch_add(size, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace vt {
namespace {

constexpr std::size_t kElements = 10'000'000;

// Paragraphs of words and a hard return, every tenth word bold.
Bytes plain_paragraphs(std::size_t size) {
    Bytes out;
    out.reserve(size + 400);
    std::uint32_t seed = 7;
    while (out.size() < size) {
        for (int word = 0; word < 60; ++word) {
            seed = seed * 1103515245u + 12345u;
            const std::size_t len = 2 + (seed >> 16) % 8;
            if (word % 10 == 9) out.insert(out.end(), {0xC3, 0x0C, 0xC3});
            for (std::size_t i = 0; i < len; ++i)
                out.push_back(static_cast<std::uint8_t>('a' + (seed >> (i % 16)) % 26));
            if (word % 10 == 9) out.insert(out.end(), {0xC4, 0x0C, 0xC4});
            out.push_back(' ');
        }
        out.push_back(0x0A);
    }
    return out;
}

void BM_DecodedPlainParagraphs(benchmark::State& state) {
    const Bytes area = plain_paragraphs(10u << 20);
    std::size_t allocations_during = 0;
    std::size_t bytes = 0;
    std::size_t elements = 0;
    for (auto _ : state) {
        const std::size_t count_before = allocations.load(std::memory_order_relaxed);
        const std::size_t bytes_before = allocated.load(std::memory_order_relaxed);
        Document document = decode_code_stream(area, {}, 0);
        benchmark::DoNotOptimize(document.elements.size());
        allocations_during = allocations.load(std::memory_order_relaxed) - count_before;
        bytes = allocated.load(std::memory_order_relaxed) - bytes_before;
        elements = document.elements.size();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(elements));
    state.counters["elements"] = static_cast<double>(elements);
    state.counters["bytes_per_element"] = static_cast<double>(bytes) / static_cast<double>(elements);
    state.counters["allocations_per_element"] = static_cast<double>(allocations_during) / static_cast<double>(elements);
}
BENCHMARK(BM_DecodedPlainParagraphs)->Unit(benchmark::kMillisecond);

Document stored_characters() {
    Document document;
    for (std::size_t i = 0; i < kElements; ++i) {
        const auto letter = static_cast<std::uint8_t>('a' + i % 26);
        if (i % 8 == 7) {
            document.elements.emplace_back(char_kind(U'\u00E9'), SourceBytes{0xC0, 0x17, 0x01, 0xC0});
        } else {
            document.elements.emplace_back(char_kind(letter), SourceBytes{letter});
        }
    }
    return document;
}

void BM_BuildStoredCharacters(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::size_t before = allocated.load(std::memory_order_relaxed);
        Document document = stored_characters();
        benchmark::DoNotOptimize(document.elements.size());
        bytes = allocated.load(std::memory_order_relaxed) - before;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kElements));
    state.counters["bytes_per_element"] = static_cast<double>(bytes) / kElements;
}
BENCHMARK(BM_BuildStoredCharacters)->Unit(benchmark::kMillisecond);

// Copying the whole document, as block buffers and worker snapshots do,
// then editing the copy once in the middle.
void BM_CopyAndEditOnce(benchmark::State& state) {
    const Document document = stored_characters();
    for (auto _ : state) {
        Document copy = document;
        copy.elements.insert(kElements / 2, Element(char_kind(U'x')));
        benchmark::DoNotOptimize(copy.elements.size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kElements));
}
BENCHMARK(BM_CopyAndEditOnce)->Unit(benchmark::kMicrosecond);

// Reading every element in order.
void BM_ReadInOrder(benchmark::State& state) {
    const Document document = decode_code_stream(plain_paragraphs(10u << 20), {}, 0);
    for (auto _ : state) {
        std::size_t chars = 0;
        for (const Element& element : document.elements) chars += element.kind.index() == 1;
        benchmark::DoNotOptimize(chars);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(document.elements.size()));
}
BENCHMARK(BM_ReadInOrder)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vt
