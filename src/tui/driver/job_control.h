// Whether a stop of this program's process group would take: the kernel discards the stop
// signals of an orphaned group (no member with a parent in another group of the same
// session, the shell that would continue it), and then a stop only flickers the screen.
#pragma once

// True when the nearest ancestor outside this process group lies in the same session: a
// shell with job control, which takes the terminal back and can continue the group.
bool CanStopJob();
