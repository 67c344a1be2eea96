// Loading a model and decoding words with small transducers.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <thread>

#include "fixture.hpp"
#include "fst_model.hpp"
#include "path_filter.hpp"

namespace {

using pemra::Label;
using pemra::decode::DecodeOptions;
using pemra::decode::Model;
using pemra::testing::Transducer;
using Parts = std::vector<Label>;

// Input: 3 a, 4 b, 5 c, 6 a|b. Output: 3 k, 4 a, 5 ŋ, 6 k|a, 7 k|_ (2 is vetoed).
Transducer loops() {
  // One final state with loops, so any sequence of a, b and c decodes. "ab" costs 1.5 as a pair
  // and 2.0 as two letters, each before the final 0.25.
  Transducer t({"<eps>", "|", "_", "a", "b", "c", "a|b"}, {"<eps>", "|", "_", "k", "a", "ŋ", "k|a", "k|_"});
  t.arc(0, 0, "a", "k", 1.0f)
      .arc(0, 0, "b", "a", 1.0f)
      .arc(0, 0, "a|b", "k|a", 1.5f)
      .arc(0, 0, "a", "_", 3.0f)
      .arc(0, 0, "c", "ŋ", 0.5f)
      .final(0, 0.25f);
  return t;
}

Model model_of(const Transducer& t, std::string_view delim = "") {
  auto m = pemra::decode::from_fst(t.fst(), delim);
  // Throwing makes a broken fixture fail its test here, before value() is called on an error.
  if (!m) throw std::runtime_error(m.error().text());
  return std::move(m).value();
}

DecodeOptions best(std::size_t n, bool accumulate = false) {
  DecodeOptions o;
  o.nbest = n;
  o.accumulate = accumulate;
  return o;
}

// An id without a symbol shows up as "?", so a wrong id appears in the failed comparison.
std::string spell(const Model& m, const Parts& ids) {
  std::string out;
  for (Label id : ids) out += m.output_symbol(id).value_or("?");
  return out;
}

TEST(Phoneticize, DistinctOutputsBestFirstWithTheirArcs) {
  const Model m = model_of(loops());
  const auto paths = m.phoneticize("ab", best(3));
  ASSERT_EQ(paths.size(), 2u);  // a|b:k|a and a:k b:a give the same output
  EXPECT_EQ(spell(m, paths[0].uniques), "ka");
  EXPECT_FLOAT_EQ(paths[0].path_weight, 1.5f + 0.25f);  // the final weight counts
  // The trailing 0 is an epsilon arc that carries the final weight. At 0.25 it is far above the
  // 1/1024 below which the filter skips such arcs.
  EXPECT_EQ(paths[0].ilabels, (Parts{6, 0}));
  EXPECT_EQ(paths[0].olabels, (Parts{6, 0}));
  EXPECT_EQ(paths[0].weights, (std::vector<float>{1.5f, 0.25f}));
  EXPECT_EQ(spell(m, paths[1].uniques), "a");  // a:_ leaves only b's phone
  EXPECT_FLOAT_EQ(paths[1].path_weight, 3.0f + 1.0f + 0.25f);
}

TEST(Phoneticize, AccumulateLogAddsPathsOfTheSameOutput) {
  const Model m = model_of(loops());
  const auto paths = m.phoneticize("ab", best(2, true));
  ASSERT_EQ(paths.size(), 2u);
  // 1.5 + 0.25 for the pair and 1.0 + 1.0 + 0.25 for the two letters. Both are read before the
  // 4.25 path brings the second output and ends the pass.
  EXPECT_FLOAT_EQ(paths[0].path_weight, pemra::log_sum(1.75f, 2.25f));
  EXPECT_FLOAT_EQ(paths[1].path_weight, 4.25f);
}

TEST(Phoneticize, OutputsDifferingOnlyInVetoedIdsOrEpsilonsAreOne) {
  // a:k (1.0), a:k|_ (1.2), a:<eps> then <eps>:| (2.0 + 0.5): all spell "k"
  // except the last, which spells nothing; a:k via an epsilon detour (1.4).
  Transducer t({"<eps>", "|", "_", "a"}, {"<eps>", "|", "_", "k", "k|_"});
  t.arc(0, 1, "a", "k", 1.0f)
      .arc(0, 1, "a", "k|_", 1.2f)
      .arc(0, 2, "a", "k", 1.3f)
      .arc(2, 1, "<eps>", "<eps>", 0.1f)
      .arc(0, 3, "a", "<eps>", 2.0f)
      .arc(3, 1, "<eps>", "|", 0.5f)
      .final(1);
  const Model m = model_of(t);
  const auto plain = m.phoneticize("a", best(5));
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(spell(m, plain[0].uniques), "k");
  // Without accumulation the cheapest path stands alone; those of 1.2 and 1.4 are dropped.
  EXPECT_FLOAT_EQ(plain[0].path_weight, 1.0f);
  // The ids 0 and 1 on this path are vetoed, which leaves an empty sequence. It is a key like any
  // other and counts as an output.
  EXPECT_TRUE(plain[1].uniques.empty());
  EXPECT_FLOAT_EQ(plain[1].path_weight, 2.5f);

  const auto summed = m.phoneticize("a", best(5, true));
  ASSERT_EQ(summed.size(), 2u);
  // Nested in the order the paths are read: 1.0, then 1.2, then 1.3 + 0.1.
  EXPECT_FLOAT_EQ(summed[0].path_weight, pemra::log_sum(pemra::log_sum(1.0f, 1.2f), 1.4f));
  EXPECT_EQ(summed[0].weights, (std::vector<float>{1.0f}));  // the best path's arcs
}

TEST(Phoneticize, NothingToDecodeGivesAnEmptyList) {
  // "b" is an input symbol but on no arc, so it gets a label without a notice and the word fails
  // only in the search.
  Transducer only_a({"<eps>", "|", "_", "a", "b"}, {"<eps>", "|", "_", "k"});
  only_a.arc(0, 1, "a", "k", 1.0f).final(1);
  const Model m = model_of(only_a);
  struct Case {
    const char* what;
    const char* word;
    std::size_t nbest;
  };
  const Case cases[] = {
      {"empty word", "", 1},
      {"nbest 0", "a", 0},
      {"no path for b", "b", 1},
      {"no path for aa", "aa", 3},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(m.phoneticize(c.word, best(c.nbest)).empty()) << c.what;
    // Notices are for characters outside the input table, and these words hold none, so an empty
    // result must be silent.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.what;
  }
  // Shows that the model does decode, so the empty lists above come from the words and nbest.
  EXPECT_EQ(m.phoneticize("a", best(1)).size(), 1u);
}

TEST(Phoneticize, UnknownCharactersAreDroppedWithANoticeEach) {
  const Model m = model_of(loops());
  ::testing::internal::CaptureStderr();
  const auto xx = m.phoneticize("xx", best(1));
  const auto mixed = m.phoneticize("axb", best(1));
  const std::string notice = "Symbol: 'x' not found in input symbols table.\nMapping to null...\n";
  // Two notices for "xx" and one for "axb": a repeated unknown character is reported each time.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), notice + notice + notice);
  // With both characters dropped no label is left, which ends like the empty word.
  EXPECT_TRUE(xx.empty());
  ASSERT_EQ(mixed.size(), 1u);
  EXPECT_EQ(spell(m, mixed[0].uniques), "ka");  // decoded as "ab"
}

TEST(Phoneticize, SearchesDeeperUntilEnoughDistinctOutputs) {
  // Twenty cheap paths spell "k" before the only path that spells "a": the
  // first pass (k = 16 for n = 2) sees only "k".
  Transducer t({"<eps>", "|", "_", "a"}, {"<eps>", "|", "_", "k", "a"});
  // Weights run from 0.00 to 0.19, all well below the 5.0 of the other output.
  for (int i = 0; i < 20; ++i) t.arc(0, 1, "a", "k", 0.01f * static_cast<float>(i));
  t.arc(0, 1, "a", "a", 5.0f).final(1);
  const Model m = model_of(t);
  // The first pass returns 16 paths with one output, so k doubles to 32, which covers all 21
  // paths.
  const auto two = m.phoneticize("a", best(2));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(spell(m, two[1].uniques), "a");
  EXPECT_FLOAT_EQ(two[1].path_weight, 5.0f);
  // Fewer outputs exist than asked for: the search goes to its cap and
  // returns what it found.
  EXPECT_EQ(m.phoneticize("a", best(8)).size(), 2u);
}

TEST(Phoneticize, DelimiterSplitsTheWordIntoTokens) {
  // "ab" is a single symbol, and neither "a" nor "b" is in the table, so splitting by character
  // would find no label for them.
  Transducer t({"<eps>", "|", "_", "ab", "c"}, {"<eps>", "|", "_", "k", "a"});
  t.arc(0, 0, "ab", "k", 1.0f).arc(0, 0, "c", "a", 1.0f).final(0);
  const Model m = model_of(t, " ");
  const auto paths = m.phoneticize("ab c ab", best(1));
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(spell(m, paths[0].uniques), "kak");
}

TEST(ModelLoading, SortsArcsByInputLabelKeepingTies) {
  Transducer t({"<eps>", "|", "_", "a", "b"}, {"<eps>", "|", "_", "x", "y", "z"});
  // The arcs are added out of order, and the two for "a" have output ids 5 and 4. A sort that also
  // compared output labels would swap them; a stable one by input keeps 5 first and moves "b" to
  // the end.
  t.arc(0, 1, "b", "x", 1.0f).arc(0, 1, "a", "z", 2.0f).arc(0, 1, "a", "y", 3.0f).final(1);
  const Model m = model_of(t);
  const auto& f = m.impl().fst;
  std::vector<std::pair<int, int>> arcs;
  for (fst::ArcIterator<fst::StdVectorFst> it(f, 0); !it.Done(); it.Next()) {
    arcs.emplace_back(it.Value().ilabel, it.Value().olabel);
  }
  EXPECT_EQ(arcs, (std::vector<std::pair<int, int>>{{3, 5}, {3, 4}, {4, 3}}));
  // Passing false reads only the recorded properties and computes nothing, so the flag must have
  // been set when the model was built.
  EXPECT_TRUE(f.Properties(fst::kILabelSorted, false));
  EXPECT_EQ(m.impl().veto_set, (std::set<Label>{0, 1, 2}));
  EXPECT_EQ(m.output_symbol(5), "z");
  // An id past the table or below zero gives no value instead of an empty text.
  EXPECT_EQ(m.output_symbol(9), std::nullopt);
  EXPECT_EQ(m.output_symbol(-1), std::nullopt);
}

TEST(ModelLoading, FromBytesDecodesLikeTheTransducer) {
  const std::string bytes = loops().bytes();
  auto m = Model::from_bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "");
  ASSERT_TRUE(m) << m.error().text();
  const auto paths = m->phoneticize("cab", best(1));
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(spell(*m, paths[0].uniques), "ŋka");
  // "c" costs 0.5, the pair "a|b" costs 1.5 and beats the two single arcs at 2.0, and the final
  // weight adds 0.25.
  EXPECT_FLOAT_EQ(paths[0].path_weight, 0.5f + 1.5f + 0.25f);
}

