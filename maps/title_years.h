// The publication years of the titles, where the run's directory has them: records.csv of
// `hl import` (its columns `line` and `year`), else years.txt (one year a line, aligned with
// text.txt). And the years of each word: the titles holding it, their mean and quartiles.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/store/table.h"

namespace hl {

/// Per line of text.txt (index line - 1), its year; 0 where unknown. Empty when the
/// directory has neither file. A year is a whole number from 1000 to 2999.
std::vector<int> read_title_years(Store& store);

struct WordYears {
  int64_t titles = 0;  ///< titles holding the word that have a year
  double mean = 0, q1 = 0, median = 0, q3 = 0;
};

/// Collects the years of the titles per word, as counts per year.
class YearCounts {
 public:
  YearCounts(size_t words, const std::vector<int>& years);
  /// Word `w` stands in a title of `year` (ignored when 0).
  void add(size_t w, int year);
  /// Mean and quartiles per word (quartiles between order statistics, linearly, as
  /// spreadsheets and numpy do).
  std::vector<WordYears> summary() const;

 private:
  int first_ = 0, span_ = 0;
  std::vector<uint32_t> counts_;  // words × span_
};

}  // namespace hl
