/*
 * Chooses the terms of the word list and gives every term left out a reason. choose_terms applies
 * its rules in turn to the terms whose reason is still empty, so the first rule that fits is the
 * one kept. The single words that pass the early rules serve twice: relative_relevance fits its
 * line to them, then they are tested against kGenericScore. The caller must have set c_value,
 * own_titles, line and relevance beforehand.
 */
#include "terms/term_choice.h"

#include <algorithm>
#include <cmath>

namespace hl {

namespace {

// Each known relevance as its distance from the line fitted to the single words' scores
// over log(1 + titles), in standard deviations of those words.
void relative_relevance(std::vector<Term>& terms, const std::vector<int>& singles) {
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
  // Words that all stand in equally many titles make sxx 0; a flat line at the mean then avoids a
  // division by zero.
  const double slope = sxx > 0 ? sxy / sxx : 0;
  double sse = 0;
  for (int i : singles) {
    const double e = terms[i].relevance - (my + slope * (x(terms[i]) - mx));
    sse += e * e;
  }
  const double sd = std::sqrt(sse / n);
  if (sd == 0) return;
  for (Term& t : terms) {
    // Terms of several words are measured against the line too, though only single words shaped
    // it.
    if (t.relevance_known) t.relevance = (t.relevance - (my + slope * (x(t) - mx))) / sd;
  }
}

bool better(const Term& x, const Term& y) {
  if (x.c_value != y.c_value) return x.c_value > y.c_value;
  if (x.titles != y.titles) return x.titles > y.titles;
  // std::sort does not keep the order of equal elements, so the form settles the remaining ties.
  return x.form < y.form;
}

}  // namespace

long long default_min_titles(long long titles) {
  // 100 titles give 0.8, rounded to 1 and raised to 2; 10,000 titles give 8.
  return std::max<long long>(2, std::llround(0.08 * std::sqrt(static_cast<double>(titles))));
}

std::vector<int> choose_terms(std::vector<Term>& terms, long long min_titles, int top) {
  std::vector<int> singles;
  for (size_t i = 0; i < terms.size(); ++i) {
    Term& t = terms[i];
    if (t.reason.empty() && t.titles < min_titles) t.reason = "under the minimum";
    if (t.reason.empty() && t.line.empty()) t.reason = "normalises like another term";
    if (t.reason.empty() && t.words == 1 && t.relevance_known) singles.push_back(static_cast<int>(i));
  }
  relative_relevance(terms, singles);
  for (int i : singles) {
    if (terms[i].relevance < kGenericScore) terms[i].reason = "generic";
  }

  std::vector<int> ranked;
  for (size_t i = 0; i < terms.size(); ++i) {
    Term& t = terms[i];
    if (t.reason.empty() && t.own_titles < min_titles) t.reason = "nested";
    if (t.reason.empty()) ranked.push_back(static_cast<int>(i));
  }
  std::sort(ranked.begin(), ranked.end(), [&](int x, int y) { return better(terms[x], terms[y]); });
  if (ranked.size() > static_cast<size_t>(top)) {
    for (size_t k = static_cast<size_t>(top); k < ranked.size(); ++k) terms[ranked[k]].reason = "past the limit";
    ranked.resize(static_cast<size_t>(top));
  }
  for (int i : ranked) terms[i].chosen = true;
  return ranked;
}

}  // namespace hl
