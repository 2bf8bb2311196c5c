// drill-icon: writes the program's icon in one size from the built logo
// (logo.bld), for the desktop menu. Run by the build; not installed.
#include <charconv>
#include <iostream>
#include <string>

#include "../LastLine.h"
#include "Icon.h"
#include "ui/ScreenImage.h"

namespace {

constexpr const char* kUsage = "Aufruf: drill-icon LOGO.bld GRÖSSE BILD.png\n";
constexpr int kLargestSize = 1024;

int Run(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << kUsage;
    return 2;
  }
  const std::string size_text = argv[2];
  int size = 0;
  const auto [end, fault] =
      std::from_chars(size_text.data(), size_text.data() + size_text.size(), size);
  if (fault != std::errc{} || end != size_text.data() + size_text.size() || size < 1 ||
      size > kLargestSize) {
    std::cerr << "drill-icon: ungültige Größe: " << size_text << '\n';
    return 2;
  }
  drill::Framebuffer logo;
  std::string error;
  if (!drill::LoadScreenImage(logo, argv[1], &error)) {
    std::cerr << "drill-icon: " << argv[1] << ": " << error << '\n';
    return 1;
  }
  const auto picture = drill::icon::MakeIcon(logo, drill::icon::kCheckList, size);
  if (!drill::icon::WriteIconPng(picture, argv[3], &error)) {
    std::cerr << "drill-icon: " << error << '\n';
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return drill::RunToTheEnd("drill-icon", [&] { return Run(argc, argv); });
}