TEST(ModelLoading, MissingSymbolTablesAreNamedInputFirst) {
  Transducer t({"<eps>", "|", "_", "a"}, {"<eps>", "|", "_", "k"});
  t.arc(0, 1, "a", "k", 1.0f).final(1);
  struct Case {
    bool input, output;
    const char* text;
  };
  const Case cases[] = {{false, false, "FST is missing input symbol table"},
                        {false, true, "FST is missing input symbol table"},
                        {true, false, "FST is missing output symbol table"}};
  for (const Case& c : cases) {
    // Each case strips tables from its own copy, so t stays complete for the next one.
    fst::StdVectorFst f = t.fst();
    if (!c.input) f.SetInputSymbols(nullptr);
    if (!c.output) f.SetOutputSymbols(nullptr);
    // from_fst takes its transducer by value, so f is still whole when it is written out below.
    const auto direct = pemra::decode::from_fst(f, "");
    ASSERT_FALSE(direct);
    EXPECT_EQ(direct.error().text(), c.text);
    EXPECT_EQ(direct.error().kind, pemra::Error::Kind::ErrorMissingSymbols);
    std::ostringstream out;
    f.Write(out, fst::FstWriteOptions("test"));
    const std::string bytes = out.str();
    // Symbol tables are optional in the binary format, so the bytes pass the layout walk and the
    // read, and the refusal must again come from from_fst.
    const auto read = Model::from_bytes(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), "");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().text(), c.text);
  }
}

