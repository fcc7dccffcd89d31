/* A preload (LD_PRELOAD) that stops a program at its very end, for a test to read the
 * memory it leaves: once main has returned and the program's own static objects have ended
 * (their destructors are run by exit before any library's), it raises SIGSTOP; continued
 * (SIGCONT), the process ends as it would have. */
#include <signal.h>

__attribute__((destructor)) static void stop_at_exit(void) { raise(SIGSTOP); }
