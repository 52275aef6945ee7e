// The stations' times along the line: a stop with no time, times that go
// backwards from one station to the next, a departure before the starting
// clock.
#include <cstdint>
#include <string>

#include "compiler/checks/entry_view.h"
#include "compiler/keyword_fields.h"
#include "compiler/warnings.h"

namespace compiler::checks {
namespace {

// A step back of more than half a day is a run past midnight, not a slip.
constexpr int64_t kHalfDay = int64_t{12} * 3600;

std::string two_digits(int64_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// "10:07:00".
std::string clock_text(int64_t seconds) {
  return std::to_string(seconds / 3600) + ":" + two_digits(seconds / 60 % 60) + ":" +
         two_digits(seconds % 60);
}

// Whether `later` comes before `earlier` on the same day.
bool runs_back(int64_t earlier, int64_t later) {
  return later < earlier && earlier - later < kHalfDay;
}

class Timetable : Family {
 public:
  using Family::Family;
  void run() {
    constexpr int kStop = field_number(kStationFields, "f4");
    const std::optional<Clock> clock = starting_clock();
    const SourceEntry* previous = nullptr;  // the last station with a time
    int64_t previous_time = 0;
    for (int i : of_kind(EntryKind::kStation)) {
      const SourceEntry& e = entry(i);
      const int64_t time = time_of(e);
      if (time == 0) {
        if (number(e, kStop) != 0)
          add(warning(field(e, kHours),
                      describe(e) + " is a stop (f4 = " + std::to_string(number(e, kStop)) +
                          ") with no time, 0:00:00; give its scheduled time in hh, mm, ss, or "
                          "write 0 in f4 for a station the train passes without stopping"));
        continue;
      }
      if (!previous && clock && runs_back(clock->seconds, time)) {
        Diagnostic d = warning(field(e, kHours),
                               "the train leaves " + describe(e) + " at " + clock_text(time) +
                                   ", before the starting clock, " + clock_text(clock->seconds) +
                                   ", so the scenario starts after its departure; set the "
                                   "clock to " +
                                   clock_text(time) + " or earlier");
        d.notes.push_back({clock->at, "the starting clock is set here"});
        add(std::move(d));
      } else if (previous && runs_back(previous_time, time)) {
        Diagnostic d = warning(
            field(e, kHours),
            "the time of " + describe(e) + ", " + clock_text(time) + ", comes before " +
                clock_text(previous_time) + " at " + describe(*previous) +
                ": times grow along the line; give it a time after " + clock_text(previous_time));
        d.notes.push_back(
            {field(*previous, kHours), describe(*previous) + " has " + clock_text(previous_time)});
        add(std::move(d));
      }
      previous = &e;
      previous_time = time;
    }
  }

 private:
  static constexpr int kHours = field_number(kStationFields, "hh");

  struct Clock {
    int64_t seconds;
    Location at;
  };

  // The clock the scenario starts at: the last 'orologio' read, as the
  // pass keeps it.
  std::optional<Clock> starting_clock() const {
    const std::vector<int> clocks = of_kind(EntryKind::kClock);
    if (clocks.empty()) return std::nullopt;
    const SourceEntry& e = entry(clocks.back());
    const int64_t seconds = (number(e, 1) * 60 + number(e, 2)) * 60 + number(e, 3);
    if (seconds <= 0) return std::nullopt;
    return Clock{seconds, e.keyword_at};
  }

  static int64_t time_of(const SourceEntry& e) {
    return (number(e, kHours) * 60 + number(e, kHours + 1)) * 60 + number(e, kHours + 2);
  }
};

}  // namespace

void timetable(const EntryView& view, std::vector<Diagnostic>& out) { Timetable(view, out).run(); }

}  // namespace compiler::checks
