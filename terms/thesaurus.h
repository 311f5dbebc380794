// Variants of a term: the same words once plurals are made singular and each word is
// stemmed with the Snowball English stemmer ("parsing", "parses" and "parse" agree).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terms/term_choice.h"

struct sb_stemmer;

namespace hl {

class VariantKey {
 public:
  VariantKey();
  ~VariantKey();
  VariantKey(const VariantKey&) = delete;
  VariantKey& operator=(const VariantKey&) = delete;

  /// The key of a label (words separated by single spaces, any case).
  std::string operator()(std::string_view label);

 private:
  sb_stemmer* stemmer_;
};

/// The thesaurus of the chosen terms: each term that is a variant of a chosen one (the same
/// VariantKey of their labels) as (its label, the label of the variant of most titles),
/// each group once, in the order of the chosen.
std::vector<std::pair<std::string, std::string>> chosen_variants(const std::vector<Term>& terms,
                                                                 const std::vector<int>& chosen);

/// A plural word made singular by the regular rules of English ("studies" -> "study",
/// "analyses" -> "analysis", "matches" -> "match", "networks" -> "network"); other words
/// as they are.
std::string singular(std::string_view word);

}  // namespace hl
