/*
 * Runs count_titles over a generated text.txt and checks that the result depends neither on the
 * thread count nor on the memory bound. The fixture writes the file into the store's directory
 * before each test, so the tests only name it. Lists are read back through titles_of into plain
 * values, which compare with ==. The reference result comes from TitleWords, fed line by line
 * through the same TitleReader.
 */
#include "matrix/title_count.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "matrix/title_words.h"
#include "platform/testing/store_fixture.h"
#include "prep/cleaning.h"
#include "values/text.h"

namespace hl::testing {
namespace {

// The entry must be one clean_word accepts, as its result is dereferenced unchecked. The copy is
// made while that temporary still lives.
std::string stored(std::string_view entry) { return std::string(trim(*clean_word(entry))); }

struct Counted {
  int64_t line;
  std::vector<Occurrence> words;
  bool operator==(const Counted&) const = default;
};

std::vector<Counted> titles_of(const OccurrenceList& list) {
  std::vector<Counted> out;
  OccurrenceList::Reader reader = list.read();
  for (ListedTitle t; reader.next(t);) out.push_back({t.line, {t.words.begin(), t.words.end()}});
  return out;
}

class TitleCountTest : public StoreFixture {
 protected:
  void SetUp() override {
    // The order fixes the word numbers: labels[4] below belongs to the last entry.
    words = {stored("network"), stored("neural network"), stored("graph"), stored("corpus"),
             stored("machine translation")};
    const char* pieces[] = {"Neural networks", "a graph", "Graphs", "of corpora", "Corpus",
                            "machine translation", "Machine-Translation", "NETWORK", "and",
                            "the networks' graph", "(corpus)", "tab\there"};
    // A fixed seed and plain remainders give the same text on every run.
    std::mt19937 random(11);
    for (int i = 0; i < 30000; ++i) {
      if (i % 97 == 0) {
        text += i % 2 ? "   \r\n" : "\r\n";  // blank lines are no titles
        continue;
      }
      const int n = 1 + static_cast<int>(random() % 5);
      for (int p = 0; p < n; ++p) {
        if (p > 0) text += ' ';
        text += pieces[random() % std::size(pieces)];
      }
      text += i % 3 ? "\n" : "\r\n";
    }
    write_file(dir.path() / "text.txt", text);
  }
  std::vector<std::string> words;
  std::string text;
};

// On one thread or on several, batch after batch, the titles come out in order with the
// counts and labels that matching each line alone gives.
TEST_F(TitleCountTest, OneThreadAndManyGiveTheListOfMatchingEachLineAlone) {
  CountOptions one;
  one.threads = 1;
  CountOptions many;
  many.threads = 6;
  const OccurrenceList a = count_titles(store, words, "text.txt", one);
  const OccurrenceList b = count_titles(store, words, "text.txt", many);
  EXPECT_EQ(titles_of(a), titles_of(b));
  EXPECT_EQ(a.labels, b.labels);
  // Blank lines count here too, though they are not kept as titles.
  EXPECT_EQ(a.lines(), 30000);

  TitleWords alone(words);
  std::vector<Counted> expected;
  TitleReader reader(store, "text.txt", TitleReader::Source::kText);
  for (TitleLine line; reader.next(line);) {
    if (!line.kept) continue;
    alone.match(line.text);
    // Must follow match(), whose hits it reads.
    alone.note_forms(line.text);
    expected.push_back({line.number, alone.hits()});
  }
  EXPECT_EQ(titles_of(a), expected);
  EXPECT_EQ(a.titles(), static_cast<int64_t>(expected.size()));
  EXPECT_EQ(a.labels, alone.most_frequent_forms());
  // The hyphenated piece is a single written word to note_forms, so it cannot supply this two-word
  // form.
  EXPECT_EQ(a.labels[4], "machine translation");
}

// A list spilled to its scratch file holds the same titles as one kept in memory.
TEST_F(TitleCountTest, ASpilledCountIsTheCountInMemory) {
  CountOptions spilled;
  spilled.memory_bound = 8192;
  const OccurrenceList a = count_titles(store, words, "text.txt");
  const OccurrenceList b = count_titles(store, words, "text.txt", spilled);
  EXPECT_FALSE(a.spilled());
  // Shows that the small bound really forced a spill; otherwise the comparison would prove
  // nothing.
  EXPECT_TRUE(b.spilled());
  EXPECT_EQ(titles_of(a), titles_of(b));
  EXPECT_EQ(a.column_sums(), b.column_sums());
}

}  // namespace
}  // namespace hl::testing
