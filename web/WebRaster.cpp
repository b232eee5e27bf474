/*
 * Forwards each drawing call of the board's raster to the page's script through the bridge
 * functions above, tagged with the canvas number the raster was built with. Every Rgb becomes one
 * packed integer before it crosses, because the bridge passes only numbers. Rectangles and sizes
 * cross as ints, while line and ellipse geometry crosses as doubles so fractional unit positions
 * survive. Calls reach the script one by one, in the order they are made.
 */
#include "WebRaster.h"

#include <emscripten.h>

#include "PackedColour.h"

// The page's side: each call goes to the object the script handed to the module as `ui`.
// clang-format off
EM_JS(void, ui_reset, (int target, int width, int height, int color), {
    Module.ui.reset(target, width, height, color);
});
EM_JS(void, ui_fill, (int target, int color), { Module.ui.fill(target, color); });
EM_JS(void, ui_fill_rect, (int target, int x, int y, int width, int height, int color), {
    Module.ui.fillRect(target, x, y, width, height, color);
});
EM_JS(void, ui_stroke_line, (int target, double x1, double y1, double x2, double y2, double width, int color), {
    Module.ui.strokeLine(target, x1, y1, x2, y2, width, color);
});
// Pen and fill are two separate packed colours, so outline and interior can differ.
EM_JS(void, ui_ellipse, (int target, double cx, double cy, double rx, double ry, double penWidth, int pen, int fill), {
    Module.ui.ellipse(target, cx, cy, rx, ry, penWidth, pen, fill);
});
// clang-format on

void WebRaster::Reset(int width, int height, Rgb color)
{
    // The size travels with the colour, so the script can resize the canvas and clear it in one
    // call.
    ui_reset(target_, width, height, PackedColour(color));
}

void WebRaster::Fill(Rgb color) { ui_fill(target_, PackedColour(color)); }

void WebRaster::FillRect(int x, int y, int width, int height, Rgb color)
{
    ui_fill_rect(target_, x, y, width, height, PackedColour(color));
}

void WebRaster::StrokeLine(double x1, double y1, double x2, double y2, double width, Rgb color)
{
    // Width is the pen width and is passed unrounded, like the end points.
    ui_stroke_line(target_, x1, y1, x2, y2, width, PackedColour(color));
}

void WebRaster::Ellipse(double cx, double cy, double rx, double ry, double penWidth, Rgb pen, Rgb fill)
{
    ui_ellipse(target_, cx, cy, rx, ry, penWidth, PackedColour(pen), PackedColour(fill));
}
