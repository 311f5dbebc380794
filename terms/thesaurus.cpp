/*
 * Groups terms whose labels differ only in word endings and pairs each variant with the group's
 * most frequent label. A key is built word by word: lower case, then singular, then the Snowball
 * stem. chosen_variants first opens a group for the key of each chosen term, then fills the groups
 * from all terms, and last writes them out in the order of the chosen.
 */
#include "terms/thesaurus.h"

#include <libstemmer.h>

#include <algorithm>
#include <new>
#include <unordered_map>
#include <unordered_set>

#include "values/text.h"

namespace hl {

namespace {

// True only where something stands before the ending, so "shes" is not taken as a "shes" plural
// and becomes "she" by the plain "s" rule.
bool ends_with(std::string_view w, std::string_view end) {
  return w.size() > end.size() && w.substr(w.size() - end.size()) == end;
}

}  // namespace

std::string singular(std::string_view w) {
  std::string word(w);
  if (word.size() <= 3) return word;
  // The rules run from special to general. Without this one "analyses" would lose just its "s" and
  // never meet "analysis".
  if (ends_with(word, "yses")) return word.substr(0, word.size() - 2) + "is";
  if (ends_with(word, "ies")) return word.substr(0, word.size() - 3) + "y";
  for (std::string_view end : {"sses", "shes", "ches", "xes", "zes"}) {
    if (ends_with(word, end)) return word.substr(0, word.size() - 2);
  }
  // These endings must be kept before the plain "s" rule, which would turn "corpus" into "corpu".
  if (ends_with(word, "ss") || ends_with(word, "us") || ends_with(word, "is")) return word;
  if (ends_with(word, "s")) return word.substr(0, word.size() - 1);
  return word;
}

VariantKey::VariantKey() : stemmer_(sb_stemmer_new("english", nullptr)) {
  if (stemmer_ == nullptr) throw std::bad_alloc();
}

VariantKey::~VariantKey() { sb_stemmer_delete(stemmer_); }

std::string VariantKey::operator()(std::string_view label) {
  std::string key;
  const std::string text = lower(label);
  size_t i = 0;
  // After the last word i is text.size() + 1, which ends the loop.
  while (i <= text.size()) {
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    const std::string word = singular(std::string_view(text).substr(i, end - i));
    // The stem lies in a buffer of the stemmer that the next call overwrites, so it is copied into
    // the key at once. For the same reason one VariantKey must not be used by two threads at a
    // time.
    const sb_symbol* stem = sb_stemmer_stem(stemmer_, reinterpret_cast<const sb_symbol*>(word.data()),
                                            static_cast<int>(word.size()));
    if (!key.empty()) key += ' ';
    if (stem == nullptr) key += word;
    else key.append(reinterpret_cast<const char*>(stem), static_cast<size_t>(sb_stemmer_length(stemmer_)));
    i = end + 1;
  }
  return key;
}

namespace {

// The first two letters of each word of a label, lower case. Variants differ only in their
// endings, so only labels whose initials match a chosen term's need stemming.
std::string initials(std::string_view label) {
  std::string out;
  size_t i = 0;
  while (i < label.size()) {
    size_t end = label.find(' ', i);
    if (end == std::string_view::npos) end = label.size();
    out += lower(label.substr(i, std::min<size_t>(2, end - i)));
    out += ' ';
    i = end + 1;
  }
  return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> chosen_variants(const std::vector<Term>& terms,
                                                                 const std::vector<int>& chosen) {
  VariantKey variant_key;
  std::unordered_map<std::string, std::vector<int>> groups;
  std::unordered_set<std::string> chosen_initials;
  for (int c : chosen) {
    // Only opens an empty group; two chosen terms with the same key share it.
    groups[variant_key(terms[c].label)];
    chosen_initials.insert(initials(terms[c].label));
  }
  for (size_t i = 0; i < terms.size(); ++i) {
    if (!chosen_initials.contains(initials(terms[i].label))) continue;
    auto it = groups.find(variant_key(terms[i].label));
    if (it != groups.end()) it->second.push_back(static_cast<int>(i));
  }
  std::vector<std::pair<std::string, std::string>> out;
  for (int c : chosen) {
    auto it = groups.find(variant_key(terms[c].label));
    if (it == groups.end()) continue;  // written with another chosen term of the group
    const std::vector<int>& group = it->second;
    // The group has at least one entry, because the chosen term is itself in terms and was added
    // by the loop above.
    int target = group[0];
    for (int i : group) {
      // On equal counts the term with the lower index stays the target.
      if (terms[i].titles > terms[target].titles) target = i;
    }
    for (int i : group) {
      if (i != target) out.emplace_back(terms[i].label, terms[target].label);
    }
    groups.erase(it);
  }
  return out;
}

}  // namespace hl
