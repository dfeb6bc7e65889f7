// PNG decoding with libpng. libpng reports errors by longjmp, so every call
// into it happens in one function that keeps its state outside its own frame.
#include <png.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string>

#include "media/graphic/exif_orientation.hpp"
#include "media/graphic/image_codecs.hpp"
#include "media/graphic/image_limits.hpp"

namespace vt {
namespace {

// Lives in decode_png's frame and is handed to libpng as its error, memory and read pointer, so
// the callbacks all reach the same object and its contents outlive a longjmp.
struct PngReadState {
    ByteView input;
    std::size_t position = 0;
    std::string error;
    std::string warning;
    bool limit_refusal = false;   // the size check of our own, not libpng's
    std::uint64_t allocated = 0;  // libpng's own allocations, bounded by the decoder limit
    CodecImage image;
    ExifOrientation orientation = 1;
    png_bytep* rows = nullptr;  // freed on every way out
    std::jmp_buf jump;
};

PngReadState& state_of(png_structp png) { return *static_cast<PngReadState*>(png_get_error_ptr(png)); }

[[noreturn]] void on_error(png_structp png, png_const_charp message) {
    PngReadState& state = state_of(png);
    state.error = message ? message : "PNG decoding failed";
    std::longjmp(state.jump, 1);
}

void on_warning(png_structp png, png_const_charp message) {
    PngReadState& state = state_of(png);
    // Only the first warning is kept; decode_png appends it to the error text if decoding fails.
    if (state.warning.empty() && message) state.warning = message;
}

void on_read(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    // position never passes the input's size, so the subtraction cannot wrap. With 10 bytes,
    // position 8 and length 4, 2 < 4 raises the error; png_error does not return, so memcpy is not
    // reached.
    if (state->input.size() - state->position < length) png_error(png, "Read Error: unexpected end of PNG data");
    std::memcpy(out, state->input.data() + state->position, length);
    state->position += length;
}

// libpng's allocations carry their size in front so that the total can be
// bounded.
png_voidp on_malloc(png_structp png, png_alloc_size_t size) {
    auto* state = static_cast<PngReadState*>(png_get_mem_ptr(png));
    // The first test keeps the sum from overflowing. libpng treats a null result as being out of
    // memory.
    if (size > kDecoderMemoryLimit || state->allocated + size > kDecoderMemoryLimit) return nullptr;
    // The 16 bytes in front keep the alignment malloc gives, though only 8 hold the size: a
    // request for 100 takes 116, adds 100 to allocated and returns the address 16 bytes in, from
    // which on_free steps back.
    auto* block = static_cast<std::uint64_t*>(std::malloc(size + 16));
    if (!block) return nullptr;
    block[0] = size;
    state->allocated += size;
    return block + 2;
}

void on_free(png_structp png, png_voidp pointer) {
    if (!pointer) return;
    auto* state = static_cast<PngReadState*>(png_get_mem_ptr(png));
    auto* block = static_cast<std::uint64_t*>(pointer) - 2;
    state->allocated -= block[0];
    std::free(block);
}

void read_orientation(png_structp png, png_infop info, PngReadState& state) {
#ifdef PNG_eXIf_SUPPORTED
    png_uint_32 length = 0;
    png_bytep exif = nullptr;
    if (info && png_get_eXIf_1(png, info, &length, &exif) != 0 && exif)
        state.orientation = exif_orientation_of_tiff(ByteView(exif, length));
#else
    (void)png;
    (void)info;
    (void)state;
#endif
}

// All libpng calls; returns false after an error (state.error set).
bool run_png(PngReadState& state) {
    png_structp png =
        png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &state, on_error, on_warning, &state, on_malloc, on_free);
    if (!png) {
        state.error = "Cannot create PNG decoder";
        return false;
    }
    png_infop info = png_create_info_struct(png);
    png_infop end_info = info ? png_create_info_struct(png) : nullptr;
    if (!info || !end_info) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        state.error = "Cannot create PNG decoder";
        return false;
    }
    // Errors from here on come back to this branch by longjmp, which runs no destructors; what has
    // to be released is therefore reachable from state or from the three pointers set before
    // setjmp.
    if (setjmp(state.jump)) {
        std::free(state.rows);
        state.rows = nullptr;
        png_destroy_read_struct(&png, &info, &end_info);
        return false;
    }
    png_set_read_fn(png, &state, on_read);
    // A side above 8192 makes libpng raise its own error in png_read_info. A picture of 8192 x
    // 2000 passes here, but its 16,384,000 pixels are more than 8,388,608, so the check below
    // refuses it with limit_refusal.
    png_set_user_limits(png, kImageSideLimit, kImageSideLimit);
    // Text, colour profiles and suggested palettes are not used: skip them
    // rather than decompress them.
    static const png_byte kSkipped[] = {'i', 'C', 'C', 'P', 0,   'i', 'T', 'X', 't', 0,   't', 'E', 'X',
                                        't', 0,   'z', 'T', 'X', 't', 0,   's', 'P', 'L', 'T', 0};
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkipped, 5);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!image_size_within_limits(width, height)) {
        state.limit_refusal = true;
        png_destroy_read_struct(&png, &info, &end_info);
        return false;
    }
    read_orientation(png, info, state);

    // Palette to RGB, grey below 8 bits to 8 bits, a transparency chunk to an
    // alpha channel; 16-bit samples kept, in the machine's byte order.
    png_set_expand(png);
    // PNG stores 16-bit samples high byte first; the swap puts the low byte first.
    if (png_get_bit_depth(png, info) == 16) png_set_swap(png);
    png_set_interlace_handling(png);
    // Applies the transformations set above to info, so the channels, depth and row size read next
    // describe the output rows rather than the file's.
    png_read_update_info(png, info);

    const int channels = png_get_channels(png, info);
    const int depth = png_get_bit_depth(png, info);
    const std::size_t row_bytes = png_get_rowbytes(png, info);
    static constexpr PixelLayout kLayouts[2][4] = {
        {PixelLayout::Gray8, PixelLayout::GrayAlpha8, PixelLayout::Rgb8, PixelLayout::Rgba8},
        {PixelLayout::Gray16, PixelLayout::GrayAlpha16, PixelLayout::Rgb16, PixelLayout::Rgba16}};
    // Also guards the index into kLayouts: a palette picture with transparency arrives as 4
    // channels of 8 bits and takes kLayouts[0][3], Rgba8.
    if (channels < 1 || channels > 4 || (depth != 8 && depth != 16) ||
        row_bytes != std::size_t{width} * static_cast<std::size_t>(channels * (depth / 8)))
        png_error(png, "Unsupported PNG pixel format");
    // Pixel memory does not pass through on_malloc, so it is measured here. The largest case, 8 Mi
    // pixels of 8 bytes, is exactly 64 MiB and passes.
    if (std::uint64_t{row_bytes} * height > kDecoderMemoryLimit) png_error(png, "Memory limit exceeded");

    state.image.layout = kLayouts[depth == 16][channels - 1];
    state.image.width = width;
    state.image.height = height;
    state.image.data.resize(row_bytes * height);
    state.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
    if (!state.rows) png_error(png, "Memory limit exceeded");
    for (png_uint_32 y = 0; y < height; ++y) state.rows[y] = state.image.data.data() + y * row_bytes;
    png_read_image(png, state.rows);
    png_read_end(png, end_info);
    // An eXIf chunk may follow the image data, where png_read_end puts it in end_info; it is
    // consulted only if the first read left the orientation at 1.
    if (state.orientation == 1) read_orientation(png, end_info, state);
    std::free(state.rows);
    state.rows = nullptr;
    png_destroy_read_struct(&png, &info, &end_info);
    return true;
}

}  // namespace

IoResult<CodecImage> decode_png(ByteView bytes) {
    PngReadState state;
    state.input = bytes;
    if (!run_png(state)) {
        if (state.limit_refusal) return std::unexpected(IoError::invalid_data(std::string(kImageSizeLimitMessage)));
        std::string message = state.error;
        if (!state.warning.empty()) message += ": " + state.warning;
        return std::unexpected(IoError::other(std::move(message)));
    }
    return apply_orientation(std::move(state.image), state.orientation);
}

}  // namespace vt
