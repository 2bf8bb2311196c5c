// Decides which half of the crash-safe file layer a build compiles: the POSIX
// one (Linux, the browser's file system) or the Windows one. Both halves give
// the functions of SafeFile.h the same promises; each half's file is empty in
// the other build, so no other file needs to know which system it runs on.
#pragma once

#if defined(_WIN32)
#define DRILL_WINDOWS_FILES 1
#define DRILL_POSIX_FILES 0
#else
#define DRILL_WINDOWS_FILES 0
#define DRILL_POSIX_FILES 1
#endif

#include <string>

namespace drill {

// What a file that is not a regular one is, in the words of FileRead::Reason,
// from its FileRead::mode; each half knows its system's file types.
std::string NotRegularReason(unsigned mode);

}  // namespace drill