TEST(ModelLoading, DamagedBytesGiveTheReadersMessageAndNothingOnStderr) {
  const std::string good = loops().bytes();
  Transducer dangling({"<eps>", "|", "_", "a"}, {"<eps>", "|", "_", "k"});
  // The file parses in full; it is the check of arc targets after the read that refuses it.
  dangling.final(0).fst().AddArc(0, fst::StdArc(3, 3, 1.0f, 7));  // state 7 does not exist
  std::string bad_magic = good;
  bad_magic[0] = static_cast<char>(bad_magic[0] ^ 0x55);
  struct Case {
    const char* what;
    std::string bytes;
  };
  // The cases end at different stages. Empty input, text and the wrong magic number pass the
  // layout walk unjudged and fail in the library's header read, the two cut files are refused by
  // the layout walk, and the missing state is found after the read.
  const Case cases[] = {
      {"empty", ""},
      {"text", "0 1 a k\n1\n"},
      {"bad magic", bad_magic},
      {"cut short", good.substr(0, good.size() - 7)},
      {"cut in the header", good.substr(0, 40)},
      {"arc to a missing state", dangling.bytes()},
  };
  for (const Case& c : cases) {
    ::testing::internal::CaptureStderr();
    const auto m = Model::from_bytes(reinterpret_cast<const std::uint8_t*>(c.bytes.data()), c.bytes.size(), "");
    // GoogleTest allows one stderr capture at a time, so it is closed before the ASSERT below can
    // leave the test.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << c.what;
    ASSERT_FALSE(m) << c.what;
    EXPECT_EQ(m.error().kind, pemra::Error::Kind::ErrorFst) << c.what;
    const std::string prefix = "failed to read FST: ";
    EXPECT_EQ(m.error().text().substr(0, prefix.size()), prefix) << c.what;
    // A reason must follow the prefix even when the library reports nothing; from_bytes then says
    // "not a transducer".
    EXPECT_GT(m.error().text().size(), prefix.size()) << c.what;
  }
}

