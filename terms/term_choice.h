// The terms of a corpus and the choice among them: the settings, what is known of each
// candidate, and why it was chosen or not.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "terms/candidates.h"

namespace hl {

struct TermSettings {
  int top = 300;             ///< at most this many terms in words.txt (1..1024)
  int max_words = 3;         ///< words per term (1..kMaxTermWords)
  long long min_titles = 0;  ///< 0: the default for the corpus size
};

/// The default minimum of titles: grows with the square root of the number of titles,
/// at least 2 (titles-medium's 16,914 titles give 10).
long long default_min_titles(long long titles);

struct Term {
  TermKey key;
  int words = 0;
  std::string form;   ///< as hl compares it: the words' forms in a normalised title
  std::string label;  ///< its most frequent form in the titles
  std::string line;   ///< the line of words.txt; empty when none normalises to `form`
  uint32_t titles = 0;       ///< titles holding it (hl's counter where it counted)
  uint32_t occurrences = 0;  ///< its occurrences (likewise)
  bool counted = false;      ///< titles and occurrences come from hl's counter
  bool relevance_known = false;  ///< for the candidates of the minimum
  double relevance = 0;  ///< the distance score; choose_terms makes it relative (see there)
  double c_value = 0;
  uint32_t own_titles = 0;  ///< titles where it stands outside every longer candidate
  bool chosen = false;
  std::string reason;  ///< why it was not chosen
};

/// The C-value of every term: log2(1 + words) times its titles less the mean titles of the
/// longer terms that hold it. `survivor` marks the longer terms that count; `lookup(key)`
/// is the index of a term or -1.
template <class Lookup>
void compute_c_values(std::vector<Term>& terms, const std::vector<bool>& survivor, Lookup lookup);

/// Marks the terms: reasons in order (stop word, under the minimum, normalises like
/// another term, generic, nested), then the rest ranked by C-value, the first `top`
/// chosen and the others past the limit. Returns the chosen in their order.
///
/// Relevance falls with frequency, so it is first made relative: the distance of each
/// score from the least-squares line of the single words' scores over the logarithm of
/// their titles, in standard deviations. A single word below kGenericScore is generic.
/// Nested: fewer than min_titles titles of its own.
inline constexpr double kGenericScore = -1.5;

std::vector<int> choose_terms(std::vector<Term>& terms, long long min_titles, int top);

}  // namespace hl

#include "terms/term_choice_impl.h"
