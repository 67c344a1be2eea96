#pragma once
// The command dispatcher: the eleven application commands the page may call.
// It runs on the main thread for every request. cancel_separate and
// opened_files are answered at once; each of the other nine becomes one task
// on the executor that checks its arguments, runs its job on the blocking
// pool and replies with the job's value or its error text.
#include <array>
#include <string_view>

#include "vnk_lib/engine.hpp"
#include "vnk_lib/executor.hpp"
#include "vnk_lib/ipc.hpp"

namespace vnk_lib {

// In registration order.
inline constexpr std::array<std::string_view, 11> kCommands = {
    "align",        "romanize",  "separate",     "cancel_separate", "system_fonts", "font_faces",
    "font_data",    "read_project", "write_project", "opened_files", "save_download"};

class Dispatcher {
 public:
  Dispatcher(Engine& engine, Host& host, Executor& executor)
      : engine_(engine), host_(host), executor_(executor) {}

  // False when the name is none of the eleven (the shell then rejects it with
  // not_found_text); otherwise respond is called exactly once, now or later.
  bool dispatch(Request request, Responder respond);

 private:
  Engine& engine_;
  Host& host_;
  Executor& executor_;
};

// "Command {name} not found".
std::string not_found_text(std::string_view name);

// Runs job(engine) on the blocking pool and hands done the value, the error
// chain joined by ": ", or the description of a job that stopped abnormally.
template <class T>
using Outcome = vnk::Expected<T, std::string>;

}  // namespace vnk_lib
