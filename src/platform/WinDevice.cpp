#include "platform/WinDevice.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <optional>

#include "platform/QuitSignals.h"
#include "platform/Scaling.h"
#include "platform/WindowInput.h"

namespace drill {
namespace {

constexpr int kWidth = Framebuffer::kWidth;
constexpr int kHeight = Framebuffer::kHeight;
constexpr wchar_t kClassName[] = L"drill";

// Keys typed ahead beyond this are dropped, as a full PC keyboard buffer did.
constexpr size_t kKeyBufferSize = 64;

HWND AsWindow(void* window) {
  return static_cast<HWND>(window);
}

// The keys that give no typed text; everything printable arrives as WM_CHAR.
// The keypad with Num Lock off already comes as the cursor keys.
std::optional<WindowKey> PressedKey(unsigned key) {
  switch (key) {
    case VK_RETURN:
      return WindowKey::kEnter;
    case VK_BACK:
      return WindowKey::kBackspace;
    case VK_ESCAPE:
      return WindowKey::kEscape;
    case VK_TAB:
      return WindowKey::kTab;
    case VK_UP:
      return WindowKey::kUp;
    case VK_DOWN:
      return WindowKey::kDown;
    case VK_LEFT:
      return WindowKey::kLeft;
    case VK_RIGHT:
      return WindowKey::kRight;
    case VK_HOME:
      return WindowKey::kHome;
    case VK_END:
      return WindowKey::kEnd;
    case VK_PRIOR:
      return WindowKey::kPageUp;
    case VK_NEXT:
      return WindowKey::kPageDown;
    case VK_INSERT:
      return WindowKey::kInsert;
    case VK_DELETE:
      return WindowKey::kDelete;
    default:
      break;
  }
  if (key >= VK_F1 && key <= VK_F10) {
    return static_cast<WindowKey>(static_cast<int>(WindowKey::kF1) + static_cast<int>(key - VK_F1));
  }
  return std::nullopt;
}

std::string Narrow(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length =
      ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), length, nullptr, nullptr);
  return utf8;
}

// One line to the console the program was started from, or to the file or
// pipe its output goes to: a console gets the text as UTF-16, anything else
// the UTF-8 bytes.
void WriteLine(DWORD which, std::string_view utf8) {
  const HANDLE out = ::GetStdHandle(which);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) return;
  const std::string line = std::string(utf8) + "\r\n";
  DWORD mode = 0, written = 0;
  if (::GetConsoleMode(out, &mode)) {
    const int size = static_cast<int>(line.size());
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, line.data(), size, nullptr, 0);
    std::wstring wide(static_cast<size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, line.data(), size, wide.data(), length);
    ::WriteConsoleW(out, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
  } else {
    ::WriteFile(out, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  }
}