TEST(ModelLoading, UnreadableFileIsAnIoError) {
  const auto m = Model::from_file("no/such/model.fst", "");
  ASSERT_FALSE(m);
  // Both the words and the number are taken from errno after the failed open; 2 is ENOENT.
  EXPECT_EQ(m.error().text(), "io error: No such file or directory (os error 2)");
}

// Eight threads share one const model and must get exactly what a single thread got, while another
// thread keeps loading damaged bytes.
TEST(Phoneticize, OneModelDecodesFromEightThreadsAtOnce) {
  const Model m = model_of(loops());
  // "axb" writes a notice on every call; meanwhile another thread keeps
  // failing to load damaged bytes, which catches the library's messages.
  const std::vector<std::string> words = {"ab", "cab", "abc", "ba", "cc", "aab", "bcab", "axb"};
  std::vector<std::vector<pemra::decode::PathData>> expected;
  ::testing::internal::CaptureStderr();
  // Computed before any thread starts. The "axb" in this round writes one notice, which the total
  // below includes.
  for (const auto& w : words) expected.push_back(m.phoneticize(w, best(3, true)));
  // Each thread writes only its own element and the vector is not resized, so no lock is needed.
  std::vector<int> mismatches(8, 0);
  std::atomic<bool> decoding{true};
  std::thread loader([&] {
    const std::string damaged = loops().bytes().substr(0, 60);
    while (decoding) {
      EXPECT_FALSE(Model::from_bytes(reinterpret_cast<const std::uint8_t*>(damaged.data()), damaged.size(), ""));
    }
  });
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    // t is captured by value because the loop goes on changing it while the thread runs.
    threads.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        for (std::size_t i = 0; i < words.size(); ++i) {
          const auto got = m.phoneticize(words[i], best(3, true));
          bool same = got.size() == expected[i].size();
          for (std::size_t p = 0; same && p < got.size(); ++p) {
            // Weights are compared exactly: the same search adds the same floats in the same
            // order, so a difference would point to shared state.
            same = got[p].uniques == expected[i][p].uniques && got[p].path_weight == expected[i][p].path_weight;
          }
          mismatches[static_cast<std::size_t>(t)] += same ? 0 : 1;
        }
      }
    });
  }
  // The decoding threads are joined before the flag is cleared, so the loader stays busy for as
  // long as any of them runs.
  for (auto& th : threads) th.join();
  decoding = false;
  loader.join();
  const std::string notices = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(mismatches, std::vector<int>(8, 0));
  const std::string notice = "Symbol: 'x' not found in input symbols table.\nMapping to null...\n";
  std::string all;
  // Eight threads with 50 rounds each and the one round for expected make 401 calls with "axb",
  // each with one unknown character.
  for (int i = 0; i < 8 * 50 + 1; ++i) all += notice;
  EXPECT_EQ(notices, all);  // every notice whole, none caught by the loads
}

