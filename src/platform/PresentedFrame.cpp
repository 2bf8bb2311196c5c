#include "platform/PresentedFrame.h"

#include <algorithm>

namespace drill {

FrameChange PresentedFrame::Take(const Framebuffer& frame) {
  const bool drawnOver = hasFrame_ && &frame == source_;
  if (drawnOver && frame.Version() == version_) return {};
  FrameChange change;
  change.newColours = !hasFrame_ || frame.Palette() != palette_;
  if (change.newColours || !drawnOver) {
    // Another frame, or new colours: compare all of it and keep it whole.
    if (change.newColours) {
      change.area = {0, 0, kPictureWidth, kPictureHeight};
    } else {
      change.area = ChangedArea(frame.Pixels(), pixels_.data());
    }
    std::copy(frame.Pixels(), frame.Pixels() + kPictureWidth * kPictureHeight, pixels_.begin());
  } else if (frame.MarkedVersion() == version_) {
    // Marked as shown when it was taken last: only the box written since can differ.
    change.area = TakeWritten(frame, frame.WrittenSinceMark());
  } else {
    change.area = TakeWritten(frame, {0, 0, kPictureWidth - 1, kPictureHeight - 1});
  }
  palette_ = frame.Palette();
  hasFrame_ = true;
  source_ = &frame;
  version_ = frame.Version();
  return change;
}

PixelArea PresentedFrame::TakeWritten(const Framebuffer& frame, const PixelBox& box) {
  // Of the box, only the rows written since the last frame taken are
  // compared, and of those only the pixels that differ are copied: the
  // clock's second touches a few hundred bytes, not whole rows.
  int top = kPictureHeight, bottom = -1, left = kPictureWidth, right = -1;
  for (int y = std::max(box.top, 0); y <= std::min(box.bottom, kPictureHeight - 1); ++y) {
    if (frame.RowVersion(y) <= version_) continue;
    const uint8_t* now = frame.Pixels() + y * kPictureWidth;
    uint8_t* kept = pixels_.data() + y * kPictureWidth;
    const RowSpan span = ChangedSpan(now, kept, box.left, box.right);
    if (span.Empty()) continue;
    std::copy(now + span.first, now + span.last + 1, kept + span.first);
    top = std::min(top, y);
    bottom = y;
    left = std::min(left, span.first);
    right = std::max(right, span.last);
  }
  if (bottom < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace drill
