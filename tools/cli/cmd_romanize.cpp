// spell PRONUNCIATION...: the Latin spelling of pronunciations.
#include <iostream>
#include <string>

#include "command.hpp"
#include "romanize/spelling.hpp"

namespace {

namespace romanize = vnk_lib::romanize;

std::string spell_one(std::string_view pronunciation) {
  return romanize::spelling::spell(romanize::split_phones(pronunciation));
}

int spell(cli::Args args) {
  if (args.empty()) {
    cli::each_input_line([](const std::string& line) { std::cout << spell_one(line) << "\n"; });
  }
  for (std::string_view a : args) std::cout << spell_one(a) << "\n";
  return 0;
}

const cli::Register kSpell{
    {"spell", "[PRONUNCIATION...]   Latin spelling of each pronunciation (standard input when none)",
     spell}};

}  // namespace
