// drill-script: runs the real trainer headless on a data folder, driven by a
// script of keys, clicks and waits, and writes screenshots and screen texts.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "app/Program.h"
#include "platform/ScriptDevice.h"
#include "base/Cp437.h"
#include "ui/Png.h"
#include "ui/ScreenServices.h"
#include "ui/ScreenText.h"

namespace {

constexpr const char* kUsage =
    "usage: drill-script [--data DIR] [--tail TEXT] [--time HH:MM:SS] [--date DD.MM.YYYY]\n"
    "                    [--seed N] [--out DIR] SCRIPT|-\n";

struct Options {
  std::string data, tail, out = ".", script;
  drill::LocalTime start{10, 0, 0, 0.0, 1, 6, 2026};
  uint32_t seed = 1;
};

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--data" && hasValue) {
      options.data = argv[++i];
      if (!options.data.empty() && options.data.back() != '/') options.data += '/';
    } else if (arg == "--tail" && hasValue) {
      options.tail = argv[++i];
    } else if (arg == "--out" && hasValue) {
      options.out = argv[++i];
    } else if (arg == "--seed" && hasValue) {
      options.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (arg == "--time" && hasValue) {
      auto& t = options.start;
      if (std::sscanf(argv[++i], "%d:%d:%d", &t.hour, &t.minute, &t.second) != 3) return false;
    } else if (arg == "--date" && hasValue) {
      auto& t = options.start;
      if (std::sscanf(argv[++i], "%d.%d.%d", &t.day, &t.month, &t.year) != 3) return false;
    } else if (options.script.empty() && (arg == "-" || arg[0] != '-')) {
      options.script = arg;
    } else {
      return false;
    }
  }
  return !options.script.empty();
}

void PrintScreen(const drill::Framebuffer& frame) {
  for (int row = 1; row <= drill::ScreenServices::kRows; ++row) {
    std::cout << drill::Utf8(drill::ReadTrimmedRowText(frame, row)) << '\n';
  }
  std::cout << std::flush;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::cerr << kUsage;
    return 2;
  }
  drill::ScriptDevice device;
  device.SetStartTime(options.start);
  device.SetSeed(options.seed);

  drill::ScriptActions actions;
  actions.shot = [&](const std::string& name, const drill::Framebuffer& frame) {
    std::string error;
    const std::string path = (name[0] == '/' ? name : options.out + "/" + name) + ".png";
    if (!drill::WritePng(frame, path, &error)) std::cerr << "drill-script: " << error << '\n';
  };
  actions.screen = PrintScreen;

  std::ifstream file;
  if (options.script != "-") {
    file.open(options.script);
    if (!file) {
      std::cerr << "drill-script: cannot read " << options.script << '\n';
      return 2;
    }
  }
  std::string error;
  if (!drill::ParseScript(device, options.script == "-" ? std::cin : file, actions, &error)) {
    std::cerr << "drill-script: " << options.script << ": " << error << '\n';
    return 2;
  }
  const int status = drill::RunProgram(device, options.tail, options.data);
  for (const std::string& line : device.Console()) std::cout << line << '\n';
  for (const std::string& line : device.Errors()) std::cerr << line << '\n';
  return status;
}
