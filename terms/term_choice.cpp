/*
 * Gives each candidate that falls out a reason and returns the indices of the chosen ones, best
 * first. An empty `reason` means that a term is still in the running; the stages of choose_terms()
 * test it, so a later stage leaves an earlier reason alone. Single words that pass the early tests
 * go to relative_relevance(), which rescales scores in place before they are held against
 * kGenericScore. Ranking follows, then rounds with the caller's fragment test until one removes
 * nothing.
 */
#include "terms/term_choice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <unordered_set>

#include "prep/cleaning.h"

namespace hl {

namespace {

// Each known relevance as its distance from the line fitted to the single words' scores
// over log(1 + titles), in standard deviations of those words.
void relative_relevance(std::vector<Term>& terms, const std::vector<int>& singles) {
  // Two points fix a line and leave no spread to measure, so with fewer than three words the
  // scores stay as given.
  const double n = static_cast<double>(singles.size());
  if (n < 3) return;
  auto x = [&](const Term& t) { return std::log(1.0 + t.titles); };
  double mx = 0, my = 0;
  for (int i : singles) {
    mx += x(terms[i]);
    my += terms[i].relevance;
  }
  mx /= n;
  my /= n;
  double sxx = 0, sxy = 0;
  for (int i : singles) {
    sxx += (x(terms[i]) - mx) * (x(terms[i]) - mx);
    sxy += (x(terms[i]) - mx) * (terms[i].relevance - my);
  }
  // sxx is zero when the words all have equal titles; the line is then flat at the mean score.
  const double slope = sxx > 0 ? sxy / sxx : 0;
  double sse = 0;
  for (int i : singles) {
    const double e = terms[i].relevance - (my + slope * (x(terms[i]) - mx));
    sse += e * e;
  }
  const double sd = std::sqrt(sse / n);
  // With every word on the line nothing stands out, and the division below would be by zero.
  if (sd == 0) return;
  // Phrases are rescaled too, though only single words shaped the line. A score of 0.2 where the
  // line gives 1.3, with a deviation of 0.4, becomes -2.75.
  for (Term& t : terms) {
    if (t.relevance_known) t.relevance = (t.relevance - (my + slope * (x(t) - mx))) / sd;
  }
}

// Words that name no subject alone: the boilerplate of titles in every field. The measure
// finds most of them; the list makes sure of the commonest. (new, novel, towards, using,
// based ... are stop words and never candidates.)
constexpr const char* kGenericWords =
    "system method analysis approach application design data study evaluation performance "
    "development technology model case better large multiple framework "
    "technique tool problem result effect impact use task issue research work "
    "paper overview introduction challenge perspective solution strategy "
    "scheme process implementation comparison improvement assessment investigation "
    "effective efficient robust simple general different various high low small "
    "good best advanced recent real practical single proposed";

// The form settles the last ties, so terms of different forms rank the same whatever their order
// in the input.
bool better(const Term& x, const Term& y) {
  if (x.c_value != y.c_value) return x.c_value > y.c_value;
  if (x.titles != y.titles) return x.titles > y.titles;
  return x.form < y.form;
}

}  // namespace

// `form` must already be normalised; the list goes through normalise_title_word() once, on the
// first call.
bool generic_word(const std::string& form) {
  static const std::unordered_set<std::string> forms = [] {
    std::unordered_set<std::string> out;
    std::istringstream in(kGenericWords);
    for (std::string w; in >> w;) out.insert(normalise_title_word(w));
    return out;
  }();
  return forms.contains(form);
}

// 799,282 titles give 71.5, rounded to 72; 100 titles give 0.8, rounded to 1 and raised to 2.
long long default_min_titles(long long titles) {
  return std::max<long long>(2, std::llround(0.08 * std::sqrt(static_cast<double>(titles))));
}

std::vector<int> choose_terms(std::vector<Term>& terms, long long titles, long long min_titles, int top,
                              const FragmentTest& fragments) {
  std::vector<int> singles;
  for (size_t i = 0; i < terms.size(); ++i) {
    Term& t = terms[i];
    if (t.reason.empty() && t.titles < min_titles) t.reason = "under the minimum";
    if (t.reason.empty() && t.line.empty()) t.reason = "normalises like another term";
    if (t.reason.empty() && t.words == 1 && generic_word(t.form)) t.reason = "generic: a word of every subject";
    // Only words that passed the tests above shape the line, so the listed generic words cannot
    // shift it.
    if (t.reason.empty() && t.words == 1 && t.relevance_known) singles.push_back(static_cast<int>(i));
  }
  relative_relevance(terms, singles);
  // In 10,000 titles this is 20: a low-scoring word of 200 titles goes, one of 3 stays.
  const double least = kGenericShare * static_cast<double>(titles);
  for (int i : singles) {
    if (terms[i].relevance < kGenericScore && terms[i].titles >= least) terms[i].reason = "generic";
  }

  std::vector<int> ranked;
  for (size_t i = 0; i < terms.size(); ++i) {
    Term& t = terms[i];
    // With a minimum of 5, a term of 30 titles falls here if only 4 are its own.
    if (t.reason.empty() && t.own_titles < min_titles) t.reason = "nested";
    if (t.reason.empty()) ranked.push_back(static_cast<int>(i));
  }
  std::sort(ranked.begin(), ranked.end(), [&](int x, int y) { return better(terms[x], terms[y]); });

  // The first `top` of those left, until none of them is a fragment of the others. Each
  // round only removes terms, so it ends.
  std::vector<int> picked;
  std::vector<bool> chosen(terms.size(), false);
  for (;;) {
    // Built afresh each round, so the next terms by rank move into the places set free.
    picked.clear();
    std::fill(chosen.begin(), chosen.end(), false);
    for (int i : ranked) {
      if (!terms[i].reason.empty()) continue;
      if (picked.size() == static_cast<size_t>(top)) break;
      picked.push_back(i);
      chosen[i] = true;
    }
    if (!fragments) break;
    bool removed = false;
    for (const Fragment& f : fragments(chosen)) {
      // Entries for terms not chosen are ignored, so each repeat has cost at least one ranked
      // term; the loop's end rests on this.
      if (!chosen[f.term]) continue;
      char share[16];
      std::snprintf(share, sizeof share, "%.0f %%", 100 * f.share);
      terms[f.term].reason = "nested: " + std::string(share) + " of its titles inside chosen terms such as '" +
                             terms[f.within].label + "'";
      removed = true;
    }
    if (!removed) break;
  }
  // Has to wait for the last round, as a term past the limit in one round can move up in the next.
  for (int i : ranked) {
    if (terms[i].reason.empty() && !chosen[i]) terms[i].reason = "past the limit";
  }
  for (int i : picked) terms[i].chosen = true;
  return picked;
}

}  // namespace hl
