// Whether Ctrl+Z can stop the program: only when a shell outside its process group, in its
// session, can continue it.
#include "tui/driver/job_control.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

enum class TPlace { OwnGroup, OwnSession, WrapperInOwnGroup, WrapperInOwnSession };

// CanStopJob in a process placed as asked, below this one; -1 when the test could not run.
int CanStopIn(TPlace Place) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (Place == TPlace::OwnSession || Place == TPlace::WrapperInOwnSession) {
      if (setsid() < 0) _exit(3);
    } else if (setpgid(0, 0) != 0) {
      _exit(3);
    }
    if (Place == TPlace::WrapperInOwnGroup || Place == TPlace::WrapperInOwnSession) {
      // A script that runs the program: a process of the same group between it and the shell.
      pid_t inner = fork();
      if (inner < 0) _exit(3);
      if (inner == 0) _exit(CanStopJob() ? 1 : 0);
      int status = 0;
      waitpid(inner, &status, 0);
      _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 3);
    }
    _exit(CanStopJob() ? 1 : 0);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) > 1) return -1;
  return WEXITSTATUS(status);
}

TEST(JobControl, AStopTakesOnlyWithAShellInTheSessionOutsideTheGroup) {
  struct TCase {
    const char* Name;
    TPlace Place;
    int CanStop;
  } cases[] = {
    {"a job of its own, the shell its parent", TPlace::OwnGroup, 1},
    {"leading its own session (no shell to come back to)", TPlace::OwnSession, 0},
    {"run by a wrapper in its job", TPlace::WrapperInOwnGroup, 1},
    {"run by a wrapper that leads the session", TPlace::WrapperInOwnSession, 0},
  };
  for (const TCase& c : cases) EXPECT_EQ(CanStopIn(c.Place), c.CanStop) << c.Name;
}

}  // namespace
