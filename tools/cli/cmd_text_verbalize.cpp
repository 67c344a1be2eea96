// verbalize: the spoken form of each line of standard input, one line each.
#include <iostream>

#include "command.hpp"
#include "zelto/text/verbalize/token.hpp"

namespace {

int verbalize(cli::Args args) {
  if (!args.empty()) return cli::usage("verbalize");
  cli::each_input_line([](const std::string& line) { std::cout << zelto::text::verbalize::token(line) << "\n"; });
  return 0;
}

const cli::Register kVerbalize{
    {"verbalize", "< TEXT   the spoken form (Khmer words for numbers, money, dates...) of each line", verbalize}};

}  // namespace
