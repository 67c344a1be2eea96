#pragma once
// The application's entry: assembles the shell (dialog and opener services,
// the shared Engine, the setup hook that queues the command line's ".vnk"
// documents, the command dispatcher), creates the application context on its
// own thread with an 8 MiB stack, builds the application and runs the event
// loop until the user quits. Every start-up failure exits with status 101.
#include <string>
#include <vector>

namespace vnk_lib {

// argv as given to main. Once the application has run, the process ends
// there with its exit status (jobs still running are not waited for);
// returns the status only when the application could not be built.
int run(int argc, char** argv);

}  // namespace vnk_lib
