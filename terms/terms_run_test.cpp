/*
 * Runs find_terms on small title files written to a test directory and checks labels, forms,
 * reasons, written lines and thesaurus pairs. The first test goes a step further: it takes the
 * line of each chosen term back through clean_word and gives the resulting forms to
 * PatternCounter, so the choice is checked against the code that reads words and titles, not
 * against the counts in the result. The last test calls term_line directly with a form and a
 * label.
 */
#include "terms/terms_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "matrix/pattern_counter.h"
#include "platform/testing/test_dir.h"
#include "prep/cleaning.h"
#include "values/text.h"

namespace hl {
namespace {

// Every title ends in CRLF, the last one too. The counting loop of the first test depends on this,
// as it stops when it finds no further line end.
std::string repeated(const std::vector<std::pair<const char*, int>>& titles) {
  std::string text;
  for (const auto& [title, times] : titles) {
    for (int i = 0; i < times; ++i) text += std::string(title) + "\r\n";
  }
  return text;
}

// The pointer leads into result.terms, so it holds only while that vector is unchanged; null when
// no term has exactly this label.
const Term* find_label(const TermsResult& result, const std::string& label) {
  for (const Term& t : result.terms) {
    if (t.label == label) return &t;
  }
  return nullptr;
}

TEST(TermsRun, EveryLineRoundTripsThroughHlsWordListAndCounter) {
  testing::TestDir dir;
  const std::string text = repeated({
      {"News analysis of social networks", 3},
      {"Lens design, for cameras", 3},
      {"Café society and Jensen inequality", 3},
      {"En route to garden cities", 2},
      {"Parsing with neural networks", 3},
      {"", 2},
      {"Teen en route", 1},
  });
  dir.write("text.txt", text);
  TermSettings settings;
  settings.min_titles = 2;
  TermsResult result;
  std::string error;
  ASSERT_TRUE(find_terms(dir / "text.txt", settings, StopWords(), result, error)) << error;
  // 3 + 3 + 3 + 2 + 3 + 1 = 15: the two empty lines are not titles.
  EXPECT_EQ(result.titles, 15);
  ASSERT_FALSE(result.chosen.empty());

  // hl's own word list and counter, on the titles as hl normalises them.
  std::vector<std::string> patterns;
  std::set<std::string> words;
  for (int i : result.chosen) {
    const Term& t = result.terms[i];
    const std::optional<std::string> word = clean_word(t.line);
    ASSERT_TRUE(word) << t.line;
    EXPECT_EQ(trim(*word), t.form) << t.line;
    // A second chosen term with the same form makes the insert fail, since both lines would count
    // the same words.
    EXPECT_TRUE(words.insert(t.form).second) << t.line;
    // The spaces around a pattern keep it to whole words. The title below gets the same spaces, so
    // that its first and last words can match as well.
    patterns.push_back(" " + std::string(trim(*word)) + " ");
  }
  PatternCounter counter(patterns);
  std::vector<int> titles(patterns.size(), 0);
  size_t start = 0;
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    counter.count(" " + normalise_title(text.substr(start, end - start)) + " ");
    for (int p : counter.hits()) ++titles[p];
  }
  // 2 is settings.min_titles: each chosen line has to reach the minimum by this count too.
  for (size_t p = 0; p < patterns.size(); ++p) EXPECT_GE(titles[p], 2) << patterns[p];

  // Surface forms that hl would read otherwise.
  const Term* news_analysis = find_label(result, "news analysis");
  ASSERT_NE(news_analysis, nullptr);
  EXPECT_EQ(news_analysis->line, "new analysi");  // "news analysis" would be NEW
  EXPECT_TRUE(news_analysis->chosen);
  const Term* news = find_label(result, "news");
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(news->reason, "stop word: NEW as in 'new'");  // NEW would count every "new"
  const Term* lens = find_label(result, "lens");
  ASSERT_NE(lens, nullptr);
  EXPECT_EQ(lens->form, "L");
  EXPECT_EQ(lens->reason, "normalises like another term");
  const Term* cafe = find_label(result, "café society");
  ASSERT_NE(cafe, nullptr);
  EXPECT_EQ(cafe->line, "café society");
  EXPECT_EQ(cafe->form, "CAF SOCIETY");
  // "En route" begins a title, where hl keeps the EN of every word: the candidates count
  // the forms of the other titles, and hl's counter has the last word.
  for (const Term& t : result.terms) EXPECT_NE(t.form, "GARDEN CITIE");
}

TEST(TermsRun, ThesaurusOfPluralAndIngVariants) {
  testing::TestDir dir;
  dir.write("text.txt", repeated({
                            {"Dependency parsing for treebanks", 4},
                            {"Scoring dependency parses", 2},
                            {"Meeting summary generation", 3},
                            {"Meeting summaries", 2},
                        }));
  TermSettings settings;
  settings.min_titles = 2;
  TermsResult result;
  std::string error;
  ASSERT_TRUE(find_terms(dir / "text.txt", settings, StopWords(), result, error)) << error;
  // Looking up a variant that is absent from this map gives an empty string, so a missing pair
  // fails the comparisons below.
  std::map<std::string, std::string> thesaurus(result.thesaurus.begin(), result.thesaurus.end());
  // The form in more titles is the target: "dependency parsing" has 4, "dependency parses" 2.
  EXPECT_EQ(thesaurus["dependency parses"], "dependency parsing");
  EXPECT_EQ(thesaurus["meeting summaries"], "meeting summary");
  for (const auto& [variant, target] : result.thesaurus) EXPECT_NE(variant, target);
}

TEST(TermsRun, TermLine) {
  EXPECT_EQ(term_line("SOCIAL NETWORK", "social networks"), "social networks");
  // The label does not give this form, so the line falls back to the form in lower case; for "L"
  // below neither does, and the line is empty.
  EXPECT_EQ(term_line("NEW ANALYSI", "news analysis"), "new analysi");
  EXPECT_EQ(term_line("L", "lens"), "");
  EXPECT_EQ(term_line("GARD CITY", "garden city"), "gard city");  // the EN cut ends the entry
}

}  // namespace
}  // namespace hl
