#include "platform/SdlDevice.h"

#include <SDL.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/QuitSignals.h"
#include "platform/Scaling.h"
#include "platform/WindowInput.h"

namespace drill {
namespace {

constexpr int kWidth = Framebuffer::kWidth;
constexpr int kHeight = Framebuffer::kHeight;

// Keys typed ahead beyond this are dropped, as a full PC keyboard buffer did: a
// held key does not pile up work for minutes.
constexpr size_t kKeyBufferSize = 64;

// Events read this recently (seconds) are taken as current.
constexpr double kFreshEvents = 0.001;

// The keypad's digits type text with Num Lock on (text input brings them) and
// move the cursor with it off.
std::optional<WindowKey> KeypadKey(SDL_Keycode code) {
  switch (code) {
    case SDLK_KP_8:
      return WindowKey::kUp;
    case SDLK_KP_2:
      return WindowKey::kDown;
    case SDLK_KP_4:
      return WindowKey::kLeft;
    case SDLK_KP_6:
      return WindowKey::kRight;
    case SDLK_KP_7:
      return WindowKey::kHome;
    case SDLK_KP_1:
      return WindowKey::kEnd;
    case SDLK_KP_9:
      return WindowKey::kPageUp;
    case SDLK_KP_3:
      return WindowKey::kPageDown;
    case SDLK_KP_0:
      return WindowKey::kInsert;
    case SDLK_KP_PERIOD:
      return WindowKey::kDelete;
    default:
      return std::nullopt;
  }
}

// The keys that give no typed text; everything printable arrives as text
// input instead, so no key is delivered twice.
std::optional<WindowKey> PressedKey(const SDL_Keysym& key) {
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return WindowKey::kEnter;
    case SDLK_BACKSPACE:
      return WindowKey::kBackspace;
    case SDLK_ESCAPE:
      return WindowKey::kEscape;
    case SDLK_TAB:
      return WindowKey::kTab;
    case SDLK_UP:
      return WindowKey::kUp;
    case SDLK_DOWN:
      return WindowKey::kDown;
    case SDLK_LEFT:
      return WindowKey::kLeft;
    case SDLK_RIGHT:
      return WindowKey::kRight;
    case SDLK_HOME:
      return WindowKey::kHome;
    case SDLK_END:
      return WindowKey::kEnd;
    case SDLK_PAGEUP:
      return WindowKey::kPageUp;
    case SDLK_PAGEDOWN:
      return WindowKey::kPageDown;
    case SDLK_INSERT:
      return WindowKey::kInsert;
    case SDLK_DELETE:
      return WindowKey::kDelete;
    default:
      break;
  }
  if (key.sym >= SDLK_F1 && key.sym <= SDLK_F10) {
    return static_cast<WindowKey>(static_cast<int>(WindowKey::kF1) + (key.sym - SDLK_F1));
  }
  if (key.mod & KMOD_NUM) return std::nullopt;
  return KeypadKey(key.sym);
}

// SDL falls back to drivers without a screen when there is no display; a
// window nobody can see counts as none, unless such a driver was asked for.
bool WithoutScreen(const char* driver) {
  if (driver == nullptr || SDL_getenv("SDL_VIDEODRIVER") != nullptr) return false;
  const std::string_view name(driver);
  return name == "offscreen" || name == "dummy" || name == "evdev";
}

int ButtonBit(Uint8 button) {
  if (button == SDL_BUTTON_LEFT) return 1;
  if (button == SDL_BUTTON_RIGHT) return 2;
  return 0;
}

// Scales the picture area into the window's pixels. A window of 32-bit pixels
// is drawn into directly; any other depth through a 32-bit copy that SDL converts.
void DrawInto(SDL_Surface* surface, const uint8_t* picture, const uint32_t* colours,
              const Viewport& view, const PixelArea& out) {
  if (surface->format->BytesPerPixel == 4) {
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    ScaleInto(picture, colours, view, out, static_cast<uint32_t*>(surface->pixels),
              surface->pitch / 4);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return;
  }
  std::vector<uint32_t> pixels(static_cast<size_t>(surface->w) * surface->h);
  std::array<uint32_t, 16> argb;
  for (int i = 0; i < 16; ++i) {
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(colours[i], surface->format, &r, &g, &b);
    argb[i] = 0xFF000000u | (static_cast<uint32_t>(r) << 16) | (g << 8) | b;
  }
  ScaleInto(picture, argb.data(), view, out, pixels.data(), surface->w);
  SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), surface->w, surface->h, 32,
                                                         surface->w * 4, SDL_PIXELFORMAT_ARGB8888);
  if (copy == nullptr) return;
  SDL_Rect rect{out.x, out.y, out.width, out.height};
  SDL_BlitSurface(copy, &rect, surface, &rect);
  SDL_FreeSurface(copy);
}