// Per-monitor DPI awareness: the window's pixels are the screen's, so the
// picture is scaled once, by our rule, and never blurred by the system.
void BecomeDpiAware() {
  using SetContext = BOOL(WINAPI*)(HANDLE);
  const HMODULE user = ::GetModuleHandleW(L"user32.dll");
  const auto set = reinterpret_cast<SetContext>(
      reinterpret_cast<void*>(::GetProcAddress(user, "SetProcessDpiAwarenessContext")));
  // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, which older headers lack.
  if (set != nullptr && set(reinterpret_cast<HANDLE>(static_cast<intptr_t>(-4)))) return;
  ::SetProcessDPIAware();
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* device = reinterpret_cast<WinDevice*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (device == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
  return device->OnMessage(window, message, wParam, lParam);
}

// The window's outer size for a client area of the given size.
SIZE OuterSize(int width, int height, DWORD style) {
  RECT rect{0, 0, width, height};
  ::AdjustWindowRectEx(&rect, style, FALSE, 0);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

constexpr DWORD kWindowStyle = WS_OVERLAPPEDWINDOW;

}  // namespace

WinDevice::WinDevice() {
  LARGE_INTEGER start{}, frequency{};
  ::QueryPerformanceCounter(&start);
  ::QueryPerformanceFrequency(&frequency);
  counterStart_ = start.QuadPart;
  counterPeriod_ = 1.0 / static_cast<double>(frequency.QuadPart);
}

WinDevice::~WinDevice() {
  if (window_ != nullptr) ::DestroyWindow(AsWindow(window_));
}

void WinDevice::EnsureWindow() {
  if (window_ != nullptr) return;
  if (!failed_) {
    if (OpenWindow()) return;
    ErrorLine("drill: Das Fenster kann nicht geöffnet werden (Fehler " +
              std::to_string(::GetLastError()) + ").");
    failed_ = true;
    quit_ = true;
  }
  throw WindowUnavailable{};
}

bool WinDevice::OpenWindow() {
  BecomeDpiAware();
  const HINSTANCE instance = ::GetModuleHandleW(nullptr);
  WNDCLASSEXW type{};
  type.cbSize = sizeof type;
  type.style = CS_HREDRAW | CS_VREDRAW;
  type.lpfnWndProc = WindowProcedure;
  type.hInstance = instance;
  type.hIcon = ::LoadIconW(instance, MAKEINTRESOURCEW(1));
  type.hCursor = nullptr;  // the device sets the pointer itself
  type.lpszClassName = kClassName;
  if (!::RegisterClassExW(&type) && ::GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;

  RECT work{0, 0, kWidth, kHeight};
  ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const int scale = WindowScale(work.right - work.left, work.bottom - work.top);
  const SIZE outer = OuterSize(kWidth * scale, kHeight * scale, kWindowStyle);
  const int x = work.left + std::max(0L, (work.right - work.left - outer.cx) / 2);
  const int y = work.top + std::max(0L, (work.bottom - work.top - outer.cy) / 2);
  window_ = ::CreateWindowExW(0, kClassName, L"drill", kWindowStyle, x, y, outer.cx, outer.cy,
                              nullptr, nullptr, instance, this);
  if (window_ == nullptr) return false;
  ::ShowWindow(AsWindow(window_), SW_SHOWNORMAL);
  ::UpdateWindow(AsWindow(window_));
  return true;
}

intptr_t WinDevice::OnMessage(void* window, unsigned message, uintptr_t wParam, intptr_t lParam) {
  const HWND hwnd = AsWindow(window);
  switch (message) {
    case WM_CLOSE:
      // The run ends the way "Beenden" does; the window goes with the device.
      quit_ = true;
      return 0;
    case WM_QUERYENDSESSION:
      // Log-off or shutdown: the run ends and saves at once. The queue is not
      // read again, so WM_ENDSESSION (after which the system may end the
      // process at any moment) comes only once the files are safe.
      quit_ = true;
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) quit_ = true;
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      const HDC dc = ::BeginPaint(hwnd, &paint);
      Draw(dc, true);
      ::EndPaint(hwnd, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint draws the frame itself, without flicker
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(pointerVisible_ ? ::LoadCursor(nullptr, IDC_ARROW) : nullptr);
        return TRUE;
      }
      break;
    case WM_GETMINMAXINFO: {
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      const SIZE outer = OuterSize(kMinimumWindowWidth, kMinimumWindowHeight, kWindowStyle);
      limits->ptMinTrackSize = {outer.cx, outer.cy};
      return 0;
    }
    case WM_DPICHANGED: {
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      ::SetWindowPos(hwnd, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
      return 0;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      OnKeyDown(static_cast<unsigned>(wParam), (lParam & (1 << 30)) != 0,
                (lParam & (1 << 29)) != 0);
      // F10 and Alt+key are system keys; the menu they would open does not exist.
      return 0;
    case WM_SYSCHAR:
      return 0;  // no menu beep for Alt+Enter
    case WM_CHAR:
      OnChar(static_cast<wchar_t>(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      // Notches away from the user count up; a fine wheel's parts add up.
      wheelParts_ += GET_WHEEL_DELTA_WPARAM(wParam);
      wheel_ += wheelParts_ / WHEEL_DELTA;
      wheelParts_ %= WHEEL_DELTA;
      return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
      OnMouse(message, lParam);
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

void WinDevice::Draw(void* dc, bool full) {
  const HDC target = static_cast<HDC>(dc);
  RECT client{};
  ::GetClientRect(AsWindow(window_), &client);
  const Viewport view = FitPicture(client.right, client.bottom);
  const uint32_t frame = shown_.HasFrame() ? ToRgb(shown_.Palette()[0]) : 0;
  if (full) {
    // The frame around the picture, in the picture's colour 0.
    const HBRUSH brush = ::CreateSolidBrush(RGB(frame >> 16, (frame >> 8) & 0xFF, frame & 0xFF));
    const RECT sides[] = {{0, 0, client.right, view.y},
                          {0, view.y + view.height, client.right, client.bottom},
                          {0, view.y, view.x, view.y + view.height},
                          {view.x + view.width, view.y, client.right, view.y + view.height}};
    for (const RECT& side : sides) ::FillRect(target, &side, brush);
    ::DeleteObject(brush);
  }
  if (!shown_.HasFrame() || view.width <= 0) return;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[16];
  } picture{};
  picture.header.biSize = sizeof picture.header;
  picture.header.biWidth = kWidth;
  picture.header.biHeight = -kHeight;  // top-down, as the frame buffer is
  picture.header.biPlanes = 1;
  picture.header.biBitCount = 8;
  picture.header.biCompression = BI_RGB;
  picture.header.biClrUsed = 16;
  for (int i = 0; i < 16; ++i) {
    const uint32_t rgb = ToRgb(shown_.Palette()[i]);
    picture.colours[i] = {static_cast<BYTE>(rgb), static_cast<BYTE>(rgb >> 8),
                          static_cast<BYTE>(rgb >> 16), 0};
  }
  // Nearest pixel, so that each picture pixel stays a sharp block.
  ::SetStretchBltMode(target, COLORONCOLOR);
  ::StretchDIBits(target, view.x, view.y, view.width, view.height, 0, 0, kWidth, kHeight,
                  shown_.Pixels(), reinterpret_cast<const BITMAPINFO*>(&picture), DIB_RGB_COLORS,
                  SRCCOPY);
  if (frameShown_) return;
  frameShown_ = true;
  if (reportFirstFrame_) {
    ::GdiFlush();
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    ErrorLine("first-frame-ns " + std::to_string(std::chrono::nanoseconds(now).count()));
  }
}

void WinDevice::Present(const Framebuffer& frame) {
  const FrameChange change = shown_.Take(frame);
  // Before the window is open the frame only waits: a console run must not
  // open a window for it.
  if (window_ == nullptr || change.area.Empty()) return;
  const HDC dc = ::GetDC(AsWindow(window_));
  RECT client{};
  ::GetClientRect(AsWindow(window_), &client);
  // Only the part that changed is drawn: a clock's second costs a few pixels.
  const PixelArea out = OutputArea(change.area, FitPicture(client.right, client.bottom));
  ::IntersectClipRect(dc, out.x, out.y, out.x + out.width, out.y + out.height);
  Draw(dc, change.newColours);
  ::ReleaseDC(AsWindow(window_), dc);
}

void WinDevice::Pump() {
  // After a quit request the queue is left alone: see WM_QUERYENDSESSION.
  if (quit_) return;
  MSG message;
  while (!quit_ && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      quit_ = true;
      break;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  if (QuitSignalled()) quit_ = true;
}

void WinDevice::OnKeyDown(unsigned virtualKey, bool repeat, bool alt) {
  if (virtualKey == VK_F11 || (virtualKey == VK_RETURN && alt)) {
    if (!repeat) ToggleFullscreen();
    return;
  }
  if (alt && virtualKey != VK_F10) return;
  if (const auto pressed = PressedKey(virtualKey)) PushKey(KeyFor(*pressed));
}

void WinDevice::OnChar(wchar_t unit) {
  // A character beyond the first 65536 comes in two halves; the code page has
  // none of them, but the halves must not become two wrong characters.
  if (unit >= 0xD800 && unit < 0xDC00) {
    highSurrogate_ = unit;
    return;
  }
  std::wstring text;
  if (unit >= 0xDC00 && unit < 0xE000) {
    if (highSurrogate_ == 0) return;
    text = {highSurrogate_, unit};
  } else {
    text = {unit};
  }
  highSurrogate_ = 0;
  for (std::string& key : TypedKeys(Narrow(text))) PushKey(std::move(key));
}

void WinDevice::OnMouse(unsigned message, intptr_t lParam) {
  mouseX_ = static_cast<short>(LOWORD(lParam));
  mouseY_ = static_cast<short>(HIWORD(lParam));
  int bit = 0;
  bool down = false;
  switch (message) {
    case WM_LBUTTONDOWN:
      bit = 1, down = true;
      break;
    case WM_LBUTTONUP:
      bit = 1;
      break;
    case WM_RBUTTONDOWN:
      bit = 2, down = true;
      break;
    case WM_RBUTTONUP:
      bit = 2;
      break;
    default:
      return;
  }
  if (down) {
    buttonsDown_ |= bit;
    buttonsPressed_ |= bit;
    // A button let go outside the window still reaches it.
    ::SetCapture(AsWindow(window_));
  } else {
    buttonsDown_ &= ~bit;
    if (buttonsDown_ == 0) ::ReleaseCapture();
  }
}

void WinDevice::PushKey(std::string key) {
  if (keys_.size() < kKeyBufferSize) keys_.push_back(std::move(key));
}

void WinDevice::ToggleFullscreen() {
  const HWND hwnd = AsWindow(window_);
  if (!fullscreen_) {
    RECT rect{};
    ::GetWindowRect(hwnd, &rect);
    windowedRect_ = {rect.left, rect.top, rect.right, rect.bottom};
    windowedStyle_ = ::GetWindowLongW(hwnd, GWL_STYLE);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    ::GetMonitorInfoW(::MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& whole = monitor.rcMonitor;
    ::SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(windowedStyle_ & ~WS_OVERLAPPEDWINDOW));
    ::SetWindowPos(hwnd, HWND_TOP, whole.left, whole.top, whole.right - whole.left,
                   whole.bottom - whole.top, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
  } else {
    ::SetWindowLongW(hwnd, GWL_STYLE, static_cast<LONG>(windowedStyle_));
    ::SetWindowPos(hwnd, nullptr, windowedRect_[0], windowedRect_[1],
                   windowedRect_[2] - windowedRect_[0], windowedRect_[3] - windowedRect_[1],
                   SWP_FRAMECHANGED | SWP_NOZORDER | SWP_NOOWNERZORDER);
  }
  fullscreen_ = !fullscreen_;
  ::InvalidateRect(hwnd, nullptr, FALSE);
}

std::string WinDevice::PollKey() {
  EnsureWindow();
  Pump();
  if (keys_.empty()) return "";
  std::string key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

MouseState WinDevice::ReadMouse() {
  EnsureWindow();
  Pump();
  RECT client{};
  ::GetClientRect(AsWindow(window_), &client);
  const FramePoint point = ToFramePoint(FitPicture(client.right, client.bottom), mouseX_, mouseY_);
  MouseState state{point.x, point.y, buttonsDown_ | buttonsPressed_, wheel_};
  buttonsPressed_ = 0;
  wheel_ = 0;
  return state;
}

void WinDevice::SetPointerVisible(bool visible) {
  pointerVisible_ = visible;
  if (window_ == nullptr) return;
  POINT at{};
  ::GetCursorPos(&at);
  if (::WindowFromPoint(at) == AsWindow(window_)) {
    ::SetCursor(visible ? ::LoadCursor(nullptr, IDC_ARROW) : nullptr);
  }
}

double WinDevice::Monotonic() {
  LARGE_INTEGER now{};
  ::QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart - counterStart_) * counterPeriod_;
}

LocalTime WinDevice::Now() {
  SYSTEMTIME local{};
  ::GetLocalTime(&local);
  LocalTime time;
  time.hour = local.wHour;
  time.minute = local.wMinute;
  time.second = local.wSecond < 60 ? local.wSecond : 59;
  time.fraction = local.wMilliseconds / 1000.0;
  time.day = local.wDay;
  time.month = local.wMonth;
  time.year = local.wYear;
  return time;
}

void WinDevice::WaitEvent(double timeoutSeconds) {
  EnsureWindow();
  const int milliseconds = WaitMilliseconds(timeoutSeconds);
  if (milliseconds == 0 || quit_) {
    Pump();
    return;
  }
  // Sleeps until a message or a console Ctrl event comes; MWMO_INPUTAVAILABLE
  // wakes for input already in the queue too, so none is left waiting.
  HANDLE quit = static_cast<HANDLE>(QuitSignalEvent());
  const DWORD handles = quit != nullptr ? 1 : 0;
  const DWORD timeout = timeoutSeconds == kForever ? INFINITE : static_cast<DWORD>(milliseconds);
  ::MsgWaitForMultipleObjectsEx(handles, &quit, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
  if (reportWakeups_) ErrorLine("wake-up");
  Pump();
}

bool WinDevice::QuitRequested() {
  if (QuitSignalled()) quit_ = true;
  return quit_;
}

void WinDevice::Beep() {
  ::MessageBeep(0xFFFFFFFF);
}

void WinDevice::ConsoleLine(std::string_view utf8) {
  WriteLine(STD_OUTPUT_HANDLE, utf8);
}

void WinDevice::ErrorLine(std::string_view utf8) {
  WriteLine(STD_ERROR_HANDLE, utf8);
}

}  // namespace drill
