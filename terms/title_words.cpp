/*
 * Cuts a title into words and gives them form ids, with kBoundary where a phrase must not run on.
 * split() strips the punctuation around a word and asks classify(), which works a word out once
 * and then answers from words_. Stop words, plain numbers and words without a form become
 * boundaries; with keywords_ set, stop words and numbers keep their ids.
 */
#include "terms/title_words.h"

#include "prep/cleaning.h"
#include "values/text.h"

namespace hl {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// ASCII punctuation; "#", "&" and "@" belong to words, as they do in normalised titles.
bool is_punct(unsigned char c) {
  if (c == '#' || c == '&' || c == '@') return false;
  return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

// The length of the punctuation mark that `s` begins with (UTF-8 dashes, quotes and
// guillemets included), or 0.
size_t punct_at_start(std::string_view s) {
  if (s.empty()) return 0;
  if (is_punct(static_cast<unsigned char>(s[0]))) return 1;
  if (s.size() >= 3 && s[0] == '\xE2' && s[1] == '\x80') return 3;  // U+2000..U+203F
  if (s.size() >= 2 && s[0] == '\xC2' && (s[1] == '\xAB' || s[1] == '\xBB')) return 2;
  return 0;
}

// Mirrors punct_at_start. A mark of several bytes is measured whole, so that no part of a
// character stays behind.
size_t punct_at_end(std::string_view s) {
  if (s.empty()) return 0;
  if (is_punct(static_cast<unsigned char>(s.back()))) return 1;
  size_t n = s.size();
  if (n >= 3 && s[n - 3] == '\xE2' && s[n - 2] == '\x80') return 3;
  if (n >= 2 && s[n - 2] == '\xC2' && (s[n - 1] == '\xAB' || s[n - 1] == '\xBB')) return 2;
  return 0;
}

bool all_digits(std::string_view s) {
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

uint32_t Vocabulary::classify(std::string_view word) {
  // The table holds indexes, and the lambda compares the words themselves, so two words with the
  // same hash stay apart.
  auto [slot, added_word] = word_slots_.emplace(hash_bytes(word.data(), word.size()),
                                                [&](uint32_t w) { return words_[w].first == word; });
  if (!added_word) return *slot;
  // The index is that of the entry added to words_ at the end, so nothing may be added to words_
  // in between.
  const uint32_t index = static_cast<uint32_t>(words_.size());
  *slot = index;
  uint32_t id = kBoundary;
  std::string form = normalise_title_word(word);
  const bool stop = !keywords_ && stop_words_.contains(word);
  if (stop && !form.empty()) written_stops_.emplace(form, stop_key(word));
  // "2020" gets no form id, but "5G" does, since it is not all digits.
  if (!form.empty() && (keywords_ || !all_digits(word)) && !stop) {
    // Words with the same form share an id, as "network" and "networks" do.
    auto [it, added] = form_ids_.emplace(form, static_cast<uint32_t>(forms_.size()));
    if (added) forms_.push_back(form);
    id = it->second;
  }
  words_.emplace_back(std::string(word), id);
  return index;
}

void Vocabulary::split(std::string_view title, std::vector<TitleWord>& out) {
  out.clear();
  // Adds no boundary at the start of a title and never two in a row, so a stop word after a comma
  // adds nothing to the comma's boundary.
  auto boundary = [&] {
    if (!out.empty() && out.back().form != kBoundary) out.push_back({});
  };
  size_t i = 0;
  while (i < title.size()) {
    while (i < title.size() && is_space(title[i])) ++i;
    size_t end = i;
    while (end < title.size() && !is_space(title[end])) ++end;
    std::string_view word = title.substr(i, end - i);
    i = end;
    if (word.empty()) break;
    bool cut_before = false;
    bool cut_after = false;
    // Of a keyword list only a semicolon ends a phrase.
    auto cuts = [&](std::string_view mark) { return !keywords_ || mark.find(';') != std::string_view::npos; };
    // Marks are peeled off one at a time from both ends: "(BLE)" becomes BLE with a boundary on
    // either side. Marks inside a word stay, so "low-energy" is one word.
    for (size_t n; (n = punct_at_start(word)) > 0; word.remove_prefix(n)) cut_before = cut_before || cuts(word.substr(0, n));
    for (size_t n; (n = punct_at_end(word)) > 0; word.remove_suffix(n)) {
      cut_after = cut_after || cuts(word.substr(word.size() - n));
    }
    if (cut_before) boundary();
    // A word made of nothing but marks, such as a lone dash, is empty by now and counts as a
    // boundary.
    const uint32_t id = word.empty() ? kBoundary : classify(word);
    const uint32_t form = id == kBoundary ? kBoundary : words_[id].second;
    if (form == kBoundary) boundary();
    else out.push_back({word, form, id});
    if (cut_after) boundary();
  }
}

std::string label_word(std::string_view word) {
  int capitals = 0;
  bool small = false;
  for (char c : word) {
    if (c >= 'A' && c <= 'Z') ++capitals;
    if (c >= 'a' && c <= 'z') small = true;
  }
  // "BLE" keeps its capitals; "LSTMs" has a small letter and "5G" a single capital, so they become
  // "lstms" and "5g".
  if (capitals >= 2 && !small) return std::string(word);
  return lower(word);
}

}  // namespace hl
