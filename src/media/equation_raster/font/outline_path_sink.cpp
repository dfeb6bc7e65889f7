/*
 * Feeds a glyph's outline from HarfBuzz into a sink: one shared table of draw callbacks turns each
 * outline command into the matching call on the sink passed as user data.
 */
#include "media/equation_raster/font/outline_path_sink.hpp"

#include <hb.h>

namespace vt {

namespace {

// The cast relies on draw_glyph_outline passing the sink's own address as the draw data.
OutlinePathSink& sink_of(void* data) { return *static_cast<OutlinePathSink*>(data); }

void on_move(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) { sink_of(data).move_to(x, y); }

void on_line(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x, float y, void*) { sink_of(data).line_to(x, y); }

void on_quad(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x1, float y1, float x, float y, void*) {
    sink_of(data).quad_to(x1, y1, x, y);
}

void on_cubic(hb_draw_funcs_t*, void* data, hb_draw_state_t*, float x1, float y1, float x2, float y2, float x, float y,
              void*) {
    sink_of(data).curve_to(x1, y1, x2, y2, x, y);
}

void on_close(hb_draw_funcs_t*, void* data, hb_draw_state_t*, void*) { sink_of(data).close(); }

// The callbacks, made once and never changed afterwards.
hb_draw_funcs_t* sink_funcs() {
    // A function-local static is initialized once even when several threads arrive together, and
    // the table is kept for the life of the process.
    static hb_draw_funcs_t* const kFuncs = [] {
        hb_draw_funcs_t* f = hb_draw_funcs_create();
        hb_draw_funcs_set_move_to_func(f, on_move, nullptr, nullptr);
        hb_draw_funcs_set_line_to_func(f, on_line, nullptr, nullptr);
        // Without a quadratic callback HarfBuzz would deliver these curves as cubics.
        hb_draw_funcs_set_quadratic_to_func(f, on_quad, nullptr, nullptr);
        hb_draw_funcs_set_cubic_to_func(f, on_cubic, nullptr, nullptr);
        hb_draw_funcs_set_close_path_func(f, on_close, nullptr, nullptr);
        hb_draw_funcs_make_immutable(f);
        return f;
    }();
    return kFuncs;
}

}  // namespace

void draw_glyph_outline(hb_font_t* font, std::uint16_t glyph, OutlinePathSink& sink) {
    // Commands are appended, so a sink that already holds an outline keeps it.
    hb_font_get_glyph_shape(font, glyph, sink_funcs(), &sink);
}

}  // namespace vt
