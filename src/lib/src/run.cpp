#include "vnk_lib/run.hpp"

#include <glib.h>
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>

#include "vnk_config/assets.hpp"
#include "vnk_lib/commands.hpp"
#include "vnk_lib/engines_module.hpp"
#include "vnk_lib/documents.hpp"
#include "vnk_shell/shell.hpp"

namespace vnk_lib {

namespace {

struct CommandLine {
  std::string program;
  std::vector<std::string> documents;  // every other argument that names a local file, as an absolute path
  std::optional<vnk_shell::TestRun> test;
};

// The test options are read only here, from the process's own command line.
CommandLine parse(int argc, char** argv) {
  CommandLine c;
  c.program = argc > 0 ? argv[0] : "vornaki";
  const std::string script = "--vnk-test-script=";
  const std::string shot = "--vnk-test-screenshot=";
  const std::string files = "--vnk-test-files=";
  const std::string timeout = "--vnk-test-timeout=";
  char* cwd = g_get_current_dir();
  const std::string here = cwd;
  g_free(cwd);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind(script, 0) == 0) {
      if (!c.test) c.test.emplace();
      c.test->script_path = a.substr(script.size());
    } else if (a.rfind(shot, 0) == 0) {
      if (!c.test) c.test.emplace();
      c.test->screenshot_path = a.substr(shot.size());
    } else if (a.rfind(files, 0) == 0) {
      if (!c.test) c.test.emplace();
      c.test->files_dir = a.substr(files.size());
    } else if (a.rfind(timeout, 0) == 0) {
      if (!c.test) c.test.emplace();
      const unsigned long seconds = std::strtoul(a.c_str() + timeout.size(), nullptr, 10);
      if (seconds > 0 && seconds <= 86400) c.test->timeout_seconds = static_cast<unsigned>(seconds);
    } else {
      if (auto path = document_path(a, here)) c.documents.push_back(std::move(*path));
    }
  }
  if (c.test && c.test->script_path.empty()) c.test.reset();
  return c;
}

// Creates the context on a thread with an 8 MiB stack and waits for it.
vnk_shell::Context create_context() {
  struct Job {
    std::optional<vnk_shell::Context> context;
  } job;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8u << 20);
  pthread_t thread;
  const int err = pthread_create(&thread, &attr, [](void* p) -> void* {
    pthread_setname_np(pthread_self(), "vnk-context");
    try {
      static_cast<Job*>(p)->context = vnk_config::inner(vnk_config::asset_table());
    } catch (...) {
      std::cerr << "the application context failed during its creation" << std::endl;
      std::_Exit(101);
    }
    return nullptr;
  }, &job);
  pthread_attr_destroy(&attr);
  if (err != 0) {
    std::cerr << "unable to create thread with 8MiB stack: " << std::strerror(err) << std::endl;
    std::_Exit(101);
  }
  pthread_join(thread, nullptr);
  return std::move(*job.context);
}

}  // namespace

int run(int argc, char** argv) {
  vnk_shell::startup_mark("run");
  const CommandLine cli = parse(argc, argv);
  vnk_shell::Builder builder;
  builder.dialog_service();
  builder.opener_service(true);
  // Never destroyed: jobs may still hold it while the process ends. A static
  // keeps it reachable, so leak checkers do not count it.
  static Engine* const kept = new Engine(module_backends(engines_module_path()));
  Engine& engine = *kept;
  builder.setup([&engine, documents = cli.documents](vnk_shell::App& app) { queue_open(engine, app, documents); });
  builder.invoke_handler([&engine](vnk_shell::App& app, Request request, Responder respond) {
    return Dispatcher(engine, app, Executor::shared()).dispatch(std::move(request), std::move(respond));
  });
  builder.on_open_urls([&engine](vnk_shell::App& app, const std::vector<std::string>& urls) {
    std::vector<std::string> paths;
    for (const auto& url : urls) {
      if (auto path = url_to_path(url)) paths.push_back(std::move(*path));
    }
    queue_open(engine, app, paths);
  });
  builder.test_run(cli.test);
  vnk_shell::Context context = create_context();
  vnk_shell::startup_mark("context created");
  auto shell = builder.build(std::move(context));
  if (!shell) {
    std::cerr << "error while building the application: " << shell.error() << std::endl;
    return 101;
  }
  vnk_shell::startup_mark("application built");
  const int status = (*shell)->run(cli.program, cli.documents);
  // Jobs still running (a separation, an export's write) hold the shell and
  // the engine; tearing either down under them would crash on the way out.
  // The process ends here instead, with its output flushed, as if killed
  // after everything it said was said.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(status);
}

}  // namespace vnk_lib