void WriteLine(std::FILE* stream, std::string_view utf8) {
  std::fwrite(utf8.data(), 1, utf8.size(), stream);
  std::fputc('\n', stream);
  std::fflush(stream);
}

}  // namespace

SdlDevice::SdlDevice()
    : counterStart_(SDL_GetPerformanceCounter()),
      counterPeriod_(1.0 / static_cast<double>(SDL_GetPerformanceFrequency())) {}

SdlDevice::~SdlDevice() {
  CloseWindow();
}

void SdlDevice::EnsureWindow() {
  if (window_ != nullptr) return;
  if (!failed_) {
    if (OpenWindow()) return;
    ErrorLine(std::string("drill: Das Fenster kann nicht geöffnet werden: ") + SDL_GetError());
    CloseWindow();
    failed_ = true;
    quit_ = true;
  }
  throw WindowUnavailable{};
}

bool SdlDevice::OpenWindow() {
  // A drill that waits for its user should not keep the screen saver away.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The picture is scaled by our own code straight into the window's pixels,
  // and only the part that changed is sent to the screen: a clock's second
  // costs a few hundred pixels. Starting OpenGL for it would cost a tenth of a
  // second and a pool of threads.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  videoStarted_ = true;
  StartSignalWatch();
  if (WithoutScreen(SDL_GetCurrentVideoDriver())) {
    SDL_SetError("kein Bildschirm gefunden (ist DISPLAY gesetzt?)");
    return false;
  }

  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) scale = WindowScale(usable.w, usable.h);
  window_ = SDL_CreateWindow("drill", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             kWidth * scale, kHeight * scale, SDL_WINDOW_RESIZABLE);
  if (window_ == nullptr || SDL_GetWindowSurface(window_) == nullptr) return false;
  SDL_SetWindowMinimumSize(window_, kMinimumWindowWidth, kMinimumWindowHeight);

  SDL_ShowCursor(pointerVisible_ ? SDL_ENABLE : SDL_DISABLE);
  SDL_GetMouseState(&mouseX_, &mouseY_);
  SDL_StartTextInput();
  Render();
  return true;
}

void SdlDevice::StartSignalWatch() {
  const int fd = QuitSignalDescriptor();
  if (fd < 0 || signalWatch_.joinable()) return;
  // The window system's wait does not end for a signal that its own handlers
  // did not catch; this thread turns the signal into the window's quit event.
  signalWatch_ = std::thread([fd] {
    char byte = 0;
    while (::read(fd, &byte, 1) < 0 && errno == EINTR) {
    }
    if (!QuitSignalled()) return;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  });
}

void SdlDevice::StopSignalWatch() {
  if (!signalWatch_.joinable()) return;
  WakeQuitSignalWaiter();
  signalWatch_.join();
}

void SdlDevice::CloseWindow() {
  StopSignalWatch();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoStarted_) SDL_Quit();
  videoStarted_ = false;
}

void SdlDevice::Render() {
  Draw({0, 0, kWidth, kHeight}, true);
}

void SdlDevice::Draw(const PixelArea& area, bool full) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  // New colours always come with a full redraw; between those the mapped
  // colours stand, unless the window's surface changed its format.
  if (full || surface->format->format != coloursFormat_) {
    colours_.fill(0);
    for (int i = 0; i < 16 && shown_.HasFrame(); ++i) {
      const uint32_t rgb = ToRgb(shown_.Palette()[i]);
      colours_[i] = SDL_MapRGB(surface->format, static_cast<Uint8>(rgb >> 16),
                               static_cast<Uint8>(rgb >> 8), static_cast<Uint8>(rgb));
    }
    coloursFormat_ = surface->format->format;
  }
  const std::array<uint32_t, 16>& colours = colours_;
  // The frame around the picture is the picture's own background, colour 0.
  if (full) SDL_FillRect(surface, nullptr, shown_.HasFrame() ? colours[0] : 0);
  const Viewport view = FitPicture(surface->w, surface->h);
  const PixelArea out = OutputArea(area, view);
  if (shown_.HasFrame() && !out.Empty()) {
    DrawInto(surface, shown_.Pixels(), colours.data(), view, out);
  }
  const SDL_Rect changed{out.x, out.y, out.width, out.height};
  if (full) {
    SDL_UpdateWindowSurface(window_);
  } else if (!out.Empty()) {
    SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
  }
  if (!shown_.HasFrame() || frameShown_) return;
  frameShown_ = true;
  if (reportFirstFrame_) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "first-frame-ns %lld\n",
                 static_cast<long long>(std::chrono::nanoseconds(now).count()));
    std::fflush(stderr);
  }
}

