// JPEG decoding with libjpeg-turbo. The header is read first so that the
// picture's size is checked before any pixel memory exists; libjpeg reports
// errors by longjmp, so every call into it happens in one function that keeps
// its state outside its own frame.
#include <cstdio>  // jpeglib.h needs FILE and size_t first

#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>
#include <string>

#include "media/graphic/exif_orientation.hpp"
#include "media/graphic/image_codecs.hpp"
#include "media/graphic/image_limits.hpp"

namespace vt {
namespace {

// A progressive JPEG may hold any number of scans, each a pass over the whole
// coefficient buffer; past this many the file is refused rather than decoded
// for minutes.
constexpr int kMaxJpegScans = 1000;

struct JpegErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    std::string message;
};

struct JpegReadState {
    JpegErrorManager errors;
    jpeg_decompress_struct info;
    jpeg_progress_mgr progress;
    bool limit_refusal = false;  // our own size check
    bool side_refusal = false;   // the decoder's limit of 8192 pixels a side
    std::uint32_t width = 0, height = 0;
    CodecImage image;
    Bytes scratch;  // one CMYK row
    ExifOrientation orientation = 1;
};

[[noreturn]] void on_error(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    char buffer[JMSG_LENGTH_MAX] = {};
    (*info->err->format_message)(info, buffer);
    errors->message = buffer;
    std::longjmp(errors->jump, 1);
}

// Warnings (corrupt but decodable data) are not printed.
void on_message(j_common_ptr) {}

void on_progress(j_common_ptr common) {
    auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->input_scan_number > kMaxJpegScans) {
        auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
        errors->message = "JPEG has too many scans";
        std::longjmp(errors->jump, 1);
    }
}

bool run_jpeg(JpegReadState& state, ByteView bytes) {
    jpeg_decompress_struct& info = state.info;
    info.err = jpeg_std_error(&state.errors.base);
    state.errors.base.error_exit = on_error;
    state.errors.base.output_message = on_message;
    if (setjmp(state.errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    info.mem->max_memory_to_use = static_cast<long>(kDecoderMemoryLimit);
    state.progress.progress_monitor = on_progress;
    info.progress = &state.progress;
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info, TRUE);

    // The decoder's own limits come first: a side above 8192 pixels.
    if (info.image_width > kImageSideLimit || info.image_height > kImageSideLimit) {
        state.side_refusal = true;
        state.width = info.image_width;
        state.height = info.image_height;
        jpeg_destroy_decompress(&info);
        return false;
    }
    if (!image_size_within_limits(info.image_width, info.image_height)) {
        state.limit_refusal = true;
        jpeg_destroy_decompress(&info);
        return false;
    }
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1) continue;
        const ExifOrientation found = exif_orientation_of_app1(ByteView(marker->data, marker->data_length));
        if (found != 1) {
            state.orientation = found;
            break;
        }
    }

    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    const bool gray = info.jpeg_color_space == JCS_GRAYSCALE;
    info.out_color_space = cmyk ? JCS_CMYK : gray ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);
    const std::size_t width = info.output_width, height = info.output_height;
    const std::size_t components = static_cast<std::size_t>(info.output_components);
    if (width != info.image_width || height != info.image_height || components != (cmyk ? 4u : gray ? 1u : 3u))
        ERREXIT(&info, JERR_CONVERSION_NOTIMPL);
    const std::size_t row_bytes = width * components;
    state.image.layout = gray ? PixelLayout::Gray8 : PixelLayout::Rgb8;
    state.image.width = static_cast<std::uint32_t>(width);
    state.image.height = static_cast<std::uint32_t>(height);
    state.image.data.resize(width * height * (gray ? 1 : 3));
    // CMYK rows go through a scratch row and become RGB; Adobe's files store
    // the inks inverted (255 is no ink).
    if (cmyk) {
        Bytes& out = state.image.data;
        Bytes& scratch = state.scratch;
        scratch.resize(row_bytes);
        const bool inverted = info.saw_Adobe_marker;
        while (info.output_scanline < height) {
            JSAMPROW row = scratch.data();
            const std::size_t y = info.output_scanline;
            if (jpeg_read_scanlines(&info, &row, 1) != 1) ERREXIT(&info, JERR_INPUT_EOF);
            for (std::size_t x = 0; x < width; ++x) {
                const std::uint8_t* p = scratch.data() + 4 * x;
                for (std::size_t c = 0; c < 3; ++c) {
                    const unsigned light = inverted ? p[c] : 255u - p[c];
                    const unsigned key_light = inverted ? p[3] : 255u - p[3];
                    out[(y * width + x) * 3 + c] = static_cast<std::uint8_t>((light * key_light + 127) / 255);
                }
            }
        }
    } else {
        while (info.output_scanline < height) {
            JSAMPROW row = state.image.data.data() + info.output_scanline * row_bytes;
            if (jpeg_read_scanlines(&info, &row, 1) != 1) ERREXIT(&info, JERR_INPUT_EOF);
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

}  // namespace

IoResult<CodecImage> decode_jpeg(ByteView bytes) {
    JpegReadState state;
    if (!run_jpeg(state, bytes)) {
        if (state.limit_refusal) return std::unexpected(IoError::invalid_data(std::string(kImageSizeLimitMessage)));
        if (state.side_refusal)
            return std::unexpected(IoError::other("JPEG image dimensions " + std::to_string(state.width) + " x " +
                                                  std::to_string(state.height) +
                                                  " exceed the decoder limit of 8192 pixels a side"));
        return std::unexpected(IoError::other(state.errors.message));
    }
    return apply_orientation(std::move(state.image), state.orientation);
}

}  // namespace vt
