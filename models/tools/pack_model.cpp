// vnk-pack-model NAME PLAIN BLOB: compresses a plain model file with raw
// DEFLATE and enciphers it with the key and NAME's nonce, as the program's
// model store expects.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "../src/nonces.hpp"
#include "vnk_models/codec.hpp"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: vnk-pack-model NAME PLAIN BLOB\n";
    return 2;
  }
  const vnk_models::Nonce* nonce = vnk_models::detail::nonce_for(argv[1]);
  if (nonce == nullptr) {
    std::cerr << "vnk-pack-model: unknown model " << argv[1] << "\n";
    return 2;
  }
  std::ifstream in(argv[2], std::ios::binary);
  if (!in) {
    std::cerr << "vnk-pack-model: cannot read " << argv[2] << "\n";
    return 1;
  }
  const vnk_models::Bytes plain{std::istreambuf_iterator<char>(in), {}};
  vnk_models::Bytes blob = vnk_models::deflate_raw(plain);
  vnk_models::chacha20_xor(blob, vnk_models::model_key(), *nonce);

  const std::string tmp = std::string(argv[3]) + ".part";
  std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(blob.data()), static_cast<std::streamsize>(blob.size()));
  out.close();
  if (!out || std::rename(tmp.c_str(), argv[3]) != 0) {
    std::cerr << "vnk-pack-model: cannot write " << argv[3] << "\n";
    return 1;
  }
  return 0;
}
