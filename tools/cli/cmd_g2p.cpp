// g2p [--model FILE] [--nbest N] [WORD...]: the transducer's best pronunciations.
// phones [--lexicon FILE] [--g2p FILE] [WORD...]: the front end's phone string.
// Words come from the arguments, else one per line of standard input; the
// embedded models serve unless files are named.
#include <charconv>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "command.hpp"
#include "model_files.hpp"
#include "zelto/text/g2p.hpp"

namespace {

using zelto::text::g2p::G2p;
using zelto::text::g2p::SharedModel;

// Shared by both commands; a file name left unset is passed on as such to the function that opens
// the model or lexicon.
struct Options {
  std::optional<std::string> model;    // transducer file
  std::optional<std::string> lexicon;  // lexicon file
  std::size_t nbest = 1;
  std::vector<std::string> words;
};

// Parses the flags the command accepts; nothing on a bad argument.
std::optional<Options> parse(cli::Args args, bool transducer_only) {
  Options o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view a = args[i];
    const bool has_value = i + 1 < args.size();
    // Both spellings work for both commands. A flag that comes last has no value, fails this test
    // and ends in the branch that refuses unknown flags.
    if ((a == "--model" || a == "--g2p") && has_value) {
      o.model = std::string(args[++i]);
    } else if (a == "--lexicon" && has_value && !transducer_only) {
      o.lexicon = std::string(args[++i]);
    } else if (a == "--nbest" && has_value && transducer_only) {
      const std::string_view n = args[++i];
      const auto res = std::from_chars(n.data(), n.data() + n.size(), o.nbest);
      // The whole text must be a number: "3x" stops before the x and "-1" does not parse as
      // unsigned, so both are refused.
      if (res.ec != std::errc() || res.ptr != n.data() + n.size()) return std::nullopt;
    } else if (a.size() > 1 && a.substr(0, 2) == "--") {
      // Only a double dash marks a flag; "-x" is taken as a word.
      return std::nullopt;
    } else {
      o.words.emplace_back(a);
    }
  }
  // Standard input is read only if no word was given, and only after every flag was accepted.
  if (o.words.empty()) cli::each_input_line([&](const std::string& line) { o.words.push_back(line); });
  return o;
}

std::string float_text(float v) {
  char buf[32];
  // Gives the shortest text that reads back as the same float, which fits in 32 characters.
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return {buf, res.ptr};
}

}  // namespace


namespace {

int g2p(cli::Args args) {
  const auto o = parse(args, true);
  if (!o) return cli::usage("g2p");
  const auto model = cli::open_g2p_model(o->model);
  if (!model) return cli::fail(model.error().as_error().chain());
  auto options = zelto::text::g2p::front_end_options();
  options.nbest = o->nbest;
  for (const std::string& word : o->words) {
    const auto paths = (*model)->phoneticize(word, options);
    // Stops at whichever is smaller, the paths found or the number asked for; --nbest 0 prints
    // nothing. Ranks are printed from 1.
    for (std::size_t rank = 0; rank < paths.size() && rank < o->nbest; ++rank) {
      std::cout << word << '\t' << rank + 1 << '\t' << float_text(paths[rank].path_weight) << '\t'
                << zelto::text::g2p::spell(**model, paths[rank].uniques) << '\n';
    }
  }
  return 0;
}

int phones(cli::Args args) {
  const auto o = parse(args, false);
  if (!o) return cli::usage("phones");
  const auto model = cli::open_g2p_model(o->model);
  if (!model) return cli::fail(model.error().as_error().chain());
  const G2p front_end = G2p::with_model(cli::open_lexicon(o->lexicon), *model);
  for (const std::string& word : o->words) {
    const auto phones = front_end.pronounce(word);
    // The first failing word ends the command; lines for the words before it are already written.
    if (!phones) return cli::fail(phones.error().text());
    // A word without a pronunciation still gets an empty line, so output line n belongs to word n.
    std::cout << phones->value_or("") << '\n';
  }
  return 0;
}

const cli::Register kG2p{
    {"g2p", "[--model FILE] [--nbest N] [WORD...]   WORD TAB RANK TAB WEIGHT TAB PHONES, N lines a word",
     g2p}};
const cli::Register kPhones{
    {"phones", "[--lexicon FILE] [--g2p FILE] [WORD...]   the phone string of each word (empty: none)",
     phones}};

}  // namespace
