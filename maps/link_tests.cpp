#include "maps/link_tests.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "values/number_text.h"

namespace hl {

namespace {

// Terms below this share of the sum so far change no digit of it.
constexpr double kNegligibleTerm = 1e-17;
constexpr int kPValueDigits = 7;
// Decimals of a p-value's base-10 logarithm: 1e-9 in it is 2.3e-9 relative in p.
constexpr int kLog10Decimals = 9;

double log_factorial(int64_t n) {
  int sign = 0;
  return lgamma_r(static_cast<double>(n) + 1, &sign);
}

double log_choose(int64_t n, int64_t r) { return log_factorial(n) - log_factorial(r) - log_factorial(n - r); }

}  // namespace

double log_upper_tail(int64_t k, int64_t marked, int64_t drawn, int64_t total) {
  const int64_t low = std::max<int64_t>(0, marked + drawn - total), high = std::min(marked, drawn);
  if (k <= low) return 0;
  if (k > high) return -INFINITY;
  const double log_all = log_choose(total, drawn);
  const auto log_pmf = [&](int64_t x) { return log_choose(marked, x) + log_choose(total - marked, drawn - x) - log_all; };
  const auto m = static_cast<double>(marked), n = static_cast<double>(drawn), t = static_cast<double>(total);
  const int64_t mode = static_cast<int64_t>(std::floor((n + 1) * (m + 1) / (t + 2)));
  double sum = 1, term = 1;
  if (k > mode) {
    // Past the mode the terms fall: sum them from k up, relative to the first.
    for (int64_t x = k; x < high; ++x) {
      const double xd = static_cast<double>(x);
      term *= (m - xd) * (n - xd) / ((xd + 1) * (t - m - n + xd + 1));
      sum += term;
      if (term < kNegligibleTerm * sum) break;
    }
    return log_pmf(k) + std::log(sum);
  }
  // At or below the mode the tail is large: one less the lower tail, summed from k - 1 down.
  for (int64_t x = k - 1; x > low; --x) {
    const double xd = static_cast<double>(x);
    term *= xd * (t - m - n + xd) / ((m - xd + 1) * (n - xd + 1));
    sum += term;
    if (term < kNegligibleTerm * sum) break;
  }
  return std::log1p(-std::exp(log_pmf(k - 1) + std::log(sum)));
}

void append_p_value(std::string& out, double log_p) {
  if (!(log_p < 0)) {
    out += '1';
    return;
  }
  // Readers refuse a double below the normal range (igraph: "underflow"): such a p-value
  // reads 0, and its logarithm tells it.
  if (log_p < std::log(std::numeric_limits<double>::min())) {
    out += '0';
    return;
  }
  const double log10_p = log_p / std::log(10.0);
  double exponent = std::floor(log10_p);
  double mantissa = std::pow(10.0, log10_p - exponent);
  const double scale = std::pow(10.0, kPValueDigits - 1);
  mantissa = std::round(mantissa * scale) / scale;
  if (mantissa >= 10) mantissa /= 10, exponent += 1;
  append_fixed(out, mantissa, kPValueDigits - 1);
  out += exponent < 0 ? "e-" : "e+";
  const auto e = static_cast<int64_t>(std::fabs(exponent));
  if (e < 10) out += '0';
  append_integer(out, e);
}

void append_log10_p_value(std::string& out, double log_p) {
  append_fixed(out, std::isinf(log_p) ? -std::numeric_limits<double>::max() : log_p / std::log(10.0), kLog10Decimals);
}

namespace {

// The titles holding each word and each pair of words, from one title's words at a time.
struct Holding {
  explicit Holding(size_t k) : k(k), holding(k, 0), both(k * k, 0) {}
  void add(const Occurrence* first, const Occurrence* last) {
    for (const Occurrence* a = first; a != last; ++a) {
      if (a->word >= k) continue;
      ++holding[a->word];
      int32_t* row = &both[size_t{a->word} * k];
      for (const Occurrence* b = a + 1; b != last; ++b)
        if (b->word < k) ++row[b->word];
    }
  }
  size_t k;
  std::vector<int64_t> holding;
  std::vector<int32_t> both;
};

LinkTests tests_of(const Holding& h, int64_t titles, const WordNetwork& network, double fdr);

}  // namespace

LinkTests test_links(const TitleCounts& titles, const WordNetwork& network, double fdr) {
  const size_t k = network.size();
  if (static_cast<size_t>(titles.words) != k) {
    LinkTests tests;
    tests.fdr = fdr;
    return tests;
  }
  Holding h(k);
  for (size_t t = 0; t + 1 < titles.start.size(); ++t)
    h.add(titles.occurrences.data() + titles.start[t], titles.occurrences.data() + titles.start[t + 1]);
  return tests_of(h, titles.titles, network, fdr);
}

LinkTests test_links(const OccurrenceList& counts, const WordNetwork& network, double fdr) {
  const size_t k = network.size();
  if (static_cast<size_t>(counts.words()) != k) {
    LinkTests tests;
    tests.fdr = fdr;
    return tests;
  }
  Holding h(k);
  OccurrenceList::Reader reader = counts.read();
  for (ListedTitle t; reader.next(t);) h.add(t.words.data(), t.words.data() + t.words.size());
  return tests_of(h, counts.titles(), network, fdr);
}

namespace {

LinkTests tests_of(const Holding& h, int64_t titles, const WordNetwork& network, double fdr) {
  LinkTests tests;
  tests.fdr = fdr;
  const size_t k = network.size();
  const std::vector<int64_t>& holding = h.holding;
  const std::vector<int32_t>& both = h.both;
  tests.log_p.assign(k * k, 0.0);
  tests.significant.assign(k * k, 0);
  std::vector<size_t> links;
  for (size_t i = 0; i < k; ++i)
    for (size_t j = i + 1; j < k; ++j) {
      if (!(network.cosine_at(i, j) > 0)) continue;
      const double p = log_upper_tail(both[i * k + j], holding[i], holding[j], titles);
      tests.log_p[i * k + j] = tests.log_p[j * k + i] = p;
      links.push_back(i * k + j);
    }
  // Benjamini-Hochberg: the largest rank r whose p-value is at most r q / m, and every
  // link up to it.
  std::stable_sort(links.begin(), links.end(), [&](size_t a, size_t b) { return tests.log_p[a] < tests.log_p[b]; });
  const double m = static_cast<double>(links.size());
  size_t passed = 0;
  for (size_t r = links.size(); r > 0; --r)
    if (tests.log_p[links[r - 1]] <= std::log(static_cast<double>(r) * fdr / m)) {
      passed = r;
      break;
    }
  for (size_t r = 0; r < passed; ++r) {
    const size_t i = links[r] / k, j = links[r] % k;
    tests.significant[i * k + j] = tests.significant[j * k + i] = 1;
  }
  tests.tested = links.size();
  tests.passed = passed;
  return tests;
}

}  // namespace

}  // namespace hl
