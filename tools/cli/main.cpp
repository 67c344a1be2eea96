// vornaki-cli COMMAND [ARGS...]: reach one subsystem directly.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <stdexcept>

#include "command.hpp"

namespace cli {
namespace {

// A function-local static is built on first call, so Register objects in other source files can
// use the map whatever order their initializers run in. The keys are views, so the name text must
// outlive the map.
std::map<std::string_view, Command>& registry() {
  static std::map<std::string_view, Command> commands;
  return commands;
}

int help() {
  std::cerr << "usage: vornaki-cli COMMAND [ARGS...]\n\ncommands:\n";
  for (const auto& [name, command] : registry()) {
    std::cerr << "  " << name << " " << command.usage << "\n";
  }
  return 2;
}

}  // namespace

// emplace keeps an existing entry, so with a duplicate name the first registration wins.
Register::Register(Command command) { registry().emplace(command.name, command); }

int fail(std::string_view text) {
  std::cerr << text << "\n";
  return 1;
}

// at() throws for an unregistered name, so callers pass their own command's name.
int usage(std::string_view name) {
  std::cerr << "usage: vornaki-cli " << name << " " << registry().at(name).usage << "\n";
  return 2;
}

std::string read_file(std::string_view path) {
  if (path == "-") return {std::istreambuf_iterator<char>(std::cin), {}};
  std::ifstream in{std::string(path), std::ios::binary};
  if (!in) throw std::runtime_error("cannot read " + std::string(path));
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace cli

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  if (argc < 2 || std::string_view(argv[1]) == "--help") return cli::help();
  const auto it = cli::registry().find(argv[1]);
  if (it == cli::registry().end()) {
    std::cerr << "vornaki-cli: unknown command " << argv[1] << "\n";
    return cli::help();
  }
  // The views point into argv, which lasts for the whole run.
  const std::vector<std::string_view> args(argv + 2, argv + argc);
  // Exceptions from a command, such as read_file's, end as a message and status 1.
  try {
    return it->second.run(args);
  } catch (const std::exception& e) {
    return cli::fail(e.what());
  }
}
