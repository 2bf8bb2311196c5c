// The program entry of the trainer in a browser tab. The data folder lives at
// /daten/drill on the browser's IndexedDB, which the page has read in before
// the program starts; the first visit fills it from the course packed with the
// site (/kurs) by the program's own first start, and a site with a later edition
// of the course migrates it there as the desktop's start does.
#include "app/DataFolder.h"
#include "app/Program.h"
#include "platform/WebDevice.h"

int main() {
  drill::WebDevice device;
  drill::DataFolderSettings settings;
  settings.currentFolder = "/";
  settings.xdgDataHome = "/daten";
  settings.bundledCourses = {"/kurs"};
  // The first visit's copy and a migration to a new edition are not flushed
  // file by file (each flush writes the whole folder to IndexedDB): the
  // program's first wait writes the result back in one IndexedDB transaction,
  // so the store holds all of the old folder or all of the new one.
  drill::FileSystem firstCopy;
  firstCopy.flush = false;
  const drill::DataFolderChoice data = drill::ResolveDataFolder(settings, firstCopy);
  if (!data.notice.empty()) device.ErrorLine(data.notice);
  const int status = drill::RunProgram(device, "", data.dataPath);
  device.Finish(status);
  return status;
}
