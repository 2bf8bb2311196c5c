// The clock's minute kept between readings: every reading equals what the
// zone rules give, also across a change of the zone's offset, a clock set
// back or forward, and a leap second.
#include "platform/LocalMinute.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace drill {
namespace {

// A zone one hour ahead of UTC that moves to two hours at `change`, a whole
// minute: what the C library's rules would answer, without a real zone.
constexpr int64_t kChange = 1774746000;  // 29 March 2026, 01:00 UTC
LocalTime Zone(int64_t seconds) {
  const int64_t local = seconds + (seconds < kChange ? 3600 : 7200);
  const int64_t ofDay = local % 86400;
  LocalTime time;
  time.hour = static_cast<int>(ofDay / 3600);
  time.minute = static_cast<int>(ofDay / 60 % 60);
  time.second = static_cast<int>(ofDay % 60);
  time.day = static_cast<int>(local / 86400 % 28) + 1;
  return time;
}

// What the window device does: the kept minute, or the rules and keep it.
LocalTime Read(LocalMinute& minute, int64_t seconds) {
  if (const auto known = minute.At(seconds)) return *known;
  const LocalTime time = Zone(seconds);
  minute.Keep(seconds, time);
  return time;
}

TEST(LocalMinuteTest, EveryReadingIsWhatTheZoneSays) {
  std::vector<int64_t> readings;
  for (int64_t s = kChange - 150; s < kChange + 150; ++s) readings.push_back(s);
  for (int64_t step : {-30, 59, 60, 61, -1, 1, -61, 3600, -3600, 0, 17})
    readings.push_back(readings.back() + step);
  LocalMinute minute;
  for (int64_t s : readings) {
    const LocalTime got = Read(minute, s), want = Zone(s);
    ASSERT_EQ(got.hour, want.hour) << s;
    ASSERT_EQ(got.minute, want.minute) << s;
    ASSERT_EQ(got.second, want.second) << s;
    ASSERT_EQ(got.day, want.day) << s;
  }
}

TEST(LocalMinuteTest, ALeapSecondIsNotKept) {
  LocalMinute minute;
  LocalTime leap = Zone(kChange - 1);
  leap.second = 60;
  minute.Keep(kChange, leap);
  EXPECT_FALSE(minute.At(kChange).has_value());
  minute.Keep(kChange + 5, Zone(kChange + 5));
  EXPECT_FALSE(minute.At(kChange - 1).has_value());  // before the minute
  EXPECT_EQ(minute.At(kChange + 59)->second, 59);
  EXPECT_FALSE(minute.At(kChange + 60).has_value());  // the next one
}

}  // namespace
}  // namespace drill
