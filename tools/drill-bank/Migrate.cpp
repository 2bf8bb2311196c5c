#include "Migrate.h"

#include "Course.h"
#include "data/CourseEdition.h"

namespace drill::bank {
namespace fs = std::filesystem;

MigrateResult MigrateCheckedCourse(const fs::path& data, const fs::path& course,
                                   const FileSystem& files) {
  // What a killed migration left goes first, even when this one is refused.
  ClearLeftoversOf(data, files);
  // The new course must be a whole data folder, as `build` writes it.
  std::vector<Problem> problems;
  const Course read = ReadDataFolder(course, problems);
  for (const Problem& p : problems) {
    if (p.error) {
      MigrateResult refused;
      refused.error = "der neue Kurs ist fehlerhaft: " + Utf8Of(course / "") + Describe(p) +
                      "; der Datenordner bleibt, wie er war";
      return refused;
    }
  }
  MigrateOptions options;
  if (read.identity.present) options.noticeEdition = read.identity.edition.edition;
  return drill::MigrateDataFolder(data, course, files, options);
}

}  // namespace drill::bank
