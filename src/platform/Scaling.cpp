#include "platform/Scaling.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace drill {
namespace {

// Height a desktop keeps for the title bar and frame of a window.
constexpr int kTitleRoom = 40;

// Output pixels from which a drawing is streamed past the cache. Streamed,
// the program spares reading each line before it writes it, but the window
// system, which copies the pixels out right after, must then fetch them from
// memory: while a change fits in the cache, that costs more than it saves.
// Measured (bench/window_bench.cpp), a full screen up to 3840×2160 (6.2
// million pixels) is faster in the cache on both sides of the window; the
// program alone breaks even at 5120×2880 and gains from 7680×4320 (25 million).
constexpr long kStreamedArea = 16L << 20;

void StreamRow(const uint32_t* from, uint32_t* to, int count) {
#if defined(__SSE2__)
  int i = 0;
  for (; i < count && (reinterpret_cast<uintptr_t>(to + i) & 15) != 0; ++i) to[i] = from[i];
  for (; i + 4 <= count; i += 4) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(to + i),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
  }
  for (; i < count; ++i) to[i] = from[i];
#else
  std::copy(from, from + count, to);
#endif
}

// Streamed stores may still be on their way: they must have landed before
// the window system is told to read the pixels.
void EndStreaming() {
#if defined(__SSE2__)
  _mm_sfence();
#endif
}

}  // namespace

Viewport FitPicture(int outputWidth, int outputHeight) {
  if (outputWidth <= 0 || outputHeight <= 0) return {};
  int width = outputWidth, height = outputHeight;
  // Whichever side is short for 4:3 decides; the other follows, rounded down.
  if (static_cast<long>(outputWidth) * kPictureHeight <=
      static_cast<long>(outputHeight) * kPictureWidth) {
    height = std::max(
        1, static_cast<int>(static_cast<long>(outputWidth) * kPictureHeight / kPictureWidth));
  } else {
    width = std::max(
        1, static_cast<int>(static_cast<long>(outputHeight) * kPictureWidth / kPictureHeight));
  }
  return {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
}

int PictureIndex(int offset, int outputSize, int pictureSize) {
  return static_cast<int>(static_cast<long>(offset) * pictureSize / outputSize);
}

int FirstOutput(int index, int outputSize, int pictureSize) {
  // The first o with o · picture / output ≥ index.
  return static_cast<int>((static_cast<long>(index) * outputSize + pictureSize - 1) / pictureSize);
}

FramePoint ToFramePoint(const Viewport& view, int x, int y) {
  if (view.width <= 0 || view.height <= 0) return {};
  const int dx = std::clamp(x - view.x, 0, view.width - 1);
  const int dy = std::clamp(y - view.y, 0, view.height - 1);
  return {PictureIndex(dx, view.width, kPictureWidth),
          PictureIndex(dy, view.height, kPictureHeight)};
}

RowSpan ChangedSpan(const uint8_t* now, const uint8_t* before, int left, int right) {
  // Eight pixels at a time from both ends; a row of the picture is 80 words.
  constexpr int kWord = 8;
  const auto word = [](const uint8_t* p, int x) {
    uint64_t w;
    std::memcpy(&w, p + x, kWord);
    return w;
  };
  left = std::clamp(left, 0, kPictureWidth - 1);
  right = std::clamp(right, left, kPictureWidth - 1);
  int first = left / kWord * kWord;
  const int end = (right / kWord + 1) * kWord;  // past the word of `right`
  while (first < end && word(now, first) == word(before, first)) first += kWord;
  if (first == end) return {};
  int last = end - kWord;
  while (word(now, last) == word(before, last)) last -= kWord;
  while (now[first] == before[first]) ++first;
  last += kWord - 1;
  while (now[last] == before[last]) --last;
  return {first, last};
}

PixelArea ChangedArea(const uint8_t* now, const uint8_t* before, int firstRow, int lastRow) {
  int top = kPictureHeight, bottom = -1, left = kPictureWidth, right = -1;
  for (int y = std::max(firstRow, 0); y <= std::min(lastRow, kPictureHeight - 1); ++y) {
    const RowSpan span = ChangedSpan(now + y * kPictureWidth, before + y * kPictureWidth);
    if (span.Empty()) continue;
    top = std::min(top, y);
    bottom = y;
    left = std::min(left, span.first);
    right = std::max(right, span.last);
  }
  if (bottom < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

PixelArea OutputArea(const PixelArea& area, const Viewport& view) {
  if (area.Empty() || view.width <= 0 || view.height <= 0) return {};
  // From the first output pixel of the area's first picture pixel up to the
  // first output pixel past its last.
  const int x0 = FirstOutput(area.x, view.width, kPictureWidth);
  const int x1 = FirstOutput(area.x + area.width, view.width, kPictureWidth);
  const int y0 = FirstOutput(area.y, view.height, kPictureHeight);
  const int y1 = FirstOutput(area.y + area.height, view.height, kPictureHeight);
  return {view.x + x0, view.y + y0, x1 - x0, y1 - y0};
}

void ScaleInto(const uint8_t* picture, const uint32_t* colours, const Viewport& view,
               const PixelArea& out, uint32_t* pixels, int pitch) {
  if (out.Empty()) return;
  // The picture columns the area shows, each with the run of output pixels it
  // covers (offsets in the viewport): worked out once for all rows.
  const int left = out.x - view.x, right = left + out.width;
  const int firstColumn = PictureIndex(left, view.width, kPictureWidth);
  const int lastColumn = PictureIndex(right - 1, view.width, kPictureWidth);
  std::array<int, kPictureWidth + 1> runStart;
  for (int c = firstColumn; c <= lastColumn + 1; ++c) {
    runStart[c] = std::clamp(FirstOutput(c, view.width, kPictureWidth), left, right);
  }
  const auto drawRow = [&](const uint8_t* line, uint32_t* row) {
    for (int c = firstColumn; c <= lastColumn; ++c) {
      std::fill(row + (runStart[c] - left), row + (runStart[c + 1] - left), colours[line[c]]);
    }
  };
  // An area larger than the cache keeps is drawn a row at a time into a row
  // that stays in the cache and streamed from there into every window row
  // that shows it; any other straight into the window's pixels.
  const bool large = static_cast<long>(out.width) * out.height >= kStreamedArea;
  std::vector<uint32_t> scratch(large ? static_cast<size_t>(out.width) : 0);
  const uint32_t* previous = nullptr;
  int previousSource = -1;
  for (int oy = out.y; oy < out.y + out.height; ++oy) {
    uint32_t* row = pixels + static_cast<long>(oy) * pitch + out.x;
    const int source = PictureIndex(oy - view.y, view.height, kPictureHeight);
    // A row that shows the same picture row as the one above is a copy of it.
    if (source != previousSource) {
      uint32_t* drawn = large ? scratch.data() : row;
      drawRow(picture + source * kPictureWidth, drawn);
      previous = drawn;
      previousSource = source;
      if (drawn == row) continue;  // drawn in place
    }
    if (large) {
      StreamRow(previous, row, out.width);
    } else {
      std::copy(previous, previous + out.width, row);
    }
  }
  if (large) EndStreaming();
}

int WindowScale(int usableWidth, int usableHeight) {
  return std::max(
      1, std::min(usableWidth / kPictureWidth, (usableHeight - kTitleRoom) / kPictureHeight));
}

}  // namespace drill
