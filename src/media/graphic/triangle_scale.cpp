/*
 * Resamples an image in two one-dimensional passes, across and then down, so the cost grows with
 * the sum of the two filter widths and not their product. One weight table is built per axis. For
 * an output row, source rows are resampled to the new width on demand, held as floats in a small
 * cache, blended with the vertical weights, then rounded to the sample size of the layout. Output
 * rows must be produced top to bottom, because the cache forgets rows above the current window.
 */
#include "media/graphic/triangle_scale.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace vt {
namespace {

// For each output position, the first source position it reads and the
// normalised weights of the source positions from there on.
struct Weights {
    std::vector<std::size_t> first;
    std::vector<std::size_t> offset;  // into weight, one more entry than outputs
    std::vector<float> weight;
};

// Both sizes must be at least 1: the ratio divides by out, and the clamp of lo needs in - 1 not to
// be negative. Pixel centres sit at half positions. For in 2 and out 4, output 1 has its centre at
// 0.75 and gets weights 0.75 and 0.25 from sources 0 and 1.
Weights triangle_weights(std::size_t in, std::size_t out) {
    Weights w;
    const double ratio = static_cast<double>(in) / static_cast<double>(out);
    const double spread = std::max(ratio, 1.0);  // filter widening when shrinking
    w.first.resize(out);
    w.offset.resize(out + 1);
    for (std::size_t o = 0; o < out; ++o) {
        const double centre = (static_cast<double>(o) + 0.5) * ratio;
        auto lo = static_cast<std::ptrdiff_t>(std::floor(centre - spread));
        auto hi = static_cast<std::ptrdiff_t>(std::ceil(centre + spread));
        lo = std::clamp<std::ptrdiff_t>(lo, 0, static_cast<std::ptrdiff_t>(in) - 1);
        // The lower bound lo + 1 gives each output at least one weight, so the fallback below can
        // write to weight[start].
        hi = std::clamp<std::ptrdiff_t>(hi, lo + 1, static_cast<std::ptrdiff_t>(in));
        const std::size_t start = w.weight.size();
        double sum = 0;
        for (std::ptrdiff_t i = lo; i < hi; ++i) {
            const double t = std::abs((static_cast<double>(i) + 0.5 - centre) / spread);
            const double v = t < 1 ? 1 - t : 0;
            w.weight.push_back(static_cast<float>(v));
            sum += v;
        }
        if (sum > 0) {
            // At a picture edge the window is cut off and the raw weights lose part of their sum;
            // dividing by it keeps flat areas at their value there.
            for (std::size_t k = start; k < w.weight.size(); ++k) w.weight[k] = static_cast<float>(w.weight[k] / sum);
        } else {
            // Nothing under the filter: take the nearest source position.
            std::fill(w.weight.begin() + static_cast<std::ptrdiff_t>(start), w.weight.end(), 0.0f);
            w.weight[start] = 1.0f;
        }
        w.first[o] = static_cast<std::size_t>(lo);
        w.offset[o] = start;
    }
    w.offset[out] = w.weight.size();
    return w;
}

}  // namespace

CodecImage scale_triangle(const CodecImage& image, std::uint32_t width, std::uint32_t height) {
    if (width == image.width && height == image.height) return image;
    const std::size_t channels = static_cast<std::size_t>(layout_channels(image.layout));
    const bool wide = layout_sample_bytes(image.layout) == 2;
    const std::size_t in_w = image.width, in_h = image.height;
    const Weights across = triangle_weights(in_w, width);
    const Weights down = triangle_weights(in_h, height);

    auto sample = [&](std::size_t index) -> float {
        if (!wide) return image.data[index];
        std::uint16_t v;
        // The index counts samples, not bytes. Copying avoids a misaligned 16-bit read from the
        // byte buffer and keeps the machine's byte order, which the output code uses too.
        std::memcpy(&v, image.data.data() + 2 * index, 2);
        return v;
    };

    // Source rows resampled across, kept while later output rows need them
    // (the rows an output row reads only move downwards).
    const std::size_t row_floats = std::size_t{width} * channels;
    std::vector<std::vector<float>> cache;
    std::size_t cache_first = 0;
    // Fills the cache in row order up to y, which must not lie above cache_first. The reference
    // holds until the next call or erase, since either may move the cached rows.
    auto resampled_row = [&](std::size_t y) -> const std::vector<float>& {
        while (cache_first + cache.size() <= y) {
            const std::size_t src = cache_first + cache.size();
            std::vector<float> row(row_floats, 0.0f);
            for (std::size_t x = 0; x < width; ++x) {
                const std::size_t first = across.first[x];
                for (std::size_t k = across.offset[x]; k < across.offset[x + 1]; ++k) {
                    const float wgt = across.weight[k];
                    const std::size_t base = (src * in_w + first + (k - across.offset[x])) * channels;
                    for (std::size_t c = 0; c < channels; ++c) row[x * channels + c] += wgt * sample(base + c);
                }
            }
            cache.push_back(std::move(row));
        }
        return cache[y - cache_first];
    };

    CodecImage out;
    out.layout = image.layout;
    out.width = width;
    out.height = height;
    out.data.resize(row_floats * height * (wide ? 2 : 1));
    const float top = wide ? 65535.0f : 255.0f;
    std::vector<float> accumulator(row_floats);
    for (std::size_t y = 0; y < height; ++y) {
        const std::size_t first = down.first[y];
        // Drop the cached rows above this output row's window.
        if (first > cache_first) {
            // When shrinking by a lot the window can jump past all cached rows; the cache then
            // empties and the skipped source rows are not resampled.
            const std::size_t drop = std::min(first - cache_first, cache.size());
            cache.erase(cache.begin(), cache.begin() + static_cast<std::ptrdiff_t>(drop));
            cache_first = first;
        }
        std::fill(accumulator.begin(), accumulator.end(), 0.0f);
        for (std::size_t k = down.offset[y]; k < down.offset[y + 1]; ++k) {
            const float wgt = down.weight[k];
            if (wgt == 0.0f) continue;
            const std::vector<float>& row = resampled_row(first + (k - down.offset[y]));
            for (std::size_t i = 0; i < row_floats; ++i) accumulator[i] += wgt * row[i];
        }
        for (std::size_t i = 0; i < row_floats; ++i) {
            // Float error can push a sum slightly past the sample range, and converting an
            // out-of-range float to an integer is undefined, so the clamp must come before the
            // casts.
            const float v = std::clamp(std::round(accumulator[i]), 0.0f, top);
            if (wide) {
                const auto s = static_cast<std::uint16_t>(v);
                std::memcpy(out.data.data() + 2 * (y * row_floats + i), &s, 2);
            } else {
                out.data[y * row_floats + i] = static_cast<std::uint8_t>(v);
            }
        }
    }
    return out;
}

}  // namespace vt
