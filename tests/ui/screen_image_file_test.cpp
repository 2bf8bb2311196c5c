// The logo file itself: what is not a regular file is refused at once, with a
// German reason, instead of waiting on a FIFO for ever.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/Files.h"
#include "support/Process.h"
#include "ui/ScreenImage.h"

namespace drill {
namespace {

namespace fs = std::filesystem;

TEST(ScreenImageFileTest, WhatIsNotARegularFileIsRefusedAtOnceWithItsReason) {
  struct Case {
    const char* what;
    void (*make)(const fs::path&);
    const char* reason;
  };
  const Case cases[] = {
      {"a FIFO", [](const fs::path& f) { ::mkfifo(f.c_str(), 0644); },
       "ist eine benannte Pipe (FIFO), keine Datei"},
      {"a folder", [](const fs::path& f) { fs::create_directory(f); },
       "ist ein Ordner, keine Datei"},
      {"a link loop", [](const fs::path& f) { fs::create_symlink("logo.bld", f); },
       "Too many levels of symbolic links"},
      {"nothing", [](const fs::path&) {}, "sie fehlt"},
  };
  for (const auto& [what, make, reason] : cases) {
    test::TempDir dir;
    const std::string path = dir.File("logo.bld").string();
    make(path);
    // In a child, so that a wait for a writer fails the test instead of blocking it.
    const test::Finished run = test::RunInChild([&] {
      Framebuffer frame;
      std::string error;
      const bool loaded = LoadScreenImage(frame, path, &error);
      const std::string expected =
          "Die Datei " + path + " kann nicht gelesen werden (" + reason + ").";
      return !loaded && error == expected ? 0 : 1;
    });
    EXPECT_FALSE(run.timedOut) << what;
    EXPECT_EQ(run.status, 0) << what;
  }
}

TEST(ScreenImageFileTest, ARegularFileLoadsAndAnEmptyOneIsSaidInGerman) {
  test::TempDir dir;
  test::WriteFileBytes(dir.File("logo.bld"), std::string("\xFD\x00\xA0\x00\x00\x01\x00\x80", 8));
  Framebuffer frame;
  std::string error;
  ASSERT_TRUE(LoadScreenImage(frame, dir.File("logo.bld").string(), &error)) << error;
  EXPECT_EQ(frame.Get(0, 0), 15);
  EXPECT_EQ(frame.Get(1, 0), 0);
  test::WriteFileBytes(dir.File("logo.bld"), "");
  EXPECT_FALSE(LoadScreenImage(frame, dir.File("logo.bld").string(), &error));
  EXPECT_EQ(error, "die Datei ist leer");
}

}  // namespace
}  // namespace drill