TEST(Phoneticize, WriteFstsPutsBothFilesInTheWorkingFolder) {
  const Model m = model_of(loops());
  const auto old = std::filesystem::current_path();
  // mkdtemp writes the final name over the X characters, so this must be a writable array and not
  // a pointer to a literal.
  char dir_template[] = "/tmp/pemra-write-XXXXXX";
  const std::filesystem::path dir = mkdtemp(dir_template);
  std::filesystem::current_path(dir);
  DecodeOptions o = best(1);
  o.write_fsts = true;
  ::testing::internal::CaptureStderr();
  m.phoneticize("a/b", o);  // the slash cannot name a folder
  ::testing::internal::GetCapturedStderr();
  // Restored before any assertion, so a failure cannot leave later tests in a deleted folder. dir
  // is absolute, so the reads below still find the files.
  std::filesystem::current_path(old);
  std::unique_ptr<fst::StdVectorFst> acceptor(fst::StdVectorFst::Read((dir / "a_b.fst").string()));
  std::unique_ptr<fst::StdVectorFst> lattice(fst::StdVectorFst::Read((dir / "a_b.lat.fst").string()));
  // Both transducers are in memory by now, so the folder is removed before an ASSERT can leave the
  // test.
  std::filesystem::remove_all(dir);
  ASSERT_NE(acceptor, nullptr);
  ASSERT_NE(lattice, nullptr);
  // Two labels make a chain of three states; the "a|b" cluster adds an arc but no state.
  EXPECT_EQ(acceptor->NumStates(), 3);  // "a" and "b": the slash is no input symbol
  EXPECT_GT(lattice->NumStates(), 0);
}

}  // namespace
