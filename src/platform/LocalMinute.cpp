#include "platform/LocalMinute.h"

namespace drill {

std::optional<LocalTime> LocalMinute::At(int64_t seconds) const {
  if (!known_ || seconds < start_ || seconds - start_ >= 60) return std::nullopt;
  LocalTime time = minute_;
  time.second = static_cast<int>(seconds - start_);
  return time;
}

void LocalMinute::Keep(int64_t seconds, const LocalTime& local) {
  // A leap second belongs to no ordinary minute.
  if (local.second < 0 || local.second > 59) return;
  known_ = true;
  start_ = seconds - local.second;
  minute_ = local;
  minute_.second = 0;
  minute_.fraction = 0.0;
}

}  // namespace drill
