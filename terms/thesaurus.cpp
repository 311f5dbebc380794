#include "terms/thesaurus.h"

#include <libstemmer.h>

#include <new>

#include "values/text.h"

namespace hl {

namespace {

bool ends_with(std::string_view w, std::string_view end) {
  return w.size() > end.size() && w.substr(w.size() - end.size()) == end;
}

}  // namespace

std::string singular(std::string_view w) {
  std::string word(w);
  if (word.size() <= 3) return word;
  if (ends_with(word, "yses")) return word.substr(0, word.size() - 2) + "is";
  if (ends_with(word, "ies")) return word.substr(0, word.size() - 3) + "y";
  for (std::string_view end : {"sses", "shes", "ches", "xes", "zes"}) {
    if (ends_with(word, end)) return word.substr(0, word.size() - 2);
  }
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
  while (i <= text.size()) {
    size_t end = text.find(' ', i);
    if (end == std::string::npos) end = text.size();
    const std::string word = singular(std::string_view(text).substr(i, end - i));
    const sb_symbol* stem = sb_stemmer_stem(stemmer_, reinterpret_cast<const sb_symbol*>(word.data()),
                                            static_cast<int>(word.size()));
    if (!key.empty()) key += ' ';
    if (stem == nullptr) key += word;
    else key.append(reinterpret_cast<const char*>(stem), static_cast<size_t>(sb_stemmer_length(stemmer_)));
    i = end + 1;
  }
  return key;
}

}  // namespace hl
