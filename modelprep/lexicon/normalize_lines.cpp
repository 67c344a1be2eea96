// Writes each line of standard input in the program's normalized Khmer form
// (the form the aligner looks words up in), one line out per line in.
#include <iostream>
#include <string>

#include "zelto/text/normalize.hpp"

int main() {
  std::ios::sync_with_stdio(false);
  std::string line;
  while (std::getline(std::cin, line)) std::cout << zelto::text::normalize(line) << '\n';
  return 0;
}