void SdlDevice::Present(const Framebuffer& frame) {
  const FrameChange change = shown_.Take(frame);
  // Before the window is open the frame only waits: a console run that shows a
  // cleared screen and ends must not open a window for it.
  if (window_ != nullptr && !change.area.Empty()) Draw(change.area, change.newColours);
}

void SdlDevice::Pump() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) Handle(event);
  lastPump_ = Monotonic();
}

void SdlDevice::PumpIfStale() {
  // Each reading of the window system's queue costs a round of system calls; a
  // polling loop that reads keys and mouse right after a wait needs none.
  if (lastPump_ < 0 || Monotonic() - lastPump_ >= kFreshEvents) Pump();
}

void SdlDevice::Handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      quit_ = true;
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key.keysym, event.key.repeat != 0);
      break;
    case SDL_TEXTINPUT:
      for (std::string& key : TypedKeys(event.text.text)) PushKey(std::move(key));
      break;
    case SDL_MOUSEMOTION:
      mouseX_ = event.motion.x;
      mouseY_ = event.motion.y;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      mouseX_ = event.button.x;
      mouseY_ = event.button.y;
      const int bit = ButtonBit(event.button.button);
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        buttonsDown_ |= bit;
        buttonsPressed_ |= bit;
      } else {
        buttonsDown_ &= ~bit;
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      wheel_ += event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
          event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        Render();
      }
      break;
    default:
      break;
  }
}

void SdlDevice::HandleKeyDown(const SDL_Keysym& key, bool repeat) {
  const bool enter = key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER;
  if (key.sym == SDLK_F11 || (enter && (key.mod & KMOD_ALT))) {
    if (!repeat) ToggleFullscreen();
    return;
  }
  if (const auto pressed = PressedKey(key)) PushKey(KeyFor(*pressed));
}

void SdlDevice::PushKey(std::string key) {
  if (keys_.size() < kKeyBufferSize) keys_.push_back(std::move(key));
}

void SdlDevice::ToggleFullscreen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

std::string SdlDevice::PollKey() {
  EnsureWindow();
  PumpIfStale();
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

MouseState SdlDevice::ReadMouse() {
  EnsureWindow();
  PumpIfStale();
  int width = 0, height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  const FramePoint point = ToFramePoint(FitPicture(width, height), mouseX_, mouseY_);
  MouseState state{point.x, point.y, buttonsDown_ | buttonsPressed_, wheel_};
  buttonsPressed_ = 0;
  wheel_ = 0;
  return state;
}

void SdlDevice::SetPointerVisible(bool visible) {
  pointerVisible_ = visible;
  if (window_ != nullptr) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

double SdlDevice::Monotonic() {
  return static_cast<double>(SDL_GetPerformanceCounter() - counterStart_) * counterPeriod_;
}

LocalTime SdlDevice::Now() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  LocalTime time;
  if (const std::optional<LocalTime> known = minute_.At(now.tv_sec)) {
    time = *known;
  } else {
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    time.hour = local.tm_hour;
    time.minute = local.tm_min;
    time.second = local.tm_sec;
    time.day = local.tm_mday;
    time.month = local.tm_mon + 1;
    time.year = local.tm_year + 1900;
    minute_.Keep(now.tv_sec, time);
  }
  // A leap second shows as the last ordinary one.
  time.second = std::min(time.second, 59);
  time.fraction = static_cast<double>(now.tv_nsec) / 1e9;
  return time;
}

void SdlDevice::WaitEvent(double timeoutSeconds) {
  EnsureWindow();
  const int milliseconds = WaitMilliseconds(timeoutSeconds);
  if (milliseconds == 0 || quit_) {
    Pump();
    return;
  }
  // The wait reads the window system's queue itself before it sleeps.
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, milliseconds)) {
    Handle(event);
    Pump();
  } else {
    lastPump_ = Monotonic();  // nothing came during the whole wait
  }
}

void SdlDevice::Beep() {
  // The terminal that started the program rings its bell.
  std::fputs("\a", stderr);
  std::fflush(stderr);
}

void SdlDevice::ConsoleLine(std::string_view utf8) {
  WriteLine(stdout, utf8);
}

void SdlDevice::ErrorLine(std::string_view utf8) {
  WriteLine(stderr, utf8);
}

}  // namespace drill
