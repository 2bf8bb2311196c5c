// drill-bank's command line as a teacher meets it: a usage that names every
// command, and an import that makes the folders above its target and names a
// target it cannot write before anything else.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/Files.h"
#include "support/Process.h"

namespace drill::bank {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// The command line: a usage that names every command, and an import that
// makes the missing folders above its target and names a target it cannot
// write before anything else.
TEST(ImportCommandTest, TheCommandLineGuidesTheTeacher) {
  const std::vector<std::vector<std::string>> unclear = {
      {DRILL_BANK_TOOL}, {DRILL_BANK_TOOL, "bauen"}, {DRILL_BANK_TOOL, "import", "x"}};
  for (const auto& args : unclear) {
    const test::Finished run = test::RunTool(args);
    EXPECT_EQ(run.status, 2);
    for (const char* command : {"build", "check", "dump", "import", "inhalt", "migrate", "profile"}) {
      EXPECT_NE(run.err.find(std::string("drill-bank ") + command + " "), std::string::npos)
          << command << "\n"
          << run.err;
    }
  }
  const test::Finished help = test::RunTool({DRILL_BANK_TOOL, "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("drill-bank import FRAGENDATEI KURSORDNER"), std::string::npos);

  TempDir dir;
  test::WriteFileBytes(dir.File("f.gift"), "Gut? {=ja ~nein}\n\nNur? {~a}\n");
  const fs::path deep = dir.File("a") / "b" / "kurs";
  const test::Finished made =
      test::RunTool({DRILL_BANK_TOOL, "import", dir.File("f.gift").string(), deep.string()});
  EXPECT_EQ(made.status, 0) << made.err;
  EXPECT_TRUE(fs::exists(deep / "fragen" / "001-01.txt"));
  EXPECT_NE(made.err.find("1 Fragen übernommen, 1 ausgelassen"), std::string::npos) << made.err;
  EXPECT_FALSE(fs::exists(dir.File("a") / "b" / "kurs.tmp"));

  // A file where a folder above the target must go: said alone, nothing else.
  test::WriteFileBytes(dir.File("datei"), "x");
  const test::Finished blocked =
      test::RunTool({DRILL_BANK_TOOL, "import", dir.File("f.gift").string(),
                     (dir.File("datei") / "kurs").string()});
  EXPECT_EQ(blocked.status, 1);
  EXPECT_EQ(blocked.err, "drill-bank: der Ordner " + dir.File("datei").string() +
                             " kann nicht angelegt werden: Not a directory\n");
  const test::Finished full =
      test::RunTool({DRILL_BANK_TOOL, "import", dir.File("f.gift").string(), deep.string()});
  EXPECT_EQ(full.status, 1);
  EXPECT_EQ(full.err, "drill-bank: der Ordner " + deep.string() +
                          " ist nicht leer; »import« schreibt einen neuen Kurs\n");
}

}  // namespace
}  // namespace drill::bank
