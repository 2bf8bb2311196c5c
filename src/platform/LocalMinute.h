// The local time of the minute last read from the system's zone rules: a
// clock read several times each second asks them once a minute. Zones change
// their offsets on whole minutes, so within one minute the seconds simply
// count on.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/Device.h"

namespace drill {

class LocalMinute {
 public:
  // The local time at `seconds` since the epoch, when they fall in the minute
  // kept; its fraction is left 0.
  std::optional<LocalTime> At(int64_t seconds) const;
  // Keeps the minute that `local`, the local time at `seconds`, lies in.
  void Keep(int64_t seconds, const LocalTime& local);

 private:
  bool known_ = false;
  int64_t start_ = 0;  // the seconds at the minute's start
  LocalTime minute_;   // the local time then
};

}  // namespace drill
