#include "ui/Draw.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace drill {

int RoundCoordinate(double value) {
  // nearbyint rounds in the default mode: to nearest, halves to even.
  const double clamped = std::clamp(value, -1.0e6, 1.0e6);
  return static_cast<int>(std::nearbyint(clamped));
}

void DrawLine(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour) {
  if (x1 == x2 || y1 == y2) {
    FillBox(fb, x1, y1, x2, y2, colour);
    return;
  }
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // Lines far off the screen are not walked pixel by pixel for nothing.
  if (std::max(x1, x2) < 0 || std::min(x1, x2) >= Framebuffer::kWidth || std::max(y1, y2) < 0 ||
      std::min(y1, y2) >= Framebuffer::kHeight) {
    return;
  }
  int error = dx + dy;
  for (;;) {
    fb.Set(x1, y1, colour);
    if (x1 == x2 && y1 == y2) break;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x1 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y1 += sy;
    }
  }
}

void DrawBox(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour) {
  DrawLine(fb, x1, y1, x2, y1, colour);
  DrawLine(fb, x1, y2, x2, y2, colour);
  DrawLine(fb, x1, y1, x1, y2, colour);
  DrawLine(fb, x2, y1, x2, y2, colour);
}

void FillBox(Framebuffer& fb, int x1, int y1, int x2, int y2, int colour) {
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), Framebuffer::kWidth - 1);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), Framebuffer::kHeight - 1);
  if (left > right || top > bottom) return;
  uint8_t* pixels = fb.MutableArea(left, top, right, bottom);
  for (int y = top; y <= bottom; ++y) {
    std::fill(pixels + y * Framebuffer::kWidth + left, pixels + y * Framebuffer::kWidth + right + 1,
              static_cast<uint8_t>(colour & 15));
  }
}

namespace {

// The points of a midpoint circle, in no particular order.
std::vector<std::pair<int, int>> CirclePoints(int radius) {
  std::vector<std::pair<int, int>> points;
  if (radius <= 0) {
    points.emplace_back(0, 0);
    return points;
  }
  int x = radius, y = 0, error = 1 - radius;
  while (x >= y) {
    for (auto [px, py] :
         {std::pair{x, y}, {y, x}, {-y, x}, {-x, y}, {-x, -y}, {-y, -x}, {y, -x}, {x, -y}}) {
      points.emplace_back(px, py);
    }
    ++y;
    if (error < 0) {
      error += 2 * y + 1;
    } else {
      --x;
      error += 2 * (y - x) + 1;
    }
  }
  return points;
}

double NormalAngle(double angle) {
  constexpr double kTurn = 2 * std::numbers::pi;
  angle = std::fmod(angle, kTurn);
  return angle < 0 ? angle + kTurn : angle;
}

}  // namespace

void DrawCircle(Framebuffer& fb, int cx, int cy, int radius, int colour) {
  for (auto [x, y] : CirclePoints(radius)) fb.Set(cx + x, cy + y, colour);
}

void DrawArc(Framebuffer& fb, int cx, int cy, int radius, double startAngle, double endAngle,
             int colour) {
  const double start = NormalAngle(startAngle);
  double sweep = NormalAngle(endAngle) - start;
  if (sweep < 0) sweep += 2 * std::numbers::pi;
  for (auto [x, y] : CirclePoints(radius)) {
    // The screen's y grows downwards, so the angle is taken with -y.
    double offset = NormalAngle(std::atan2(-static_cast<double>(y), x)) - start;
    if (offset < 0) offset += 2 * std::numbers::pi;
    if (offset <= sweep) fb.Set(cx + x, cy + y, colour);
  }
  for (double angle : {startAngle, endAngle}) {
    fb.Set(cx + RoundCoordinate(radius * std::cos(angle)),
           cy - RoundCoordinate(radius * std::sin(angle)), colour);
  }
}

void FloodFill(Framebuffer& fb, int x, int y, int paint, int border) {
  constexpr int kW = Framebuffer::kWidth, kH = Framebuffer::kHeight;
  if (x < 0 || y < 0 || x >= kW || y >= kH) return;
  border &= 15;
  uint8_t* pixels = fb.MutablePixels();
  if (pixels[y * kW + x] == border) return;
  std::vector<uint8_t> seen(kW * kH, 0);
  const auto open = [&](int px, int py) {
    return pixels[py * kW + px] != border && !seen[py * kW + px];
  };
  std::vector<std::pair<int, int>> seeds{{x, y}};
  while (!seeds.empty()) {
    auto [sx, sy] = seeds.back();
    seeds.pop_back();
    if (!open(sx, sy)) continue;
    int left = sx, right = sx;
    while (left > 0 && open(left - 1, sy)) --left;
    while (right < kW - 1 && open(right + 1, sy)) ++right;
    for (int px = left; px <= right; ++px) {
      seen[sy * kW + px] = 1;
      pixels[sy * kW + px] = static_cast<uint8_t>(paint & 15);
    }
    for (int ny : {sy - 1, sy + 1}) {
      if (ny < 0 || ny >= kH) continue;
      bool inSpan = false;
      for (int px = left; px <= right; ++px) {
        const bool isOpen = open(px, ny);
        if (isOpen && !inSpan) seeds.emplace_back(px, ny);
        inSpan = isOpen;
      }
    }
  }
}

}  // namespace drill
