// Pixel primitives on the framebuffer, in whole pixels. Everything is clipped
// to the screen; callers with real coordinates round them first.
#pragma once

#include "base/Framebuffer.h"

namespace drill {

// Rounds a real coordinate to the nearest integer, halves to even.
int RoundCoordinate(double value);

// A line with both end points drawn.
void DrawLine(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour);
void DrawBox(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour);
void FillBox(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour);
void DrawCircle(Framebuffer& fb, int cx, int cy, int radius, int colour);
// Arc from startAngle to endAngle (radians), anticlockwise as seen on the
// screen, starting at the positive x axis; both end points are drawn.
void DrawArc(Framebuffer& fb, int cx, int cy, int radius, double startAngle, double endAngle,
             int colour);
// Fills the 4-connected area around (x, y) that is not `border`, with `paint`.
void FloodFill(Framebuffer& fb, int x, int y, int paint, int border);

}  // namespace drill
