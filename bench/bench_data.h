// The benchmark inputs: the normalised titles of titles-medium.txt and the cleaned words
// of words-N.txt from the shared data, or seeded synthetic stand-ins where it is absent.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/store/catalogue.h"
#include "platform/store/table.h"
#include "platform/testing/test_host.h"
#include "prep/cleaning.h"
#include "values/text.h"

namespace hl::bench {

inline constexpr size_t kTitleWidth = hl::catalogue::kTitleWidth;

// The lines of a file without their line ends. Empty lines are kept: "a\r\n\nb" gives "a", "" and
// "b". A file that cannot be opened gives no lines, which the callers take as absent data.
inline std::vector<std::string> read_lines(const std::string& path) {
  std::vector<std::string> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// A seeded stand-in for the shared data: titles drawn from a Zipf-like vocabulary.
inline std::vector<std::string> synthetic_vocabulary() {
  // The fixed seed makes each call return the same words. synthetic_titles and word_lines both
  // call this separately, and the words looked for occur in the titles only because the two lists
  // agree.
  std::mt19937 rng(7);
  std::vector<std::string> vocabulary;
  for (int i = 0; i < 5000; ++i) {
    std::string w(std::uniform_int_distribution<int>(3, 11)(rng), 'a');
    for (char& c : w) c = static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(rng));
    vocabulary.push_back(w);
  }
  return vocabulary;
}

inline std::vector<std::string> synthetic_titles() {
  const std::vector<std::string> vocabulary = synthetic_vocabulary();
  std::mt19937 rng(11);
  std::vector<double> weights;
  // The weight falls with the position: 1 for the first word, 0.1 for the tenth, so the first is
  // drawn about ten times as often.
  for (size_t i = 0; i < vocabulary.size(); ++i) weights.push_back(1.0 / static_cast<double>(i + 1));
  std::discrete_distribution<size_t> pick(weights.begin(), weights.end());
  std::vector<std::string> titles;
  for (int t = 0; t < 16914; ++t) {
    std::string title;
    // At most 14 words of 11 letters with 13 spaces between them, 167 characters, so a synthetic
    // title is well within the field width.
    const int words = std::uniform_int_distribution<int>(4, 14)(rng);
    for (int i = 0; i < words; ++i) title += (i ? " " : "") + vocabulary[pick(rng)];
    titles.push_back(title);
  }
  return titles;
}

inline std::vector<std::string> title_lines() {
  std::vector<std::string> lines =
      read_lines(std::string(HL_SHARED_DATA_DIR) + "/titles-medium.txt");
  return lines.empty() ? synthetic_titles() : lines;
}

inline std::vector<std::string> word_lines(int count) {
  std::vector<std::string> lines =
      read_lines(std::string(HL_SHARED_DATA_DIR) + "/words-" + std::to_string(count) + ".txt");
  if (!lines.empty()) return lines;
  std::vector<std::string> vocabulary = synthetic_vocabulary();
  // Keeps the front of the vocabulary, which holds the words drawn most often in the synthetic
  // titles. It has 5000 entries, so `count` should not exceed that.
  vocabulary.resize(static_cast<size_t>(count));
  return vocabulary;
}

// The HL fields of title.dbf: normalised titles padded to 999 characters.
inline const std::vector<std::string>& title_fields() {
  // Built on the first call and kept for the life of the program, so later calls cost nothing and
  // the reference stays valid. A benchmark that calls this before its timed loop keeps the
  // preparation out of the measurement.
  static const std::vector<std::string> fields = [] {
    std::vector<std::string> out;
    for (const std::string& line : title_lines()) {
      std::string hl = hl::normalise_title(line);
      // Titles left blank by the normaliser are dropped, so the size of this list, not the number
      // of input lines, is the row count of title.dbf.
      if (hl.find_first_not_of(' ') == std::string::npos) continue;
      hl.resize(kTitleWidth, ' ');
      out.push_back(std::move(hl));
    }
    return out;
  }();
  return fields;
}

// The cleaned, de-duplicated words of words-N.txt, without trailing spaces.
inline const std::vector<std::string>& cleaned_words(int count) {
  // One list per `count`. Adding to a std::map does not move its other elements, so references
  // handed out earlier stay valid when another count is asked for. No lock guards it.
  static std::map<int, std::vector<std::string>> cache;
  auto it = cache.find(count);
  if (it != cache.end()) return it->second;
  std::vector<std::string> out;
  std::set<std::string> seen;
  for (const std::string& line : word_lines(count)) {
    std::optional<std::string> word = hl::clean_word(line);
    if (!word) continue;
    const std::string trimmed(hl::trim(*word));
    // The first of several equal words keeps its place. Since rejected and repeated words are left
    // out, the list can be shorter than `count`.
    if (!seen.insert(trimmed).second) continue;
    out.push_back(trimmed);
  }
  return cache.emplace(count, std::move(out)).first->second;
}

// words.dbf with the cleaned words of words-N.txt and their variable names, and title.dbf
// with the normalised titles, in `dir`: the tables the occurrence matrix is built from.
inline void write_word_and_title_tables(const std::filesystem::path& dir, int words_count) {
  // The host and the store are declared before the table handles, so at the end of the function
  // the handles are destroyed first, while both still exist.
  hl::TestHost host;
  const std::vector<std::string>& words = cleaned_words(words_count);
  hl::Store store(dir, host);
  hl::TableHandle words_table = store.create("words", {{"WORD", hl::FieldType::kCharacter, 40, 0},
                                                       {"VARNAME", hl::FieldType::kCharacter, 10, 0}});
  hl::Table& w = *words_table;
  for (size_t i = 0; i < words.size(); ++i) {
    w.append_blank();
    w.put(1, words[i]);
    // Fields are numbered from 1 in the order given to create, and so are the variable names:
    // words[0] becomes "v1".
    w.put(2, "v" + std::to_string(i + 1));
  }
  hl::TableHandle title_table = store.create("title", {{"HL", hl::FieldType::kCharacter, hl::catalogue::kTitleWidth, 0},
                                                       {"VARNAME", hl::FieldType::kCharacter, 10, 0},
                                                       {"ND", hl::FieldType::kNumeric, 5, 0}});
  hl::Table& t = *title_table;
  for (const std::string& title : title_fields()) {
    t.append_blank();
    // Only HL is filled; VARNAME and ND stay as append_blank leaves them.
    t.put(1, title);
  }
}

}  // namespace hl::bench
