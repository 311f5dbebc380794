#include "matrix/title_words.h"

#include <algorithm>

#include "matrix/pattern_counter.h"
#include "platform/store/catalogue.h"
#include "prep/cleaning.h"
#include "values/text.h"

namespace hl {

namespace {

constexpr size_t kTitleWidth = catalogue::kTitleWidth;  // the part of a line that is counted

bool is_ascii_punctuation(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 128 && !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
}

std::vector<std::string> patterns_of(const std::vector<std::string>& words) {
  std::vector<std::string> patterns;
  for (const std::string& w : words) patterns.push_back(" " + w + " ");
  return patterns;
}

// A title in title case: at least half of its words of four letters or more after the first
// begin with a capital.
bool title_case(const std::vector<std::string_view>& words) {
  int long_words = 0, capitalised = 0;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string_view w = words[i];
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (w.size() < 4 || !letter(w[0])) continue;
    ++long_words;
    capitalised += w[0] >= 'A' && w[0] <= 'Z';
  }
  return long_words > 0 && 2 * capitalised >= long_words;
}

}  // namespace

TitleWords::TitleWords(const std::vector<std::string>& words)
    : TitleWords(words, kFormsOnly) {
  counter_ = std::make_unique<PatternCounter>(patterns_of(words));
}

TitleWords::TitleWords(const std::vector<std::string>& words, FormsOnly)
    : word_tokens_(words.size()), width_(kTitleWidth), forms_(words.size()) {
  for (size_t i = 0; i < words.size(); ++i) {
    // Split at every space: a double space stands for a word that normalises to nothing.
    for (size_t at = 0; at <= words[i].size();) {
      const size_t space = std::min(words[i].find(' ', at), words[i].size());
      word_tokens_[i].push_back(words[i].substr(at, space - at));
      at = space + 1;
    }
  }
}

TitleWords::~TitleWords() = default;

void TitleWords::match(std::string_view line) {
  hits_.clear();
  // As the counting stage searches: one space, the normalised title, one space.
  const std::string text = " " + normalise_title(line) + " ";
  counter_->count(text);
  counter_->append_hits(0, counter_->pattern_count(), hits_);
}

void TitleWords::take_forms(TitleWords& later) {
  for (size_t w = 0; w < forms_.size() && w < later.forms_.size(); ++w) {
    std::vector<Form>& forms = forms_[w];
    for (Form& f : later.forms_[w]) {
      auto at = std::find_if(forms.begin(), forms.end(), [&](const Form& p) { return p.text == f.text; });
      if (at == forms.end()) {
        forms.push_back(std::move(f));
      } else {
        at->count += f.count;
        at->evidence += f.evidence;
      }
    }
    later.forms_[w].clear();
  }
}

void TitleWords::note_forms(std::string_view line, std::span<const Occurrence> hits) {
  if (hits.empty()) return;
  line = line.substr(0, std::min(line.size(), width_));
  // The line's own words, and each normalised alone; one that normalises to nothing breaks
  // a run, as the double space it leaves breaks a match.
  std::vector<std::string_view> written;
  std::vector<std::string> normal;
  for (size_t i = 0; i < line.size();) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) {
      written.push_back(line.substr(i, j - i));
      normal.emplace_back(trim(normalise_title(line.substr(i, j - i))));
    }
    i = j;
  }
  // The case of a word tells something only inside a title not in title case.
  const bool case_tells = !title_case(written);
  // Each word the line holds, at every place where its words stand as the line's own.
  for (size_t s = 0; s < written.size(); ++s) {
    if (normal[s].empty()) continue;
    for (const Occurrence& hit : hits) {
      const size_t w = hit.word;
      if (w >= word_tokens_.size()) continue;
      const std::vector<std::string>& tokens = word_tokens_[w];
      if (s + tokens.size() > written.size()) continue;
      size_t n = 0;
      while (n < tokens.size() && normal[s + n] == tokens[n]) ++n;
      if (n < tokens.size()) continue;
      // The run as written, without the punctuation before its first and after its last word.
      const char* begin = written[s].data();
      const char* end = written[s + n - 1].data() + written[s + n - 1].size();
      while (begin < end && is_ascii_punctuation(*begin)) ++begin;
      while (end > begin && is_ascii_punctuation(end[-1])) --end;
      if (begin == end) continue;
      const std::string form(begin, end);
      auto& forms = forms_[w];
      auto f = std::find_if(forms.begin(), forms.end(), [&](const Form& p) { return p.text == form; });
      if (f == forms.end()) f = forms.insert(forms.end(), Form{form, 0, 0});
      ++f->count;
      f->evidence += case_tells && s > 0;
    }
  }
}

std::vector<std::string> TitleWords::most_frequent_forms() const {
  std::vector<std::string> labels(forms_.size());
  for (size_t w = 0; w < forms_.size(); ++w) {
    // The spelling most often written, whatever its case (the first seen of equal ones).
    std::vector<std::pair<std::string, uint32_t>> spellings;
    for (const Form& f : forms_[w]) {
      const std::string key = lower(f.text);
      auto s = std::find_if(spellings.begin(), spellings.end(), [&](const auto& p) { return p.first == key; });
      if (s == spellings.end()) spellings.emplace_back(key, f.count);
      else s->second += f.count;
    }
    const std::pair<std::string, uint32_t>* spelling = nullptr;
    for (const auto& s : spellings)
      if (spelling == nullptr || s.second > spelling->second) spelling = &s;
    if (spelling == nullptr) continue;
    // Its case: the one written most where case tells something; without such places the
    // commonest, in lower case when it is only a capital first letter.
    const Form* by_evidence = nullptr;
    const Form* by_count = nullptr;
    for (const Form& f : forms_[w]) {
      if (lower(f.text) != spelling->first) continue;
      if (f.evidence > 0 && (by_evidence == nullptr || f.evidence > by_evidence->evidence)) by_evidence = &f;
      if (by_count == nullptr || f.count > by_count->count) by_count = &f;
    }
    if (by_evidence != nullptr) labels[w] = by_evidence->text;
    else if (lower(by_count->text.substr(1)) == by_count->text.substr(1)) labels[w] = spelling->first;
    else labels[w] = by_count->text;
  }
  return labels;
}

}  // namespace hl
