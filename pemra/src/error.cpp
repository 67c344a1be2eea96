/*
 * Turns an error into one line of text by its kind, placing the detail after or inside a fixed
 * phrase.
 */
#include "pemra/decode.hpp"

namespace pemra {

std::string Error::text() const {
  switch (kind) {
    case Kind::ErrorIo:
      return "io error: " + detail;
    case Kind::ErrorFst:
      return "failed to read FST: " + detail;
    case Kind::ErrorMissingSymbols:
      return "FST is missing " + detail + " symbol table";
  }
  return {};
}

}  // namespace pemra
