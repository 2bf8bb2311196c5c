#include "platform/WebDevice.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

#include "platform/Scaling.h"
#include "platform/WebInput.h"
#include "platform/WindowInput.h"

// The page's half, in web/library_drill.js.
extern "C" {
void drill_web_attach(drill::WebDevice* device);
// The canvas's size in device pixels, as width << 16 | height.
int drill_web_canvas_size();
// Puts width × height pixels, row after row, on the canvas at (x, y).
void drill_web_present(const uint32_t* pixels, int width, int height, int x, int y);
// Sleeps until an input or `milliseconds` (< 0: no deadline); writes the data
// folder back first when it changed.
void drill_web_wait(double milliseconds);
void drill_web_finish(int status);
// Fills hour, minute, second, day, month, year; returns the milliseconds of the second.
double drill_web_now(int* fields);
uint32_t drill_web_seed();
void drill_web_pointer(int visible);
void drill_web_text_entry(int open);
void drill_web_beep();
void drill_web_line(int error, const char* utf8);
}

namespace drill {
namespace {

constexpr int kWidth = Framebuffer::kWidth;
constexpr int kHeight = Framebuffer::kHeight;
// Keys typed ahead beyond this are dropped, as by the window.
constexpr size_t kKeyBufferSize = 64;
// Pixels of the canvas drawn and put on it at a time: a band of rows that
// stays in the processor's cache between the scaling and the page's copy,
// and that is all the memory a canvas of any size needs.
constexpr int kBandPixels = 128 * 1024;

}  // namespace

WebDevice::WebDevice() {
  drill_web_attach(this);
  const int size = drill_web_canvas_size();
  Resize(size >> 16, size & 0xFFFF);
}

WebDevice::~WebDevice() {
  drill_web_attach(nullptr);
}

void WebDevice::Finish(int status) {
  ShowPointerState();
  drill_web_finish(status);
}

int WebDevice::KeyDown(const char* key, bool ctrl, bool alt, bool meta) {
  const BrowserKeyAction action = ForBrowserKey({key, ctrl, alt, meta});
  for (const std::string& typed : action.keys) PushKey(typed);
  return (action.taken ? 1 : 0) | (action.fullscreen ? 2 : 0);
}

void WebDevice::Text(const char* utf8) {
  for (std::string& key : TypedKeys(utf8)) PushKey(std::move(key));
}

void WebDevice::Pointer(int x, int y, int buttons) {
  const FramePoint point = ToFramePoint(view_, x, y);
  mouse_.x = point.x;
  mouse_.y = point.y;
  buttonsPressed_ |= buttons & ~mouse_.buttons;
  mouse_.buttons = buttons;
}

void WebDevice::PushKey(std::string key) {
  if (keys_.size() < kKeyBufferSize) keys_.push_back(std::move(key));
}

void WebDevice::Resize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == canvasWidth_ && height == canvasHeight_) return;
  canvasWidth_ = width;
  canvasHeight_ = height;
  view_ = FitPicture(width, height);
  // Before the first frame the canvas stays as the page's size change left
  // it, black: the first frame draws all of it.
  if (shown_.HasFrame()) Draw({0, 0, kWidth, kHeight}, true);
}

void WebDevice::Present(const Framebuffer& frame) {
  const FrameChange change = shown_.Take(frame);
  if (!change.area.Empty()) Draw(change.area, change.newColours);
}

void WebDevice::Draw(const PixelArea& area, bool full) {
  // Memory order R, G, B, A is what the canvas's image data reads.
  std::array<uint32_t, 16> colours;
  for (int i = 0; i < 16; ++i) {
    const uint32_t rgb = ToRgb(shown_.Palette()[i]);
    colours[i] = 0xFF000000u | (rgb & 0xFF) << 16 | (rgb & 0xFF00) | (rgb >> 16 & 0xFF);
  }
  // All of the canvas with the frame around the picture in its colour 0, as
  // in the window, or only the picture's changed part.
  const PixelArea out =
      full ? PixelArea{0, 0, canvasWidth_, canvasHeight_} : OutputArea(area, view_);
  if (out.Empty()) return;
  const int bandRows = std::clamp(kBandPixels / out.width, 1, out.height);
  band_.resize(static_cast<size_t>(out.width) * bandRows);
  for (int y = out.y; y < out.y + out.height; y += bandRows) {
    const PixelArea part{out.x, y, out.width, std::min(bandRows, out.y + out.height - y)};
    DrawBand(part, colours.data(), colours[0]);
    drill_web_present(band_.data(), part.width, part.height, part.x, part.y);
  }
}

