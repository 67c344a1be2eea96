// open-model NAME: the plain size and SHA-256 of an embedded model.
#include <sodium.h>

#include <cstdio>
#include <iostream>

#include "command.hpp"
#include "vnk_models/models.hpp"

namespace {

// Walks the embedded models until one name equals the argument, then prints a single line of size,
// tab and lowercase hex digest. The size and hash are taken from the bytes that open() returns,
// not from the stored form.
int open_model(cli::Args args) {
  if (args.size() != 1) return cli::usage("open-model");
  for (const vnk_models::EmbeddedModel* model : vnk_models::all()) {
    if (args[0] != model->name) continue;
    const vnk_models::Bytes plain = vnk_models::open(*model);
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, plain.data(), plain.size());
    std::cout << plain.size() << "\t";
    for (unsigned char byte : digest) {
      // Two digits plus the terminating NUL; %02x keeps the leading zero, so byte 10 prints as 0a
      // and the digest keeps a fixed width.
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", byte);
      std::cout << hex;
    }
    std::cout << "\n";
    return 0;
  }
  return cli::fail("unknown model " + std::string(args[0]) +
                   " (acoustic, separator, g2p, crf or lexicon)");
}

const cli::Register kOpenModel{
    {"open-model", "NAME   plain size and SHA-256 of an embedded model", open_model}};

}  // namespace
