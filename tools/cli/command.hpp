#pragma once
// The subcommand registry of vornaki-cli. A subcommand is a name, a usage line
// and a function over its arguments; each area registers its own with a
// static cli::Register in its cmd_<area>.cpp.
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace cli {

using Args = std::span<const std::string_view>;

struct Command {
  std::string_view name;
  std::string_view usage;  // arguments, as shown by --help
  int (*run)(Args args);
};

struct Register {
  explicit Register(Command command);
};

// Prints the exact error text to standard error; returns the exit status 1.
int fail(std::string_view text);
// Prints the usage of a command to standard error; returns the exit status 2.
int usage(std::string_view name);

// Reads a whole file ("-" for standard input) as bytes.
std::string read_file(std::string_view path);

// Calls fn for each line of standard input (without its line feed).
template <class Fn>
void each_input_line(Fn&& fn);

}  // namespace cli

#include <iostream>

template <class Fn>
void cli::each_input_line(Fn&& fn) {
  std::string line;
  while (std::getline(std::cin, line)) fn(line);
}