void WebDevice::DrawBand(const PixelArea& part, const uint32_t* colours, uint32_t surround) {
  // The band's own coordinates: the viewport moved by the band's corner.
  const Viewport view{view_.x - part.x, view_.y - part.y, view_.width, view_.height};
  const int left = std::clamp(view.x, 0, part.width);
  const int right = std::clamp(view.x + view.width, left, part.width);
  const int top = std::clamp(view.y, 0, part.height);
  const int bottom = std::clamp(view.y + view.height, top, part.height);
  uint32_t* pixels = band_.data();
  const auto row = [&](int y) { return pixels + static_cast<size_t>(y) * part.width; };
  // Rows above and below the picture whole, beside it the two side strips;
  // the picture's own pixels are drawn once, by the scaling.
  std::fill(row(0), row(top), surround);
  std::fill(row(bottom), row(part.height), surround);
  for (int y = top; y < bottom && (left > 0 || right < part.width); ++y) {
    std::fill(row(y), row(y) + left, surround);
    std::fill(row(y) + right, row(y) + part.width, surround);
  }
  ScaleInto(shown_.Pixels(), colours, view, {left, top, right - left, bottom - top}, pixels,
            part.width);
}

std::string WebDevice::PollKey() {
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

MouseState WebDevice::ReadMouse() {
  MouseState state = mouse_;
  state.buttons |= buttonsPressed_;
  buttonsPressed_ = 0;
  return state;
}

void WebDevice::SetPointerVisible(bool visible) {
  pointerVisible_ = visible;
}

void WebDevice::ShowPointerState() {
  if (pointerVisible_ == pointerShown_) return;
  pointerShown_ = pointerVisible_;
  drill_web_pointer(pointerShown_ ? 1 : 0);
}

double WebDevice::Monotonic() {
  return emscripten_get_now() / 1000.0;
}

LocalTime WebDevice::Now() {
  int fields[6] = {};
  const double milliseconds = drill_web_now(fields);
  LocalTime time;
  time.hour = fields[0];
  time.minute = fields[1];
  time.second = fields[2];
  time.fraction = milliseconds / 1000.0;
  time.day = fields[3];
  time.month = fields[4];
  time.year = fields[5];
  return time;
}

void WebDevice::WaitEvent(double timeoutSeconds) {
  // Once the run ends, waits return at once; the end writes the folder back.
  // An input arrives only while the program sleeps, so none is missed here.
  if (quit_) return;
  ShowPointerState();
  const double milliseconds =
      std::isinf(timeoutSeconds) ? -1.0 : std::ceil(timeoutSeconds * 1000.0);
  drill_web_wait(milliseconds);
}

void WebDevice::Beep() {
  drill_web_beep();
}

uint32_t WebDevice::RandomSeed(uint32_t fromClock) {
  const uint32_t fixed = drill_web_seed();
  return fixed != 0 ? fixed : fromClock;
}

void WebDevice::ConsoleLine(std::string_view utf8) {
  drill_web_line(0, std::string(utf8).c_str());
}

void WebDevice::ErrorLine(std::string_view utf8) {
  drill_web_line(1, std::string(utf8).c_str());
}

void WebDevice::SetTextEntry(bool open) {
  drill_web_text_entry(open ? 1 : 0);
}

}  // namespace drill

// The page calls these with the device drill_web_attach gave it.
extern "C" {

// The key whose name the page wrote at drill_key_name.
EMSCRIPTEN_KEEPALIVE int drill_key_down(drill::WebDevice* device, int ctrl, int alt, int meta) {
  return device->KeyDown(device->KeyName(), ctrl != 0, alt != 0, meta != 0);
}

EMSCRIPTEN_KEEPALIVE char* drill_key_name(drill::WebDevice* device) {
  return device->KeyName();
}

EMSCRIPTEN_KEEPALIVE int drill_key_name_size() {
  return drill::WebDevice::kKeyNameSize;
}

EMSCRIPTEN_KEEPALIVE void drill_text(drill::WebDevice* device, const char* utf8) {
  device->Text(utf8);
}

EMSCRIPTEN_KEEPALIVE void drill_pointer(drill::WebDevice* device, int x, int y, int buttons) {
  device->Pointer(x, y, buttons);
}

EMSCRIPTEN_KEEPALIVE void drill_resize(drill::WebDevice* device, int width, int height) {
  device->Resize(width, height);
}

// The picture pixel under the pointer, as x << 16 | y.
EMSCRIPTEN_KEEPALIVE int drill_pointer_pixel(drill::WebDevice* device) {
  const drill::FramePoint point = device->PointerPixel();
  return point.x << 16 | point.y;
}

EMSCRIPTEN_KEEPALIVE void drill_quit(drill::WebDevice* device) {
  device->RequestQuit();
}

EMSCRIPTEN_KEEPALIVE void drill_checkpoint(drill::WebDevice* device) {
  device->RequestCheckpoint();
}
}
