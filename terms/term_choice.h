// The terms of a corpus and the choice among them: the settings, what is known of each
// candidate, and why it was chosen or not.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "terms/candidates.h"

namespace hl {

struct TermSettings {
  int top = 300;             ///< at most this many terms in words.txt (1..1024)
  int max_words = 3;         ///< words per term (1..kMaxTermWords)
  long long min_titles = 0;  ///< 0: the default for the corpus size
  bool keywords = false;     ///< a line is keywords separated by "; ", each one candidate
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
  uint32_t found_titles = 0;  ///< titles that hold it, as the candidates counted them
  bool chosen = false;
  std::string reason;  ///< why it was not chosen
};

/// The C-value of every term: log2(1 + words) times its titles less the mean titles of the
/// longer terms that hold it. `survivor` marks the longer terms that count; `lookup(key)`
/// is the index of a term or -1.
template <class Lookup>
void compute_c_values(std::vector<Term>& terms, const std::vector<bool>& survivor, Lookup lookup);

/// A term that most of its titles hold only inside longer chosen terms.
struct Fragment {
  int term = 0;
  int within = 0;      ///< the chosen longer term of most titles that holds it
  double share = 0;    ///< the share of its titles where it stands inside chosen longer terms
};

/// The fragments of the chosen terms (flags by index): those that more than
/// kFragmentShare of their titles hold only inside longer chosen terms. "Most" is set
/// high enough that a topic which a longer one has mostly taken over stays: on
/// titles-medium 71 % of `machine translation` stand inside `neural machine translation`,
/// 99 % of `bluetooth low` inside `bluetooth low energy` on an export of that field.
inline constexpr double kFragmentShare = 0.8;
using FragmentTest = std::function<std::vector<Fragment>(const std::vector<bool>& chosen)>;

/// A single word that titles of every subject use ("system", "method", "novel"): never
/// chosen alone, whatever the measure says. `form` as hl compares it.
bool generic_word(const std::string& form);

/// Marks the terms: reasons in order (stop word, under the minimum, normalises like
/// another term, generic, nested), then the rest ranked by C-value and the first `top`
/// chosen, the others past the limit. Of the chosen, a term that most of its titles hold
/// inside longer chosen terms is left out as nested and the next takes its place, until
/// no chosen term is such a fragment. Returns the chosen in their order.
///
/// Generic: a single word of the built-in list (generic_word), or, measured, one whose
/// relevance is far below that of words of its frequency. Relevance falls with frequency,
/// so it is first made relative: the distance of each score from the least-squares line
/// of the single words' scores over the logarithm of their titles, in standard
/// deviations. A single word below kGenericScore that stands in at least
/// kGenericShare of the titles is generic; a rarer word cannot show that every subject
/// uses it, and is kept (the small topics of a field: dementia, trilateration).
/// Nested: fewer than min_titles titles of its own.
inline constexpr double kGenericScore = -1.5;
inline constexpr double kGenericShare = 0.002;

std::vector<int> choose_terms(std::vector<Term>& terms, long long titles, long long min_titles, int top,
                              const FragmentTest& fragments = {});

}  // namespace hl

#include "terms/term_choice_impl.h"
