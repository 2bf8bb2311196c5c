#include "ui/ScreenServices.h"

#include <algorithm>
#include <vector>

#include "base/Cp437.h"
#include "base/NumberText.h"
#include "platform/QuitSignals.h"
#include "ui/Draw.h"
#include "ui/Font.h"

namespace drill {
namespace {

constexpr double kShortestWait = 0.001;

// The last `width` decimal digits of a value of the clock, with leading
// zeros: the waiting menu formats its clock each second, and this costs it
// nothing beside the C library's formatter.
void AppendDigits(std::string& text, int value, int width) {
  const size_t end = text.size() + static_cast<size_t>(width);
  text.resize(end);
  unsigned rest = static_cast<unsigned>(value < 0 ? -value : value);
  for (size_t at = end; at-- > end - static_cast<size_t>(width); rest /= 10) {
    text[at] = static_cast<char>('0' + rest % 10);
  }
}

}  // namespace

ScreenServices::ScreenServices(Device& device) : device_(device) {}

void ScreenServices::OpenGraphics() {
  frame_.ResetPalette();
  drill::FillBox(frame_, 0, 0, Framebuffer::kWidth - 1, Framebuffer::kHeight - 1, 0);
  row_ = column_ = 1;
}

void ScreenServices::TextMode() {
  frame_.ResetPalette();
  drill::FillBox(frame_, 0, 0, Framebuffer::kWidth - 1, Framebuffer::kHeight - 1, 0);
  row_ = column_ = 1;
  Refresh(true);
}

void ScreenServices::SetPalette(int index, long value) {
  PaletteEntry entry;
  entry.red = static_cast<uint8_t>(value & 63);
  entry.green = static_cast<uint8_t>((value >> 8) & 63);
  entry.blue = static_cast<uint8_t>((value >> 16) & 63);
  frame_.SetPaletteEntry(index, entry);
}

void ScreenServices::Locate(int row, int column) {
  row_ = row;
  column_ = column;
}

void ScreenServices::DrawChar(unsigned char code) {
  if (row_ >= 1 && row_ <= kRows && column_ >= 1 && column_ <= kColumns) {
    const Glyph& glyph = GlyphOf(code);
    const int left = (column_ - 1) * 8, top = (row_ - 1) * 16;
    uint8_t* pixels = frame_.MutableArea(left, top, left + 7, top + 15);
    for (int y = 0; y < 16; ++y) {
      PutBits(pixels + (top + y) * Framebuffer::kWidth + left, glyph[y],
              static_cast<uint8_t>(textColour_));
    }
  }
  // Text runs on into the next row at the right edge, as on the PC's screen.
  if (++column_ > kColumns) {
    column_ = 1;
    ++row_;
  }
}

void ScreenServices::Print(std::string_view cp437) {
  for (unsigned char code : cp437) DrawChar(code);
}

void ScreenServices::PrintLine(std::string_view cp437) {
  Print(cp437);
  column_ = 1;
  ++row_;
}

void ScreenServices::PrintNumber(float value) {
  Print(NumberText(value) + " ");
}

void ScreenServices::Line(double x1, double y1, double x2, double y2, int colour) {
  DrawLine(frame_, RoundCoordinate(x1), RoundCoordinate(y1), RoundCoordinate(x2),
           RoundCoordinate(y2), Colour(colour));
}

void ScreenServices::Box(double x1, double y1, double x2, double y2, int colour) {
  DrawBox(frame_, RoundCoordinate(x1), RoundCoordinate(y1), RoundCoordinate(x2),
          RoundCoordinate(y2), Colour(colour));
}

void ScreenServices::FillBox(double x1, double y1, double x2, double y2, int colour) {
  drill::FillBox(frame_, RoundCoordinate(x1), RoundCoordinate(y1), RoundCoordinate(x2),
                 RoundCoordinate(y2), Colour(colour));
}

void ScreenServices::Circle(double cx, double cy, double radius, int colour) {
  DrawCircle(frame_, RoundCoordinate(cx), RoundCoordinate(cy), RoundCoordinate(radius),
             Colour(colour));
}

void ScreenServices::Arc(double cx, double cy, double radius, double startAngle, double endAngle,
                         int colour) {
  DrawArc(frame_, RoundCoordinate(cx), RoundCoordinate(cy), RoundCoordinate(radius), startAngle,
          endAngle, Colour(colour));
}

void ScreenServices::Paint(double x, double y, int paintColour, int borderColour) {
  const int paint = Colour(paintColour);
  FloodFill(frame_, RoundCoordinate(x), RoundCoordinate(y), paint,
            borderColour < 0 ? paint : borderColour);
}

void ScreenServices::PSet(double x, double y, int colour) {
  frame_.Set(RoundCoordinate(x), RoundCoordinate(y), Colour(colour));
}

void ScreenServices::CheckQuit() {
  if (shuttingDown_ || !(device_.QuitRequested() || QuitSignalled())) return;
  shuttingDown_ = true;
  if (endingScopes_ == 0) throw QuitRequest{};
}

std::string ScreenServices::PollKey() {
  CheckQuit();
  if (shuttingDown_) return {};
  std::string key = device_.PollKey();
  if (!key.empty()) inputSincePresent_ = true;
  return key;
}

MouseState ScreenServices::ReadMouse() {
  CheckQuit();
  MouseState mouse = device_.ReadMouse();
  if (shuttingDown_) mouse.buttons = mouse.wheel = 0;
  if (mouse.buttons != 0 || mouse.wheel != 0) inputSincePresent_ = true;
  return mouse;
}

void ScreenServices::ShowPointer() {
  if (hideLevel_ > 0 && --hideLevel_ == 0) device_.SetPointerVisible(true);
}

void ScreenServices::HidePointer() {
  if (hideLevel_++ == 0) device_.SetPointerVisible(false);
}

void ScreenServices::WaitForEvent(double wakeAt) {
  CheckQuit();
  if (shuttingDown_) return;
  const double now = device_.Monotonic();
  // Every wait lets some time pass, so that a loop waiting for a moment that
  // has just come cannot spin on a clock that has not moved.
  double timeout = std::max(wakeAt - now, kShortestWait);
  // A drawing that is not shown yet is shown as soon as the frame rate allows;
  // one that answers input at once, so that a key never waits behind the
  // clock's tick shown just before it.
  if (frame_.Version() != presentedVersion_) {
    const double untilFrame = lastPresent_ + kFrameInterval - now;
    if (lastPresent_ < 0 || untilFrame <= kShortestWait || inputSincePresent_) {
      Refresh(true);
    } else {
      timeout = std::min(timeout, untilFrame);
    }
  }
  device_.WaitEvent(timeout);
  Refresh();
  CheckQuit();
  Checkpoint();
}

void ScreenServices::Checkpoint() {
  if (!device_.TakeCheckpointRequest() || !checkpoint_ || checkpointing_) return;
  checkpointing_ = true;
  const uint64_t drawn = frame_.Version();
  const std::vector<uint8_t> kept(frame_.Pixels(),
                                  frame_.Pixels() + Framebuffer::kWidth * Framebuffer::kHeight);
  const int colour = textColour_, row = row_, column = column_;
  try {
    (*checkpoint_)();
  } catch (...) {
    checkpointing_ = false;
    throw;
  }
  checkpointing_ = false;
  // A failed save's notice goes again: the screen waits as it was.
  if (frame_.Version() != drawn) std::copy(kept.begin(), kept.end(), frame_.MutablePixels());
  textColour_ = colour;
  row_ = row;
  column_ = column;
}

void ScreenServices::Pause(double seconds) {
  if (shuttingDown_) return;
  Refresh(true);
  device_.Sleep(seconds);
}

void ScreenServices::Refresh(bool force) {
  if (shuttingDown_) return;
  if (frame_.Version() == presentedVersion_ && !force) return;
  const double now = device_.Monotonic();
  const bool limited = !force && !inputSincePresent_;
  if (limited && lastPresent_ >= 0 && now - lastPresent_ < kFrameInterval) return;
  device_.Present(frame_);
  frame_.MarkShown();
  presentedVersion_ = frame_.Version();
  lastPresent_ = now;
  inputSincePresent_ = false;
}

double ScreenServices::SecondsSinceMidnight() {
  const LocalTime t = device_.Now();
  return t.hour * 3600.0 + t.minute * 60.0 + t.second + t.fraction;
}

double ScreenServices::ElapsedSeconds() {
  return device_.Monotonic();
}

std::string ScreenServices::TimeText() {
  const LocalTime t = device_.Now();
  std::string text;
  AppendDigits(text, t.hour, 2);
  AppendDigits(text += ':', t.minute, 2);
  AppendDigits(text += ':', t.second, 2);
  return text;
}

std::string ScreenServices::DateText() {
  const LocalTime t = device_.Now();
  std::string text;
  AppendDigits(text, t.month, 2);
  AppendDigits(text += '-', t.day, 2);
  AppendDigits(text += '-', t.year, 4);
  return text;
}

void ScreenServices::SeedFromClock() {
  random_.seed(device_.RandomSeed(static_cast<uint32_t>(SecondsSinceMidnight() * 1000.0)));
}

float ScreenServices::Random() {
  // 24 random bits: every value is exact in single precision and below 1.
  return static_cast<float>(random_() >> 8) * (1.0f / 16777216.0f);
}

void ScreenServices::ConsoleLine(std::string_view cp437) {
  device_.ConsoleLine(Utf8(cp437));
}

void ScreenServices::ErrorLine(std::string_view cp437) {
  device_.ErrorLine(Utf8(cp437));
}

}  // namespace drill
