/*
 * Runs find_terms on small title files written to a test directory and compares the terms, the
 * reasons and the thesaurus with expected values. repeated() builds the text, terms_of() writes it
 * and runs the search, and reason_of() and thesaurus_of() turn the result into strings that are
 * easy to compare. The first test calls find_terms itself, then puts the chosen terms through
 * clean_word and PatternCounter to see that the counter finds them as often as promised. The last
 * test checks term_line without any file.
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

// Writes each title `times` times and ends each with CRLF, the last one too: the round-trip test
// finds a title by the CRLF after it. An entry such as {"", 2} becomes two blank lines.
std::string repeated(const std::vector<std::pair<const char*, int>>& titles) {
  std::string text;
  for (const auto& [title, times] : titles) {
    for (int i = 0; i < times; ++i) text += std::string(title) + "\r\n";
  }
  return text;
}

// Compares the label exactly, so "BLE" and "ble" are different questions. The pointer goes into
// result.terms and is good only while that vector stays unchanged; a label that is not listed
// gives nullptr.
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
      {"New trends", 1},
  });
  dir.write("text.txt", text);
  TermSettings settings;
  settings.min_titles = 2;
  TermsResult result;
  std::string error;
  ASSERT_TRUE(find_terms(default_store_env(), dir / "text.txt", settings, StopWords(), result, error)) << error;
  // 3 + 3 + 3 + 2 + 3 + 1 + 1 = 16: the two blank lines are not counted as titles.
  EXPECT_EQ(result.titles, 16);
  ASSERT_FALSE(result.chosen.empty());

  // hl's own word list and counter, on the titles as hl normalises them.
  std::vector<std::string> patterns;
  std::set<std::string> words;
  for (int i : result.chosen) {
    const Term& t = result.terms[i];
    const std::optional<std::string> word = clean_word(t.line);
    // Has to be an ASSERT, since the next lines dereference the word.
    ASSERT_TRUE(word) << t.line;
    EXPECT_EQ(trim(*word), t.form) << t.line;
    // Two chosen terms with one form would make the same pattern twice and count the same titles
    // for both.
    EXPECT_TRUE(words.insert(t.form).second) << t.line;
    // The spaces keep a short form such as " L " from matching inside a longer word. The title is
    // padded below in the same way, so that a term can also match at its start or end.
    patterns.push_back(" " + std::string(trim(*word)) + " ");
  }
  PatternCounter counter(patterns);
  std::vector<int> titles(patterns.size(), 0);
  size_t start = 0;
  // `end + 2` steps over the two bytes of the CRLF. The loop ends at the last CRLF, after which
  // repeated() writes nothing.
  for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
    counter.count(" " + normalise_title(text.substr(start, end - start)) + " ");
    for (int p : counter.hits()) ++titles[p];
  }
  // The 2 is settings.min_titles: a chosen term must reach it by the counter's reading, not just
  // by that of find_terms.
  for (size_t p = 0; p < patterns.size(); ++p) EXPECT_GE(titles[p], 2) << patterns[p];

  // Surface forms that hl would read otherwise.
  const Term* news_analysis = find_label(result, "news analysis");
  // Stops the test here when the label is missing, before the pointer is used.
  ASSERT_NE(news_analysis, nullptr);
  EXPECT_EQ(news_analysis->line, "new analysi");  // "news analysis" would be NEW
  EXPECT_TRUE(news_analysis->chosen);
  const Term* news = find_label(result, "news");
  ASSERT_NE(news, nullptr);
  EXPECT_EQ(news->reason, "stop word: NEW as in 'new'");  // NEW would count every "new"
  const Term* lens = find_label(result, "lens");
  ASSERT_NE(lens, nullptr);
  // The cut leaves one letter of "lens", a form that another term has as well, so the term is
  // listed with that reason.
  EXPECT_EQ(lens->form, "L");
  EXPECT_EQ(lens->reason, "normalises like another term");
  const Term* cafe = find_label(result, "café society");
  ASSERT_NE(cafe, nullptr);
  EXPECT_EQ(cafe->line, "café society");
  // The form drops the é while the line keeps it, so the two are checked apart.
  EXPECT_EQ(cafe->form, "CAF SOCIETY");
  // "En route" begins a title, where hl keeps the EN of every word: the candidates count
  // the forms of the other titles, and hl's counter has the last word.
  for (const Term& t : result.terms) EXPECT_NE(t.form, "GARDEN CITIE");
}

// Takes the settings by value because it may change them: a min_titles of 0 counts as not set and
// becomes 2, any other number stays.
TermsResult terms_of(testing::TestDir& dir, const std::string& text, TermSettings settings = {},
                     const StopWords& stop_words = StopWords()) {
  dir.write("text.txt", text);
  if (settings.min_titles == 0) settings.min_titles = 2;
  TermsResult result;
  std::string error;
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and do not compile
  // in a function that returns one. After a failed run the caller still gets the result as it was
  // left.
  EXPECT_TRUE(find_terms(default_store_env(), dir / "text.txt", settings, stop_words, result, error)) << error;
  return result;
}

// Maps the label of each variant to the label of its target, and checks on the way that no entry
// points to its own label or lacks a reason. Should a label be a variant twice, the later entry
// wins.
std::map<std::string, std::string> thesaurus_of(const TermsResult& result) {
  std::map<std::string, std::string> out;
  for (const Variant& v : result.thesaurus) {
    EXPECT_NE(result.terms[v.variant].label, result.terms[v.target].label);
    EXPECT_FALSE(v.why.empty()) << result.terms[v.variant].label;
    out[result.terms[v.variant].label] = result.terms[v.target].label;
  }
  return out;
}

// Folds three outcomes into one string: "absent" when the label is not listed, "chosen", or else
// the reason the term was turned down. One EXPECT_EQ then covers them all and prints what happened
// instead.
std::string reason_of(const TermsResult& result, const std::string& label) {
  const Term* t = find_label(result, label);
  return t == nullptr ? "absent" : t->chosen ? "chosen" : t->reason;
}

TEST(TermsRun, ThesaurusOfPluralsHyphensAndAcronyms) {
  testing::TestDir dir;
  const TermsResult result = terms_of(dir, repeated({
                                               {"Meeting summary generation", 3},
                                               {"Meeting summaries", 2},
                                               {"Bluetooth Low Energy (BLE) beacons for indoor positioning", 3},
                                               {"Bluetooth low-energy mesh networks", 2},
                                               {"A BLE tracker", 2},
                                               {"Direct FSK modulation for a transmitter module", 3},
                                               {"A radio module", 2},
                                           }));
  const std::map<std::string, std::string> thesaurus = thesaurus_of(result);
  // The singular stands in 3 titles and the plural in 2, so the plural is the one replaced. at()
  // throws when the entry is missing, which gtest reports as a failure.
  EXPECT_EQ(thesaurus.at("meeting summaries"), "meeting summary");
  EXPECT_EQ(thesaurus.at("bluetooth low-energy"), "bluetooth low energy");
  EXPECT_EQ(thesaurus.at("BLE"), "bluetooth low energy");
  // "module" is among the titles too, but "modulation" is derived from it and not inflected, so
  // the two stay apart.
  EXPECT_FALSE(thesaurus.contains("modulation"));
  for (const Variant& v : result.thesaurus) {
    if (result.terms[v.variant].label == "BLE") {
      // The 3 counts the titles that write the acronym beside its expansion; the two "A BLE
      // tracker" titles are not in it.
      EXPECT_EQ(v.why, "acronym: 3 titles write 'bluetooth low energy (BLE)'");
    }
  }
}

TEST(TermsRun, TheIssuesCasesOfStopWordsFragmentsAndApostrophes) {
  testing::TestDir dir;
  StopWords stop_words;
  // A stop word of the user can be one word or a whole phrase, as the next line shows.
  stop_words.add_user("system");
  stop_words.add_user("indoor positioning");
  const TermsResult result = terms_of(dir, repeated({
                                               {"Bluetooth low energy monitoring system", 2},
                                               {"A monitoring system for bridges", 2},
                                               {"Bluetooth low energy beacons", 4},
                                               {"Path loss of packet loss", 3},
                                               {"Los modelos de path loss", 1},
                                               {"Indoor positioning with beacons", 3},
                                               {"Don\u2019t stop the music", 2},
                                               {"Don't stop", 1},
                                               {"News analysis", 2},
                                               {"Fake news", 2},
                                               {"Detecting fake news", 1},
                                               {"New analysis of text", 2},
                                               {"Translation across languages", 3},
                                           }),
                                      TermSettings{}, stop_words);
  // "system" stands in 2 + 2 = 4 titles and "indoor positioning" in 3 + 3 of the two lists' counts
  // at most, so frequency alone would not keep them out. "across languages" has 3 titles and is
  // still not listed at all, not even with a reason.
  const std::map<std::string, std::string> expected = {
      {"bluetooth low energy", "chosen"},
      {"monitoring system", "chosen"},  // holds a stop word of the file, and stays
      {"system", "stop word: in the --stop-words file"},
      {"indoor positioning", "stop word: in the --stop-words file"},
      {"path loss", "chosen"},  // LO is the form of "los", but "path los" is written nowhere
      {"packet loss", "chosen"},
      {"fake news", "chosen"},
      {"news analysis", "stop word: NEW as in 'new'"},  // hl would count "new analysis"
      {"music", "chosen"},
      {"across languages", "absent"},
  };
  for (const auto& [label, reason] : expected) EXPECT_EQ(reason_of(result, label), reason) << label;
  // These pieces occur in the titles just inside "bluetooth low energy", 2 + 4 = 6 times, so the
  // longer term stands for them.
  for (const char* fragment : {"low energy", "bluetooth low", "bluetooth", "energy"}) {
    // rfind with position 0 tests the start of the string alone, which leaves the rest of the
    // reason free to change.
    EXPECT_EQ(reason_of(result, fragment).rfind("nested", 0), 0u) << fragment << ": " << reason_of(result, fragment);
  }
  // Looks for the letters anywhere in a form, so a longer term that holds the form of "don't" or
  // of "across" is caught as well. "Don't" is in the titles with both the curly and the straight
  // apostrophe.
  for (const Term& t : result.terms) {
    EXPECT_EQ(t.form.find("DONT"), std::string::npos) << t.label;
    EXPECT_EQ(t.form.find("ACRO"), std::string::npos) << t.label;
  }
}

TEST(TermsRun, KeywordsAreWholeCandidates) {
  testing::TestDir dir;
  TermSettings settings;
  settings.keywords = true;
  const TermsResult result = terms_of(dir, repeated({
                                               {"Bit patterned media; Internet of things; 5G", 3},
                                               {"Internet of Things; bit-patterned media", 2},
                                               {"Patterned media", 2},
                                           }),
                                      settings);
  std::set<std::string> forms;
  for (const Term& t : result.terms) forms.insert(t.form);
  // Equal sets also mean that no piece such as "internet" or "media" is listed. The hyphen goes
  // without leaving a space, so "bit-patterned" becomes BITPATTERNED, a form apart from BIT
  // PATTERNED.
  EXPECT_EQ(forms, (std::set<std::string>{"BIT PATTERNED MEDIA", "INTERNET OF THING", "5G", "BITPATTERNED MEDIA",
                                          "PATTERNED MEDIA"}));
  EXPECT_EQ(reason_of(result, "internet of things"), "chosen");
  EXPECT_EQ(reason_of(result, "patterned media"), "chosen");  // no fragment rule among keywords
}

TEST(TermsRun, TermLine) {
  // The cases show three outcomes: the label itself, the form in small letters where the label
  // would be read otherwise, and an empty string where neither will do.
  EXPECT_EQ(term_line("SOCIAL NETWORK", "social networks"), "social networks");
  EXPECT_EQ(term_line("NEW ANALYSI", "news analysis"), "new analysi");
  EXPECT_EQ(term_line("L", "lens"), "");
  EXPECT_EQ(term_line("GARD CITY", "garden city"), "gard city");  // the EN cut ends the entry
}

}  // namespace
}  // namespace hl
