/*
 * Runs the real diary against in-memory fakes, then reads those same fakes to judge whether the
 * run left any trace.
 */
#include "support/silent_day.h"

#include "diary/diary.h"
#include "support/fake_platform.h"
#include "support/fake_speaker.h"
#include "support/memory_host_files.h"

namespace korvalto::testing {

bool day_ends_silently(const std::string& configuration, const std::string& history,
                       const platform::Date& date, const std::optional<std::string>& month_log) {
  // The fakes are local, so each call starts afresh, and they are declared before the platform
  // built from them.
  RecordingDisplay display;
  display.start = {80, 25, 12, 1};
  ScriptedKeys keys;
  MemoryHostFiles files;
  files.put("KORVALTO.CFG", configuration);
  files.put("KORVALTO.DAT", history);
  if (month_log) files.put("KORVAYR.DAT", *month_log);
  FixedClock clock;
  clock.date = date;
  FakeProcess process;
  FakePrinter printer;
  FakeSpeaker speaker;
  platform::Platform platform{display, keys, files, clock, process, printer, speaker};
  const int exit_code = diary::Diary(platform).run();
  // The byte comparisons cover just the three known names; the count, 3 with a month log and 2
  // without, also catches a file created under another name.
  return exit_code == 0 && display.opens == 0 && process.standard_output.empty() &&
         process.standard_error.empty() && files.names().size() == (month_log ? 3u : 2u) &&
         files.bytes("KORVALTO.CFG") == configuration && files.bytes("KORVALTO.DAT") == history &&
         files.bytes("KORVAYR.DAT") == month_log && files.pending_writers() == 0;
}

}  // namespace korvalto::testing
