// The date of the runs leaves nothing behind: libfaketime makes a shared memory object and a
// semaphore in /dev/shm, named after the process id, for each run it dates, and removes them
// only when that same program ends of itself. A run killed, or one of the korvalto command,
// which hands its process over to the day's program, would leave them for good, some thousands
// a run of the suite, and a later run that got the same id would not start.
#include <csignal>
#include <filesystem>

#include "e2e/diary_fixture.h"

namespace korvalto::e2e {
namespace {

// What libfaketime makes for the process `pid`, where it stands.
std::vector<std::filesystem::path> date_objects_of(pid_t pid) {
  std::vector<std::filesystem::path> found;
  for (const char* prefix : {"/dev/shm/faketime_shm_", "/dev/shm/sem.faketime_sem_"}) {
    const std::filesystem::path object = prefix + std::to_string(pid);
    if (std::filesystem::exists(object)) found.push_back(object);
  }
  return found;
}

TEST_F(DiaryRun, ARunLeavesNothingOfItsDateInSharedMemory) {
  if (faketime_library.find("libfaketime") == std::string::npos) {
    GTEST_SKIP() << "the runs are dated without libfaketime: " << faketime_library;
  }
  const struct {
    const char* what;
    int signal;   // sent at the weight's prompt; 0: the weight is typed
    bool waited;  // false: the session ends with the run still at its prompt
  } endings[] = {
      {"a day's weigh-in", 0, true},
      {"SIGKILL at the weight's prompt", SIGKILL, true},
      {"the session ending with the run at its prompt", 0, false},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.what);
    jane_weighed_yesterday();
    pid_t pid = 0;
    {
      PtySession session(diary());
      ASSERT_TRUE(session.wait_for_text("? "));
      pid = session.pid();
      // The run is dated through its shared memory: what the test holds to its end.
      ASSERT_EQ(date_objects_of(pid).size(), 2u);
      if (ending.waited) {
        if (ending.signal != 0) {
          session.send_signal(ending.signal);
        } else {
          session.type("185\r");
        }
        ASSERT_TRUE(session.wait_for_exit());
        EXPECT_EQ(session.exit_signal().value_or(0), ending.signal);
      }
    }
    EXPECT_EQ(date_objects_of(pid), std::vector<std::filesystem::path>{});
  }
}

}  // namespace
}  // namespace korvalto::e2e
