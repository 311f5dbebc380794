// Per-column sums, sums of squares and the sums of products of every pair of columns of
// a data table, accumulated one row at a time from the row's cells that read other than
// 0: a row of k cells with m such cells costs m squared, not k squared. Each sum adds its
// terms in row order, as a plain row-by-row sum would; terms of 0 leave a sum as it is.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "similarity/row_cells.h"
#include "values/number.h"

namespace hl {

/// `Value` is int64_t for tables of whole numbers (exact sums) or double.
template <typename Value>
class PairSums {
 public:
  explicit PairSums(int columns)
      : k_(columns),
        sums_(static_cast<size_t>(columns)),
        squares_(static_cast<size_t>(columns)),
        products_(static_cast<size_t>(columns) * static_cast<size_t>(columns > 0 ? columns - 1 : 0) / 2) {}

  /// Adds a row from its cells in field order; cells that read 0 are passed over.
  void add_row(const std::vector<NonzeroCell>& cells) {
    values_.clear();
    fields_.clear();
    for (const NonzeroCell& c : cells) {
      const Value v = value_of(c.value);
      if (v == 0) continue;
      values_.push_back(v);
      fields_.push_back(static_cast<size_t>(c.cell));
    }
    for (size_t a = 0; a < values_.size(); ++a) {
      const size_t i = fields_[a];
      const Value x = values_[a];
      sums_[i] += x;
      squares_[i] += x * x;
      const size_t row = start(i) - i - 1;  // index of (i, j) is row + j
      for (size_t b = a + 1; b < values_.size(); ++b) products_[row + fields_[b]] += x * values_[b];
    }
  }

  /// The cell i of every row: the sum and the sum of squares of its cells.
  Number sum(int i) const { return number_of(sums_[static_cast<size_t>(i)]); }
  Number sum_of_squares(int i) const { return number_of(squares_[static_cast<size_t>(i)]); }
  /// The sum of the products of cells i and j (i != j) of every row.
  Value product(int i, int j) const {
    if (i > j) std::swap(i, j);
    const size_t row = start(static_cast<size_t>(i));
    return products_[row + static_cast<size_t>(j - i - 1)];
  }

  static Number number_of(Value v) {
    if constexpr (std::is_same_v<Value, int64_t>) {
      return Number::of_integer(v);
    } else {
      return Number::of_decimal(v, 0);
    }
  }

 private:
  static Value value_of(const Number& n) {
    if constexpr (std::is_same_v<Value, int64_t>) {
      return n.integer;
    } else {
      return n.as_double();
    }
  }
  // Where row i of the upper triangle (the pairs (i, j) with j > i) starts.
  size_t start(size_t i) const {
    const size_t k = static_cast<size_t>(k_);
    return i * (2 * k - i - 1) / 2;
  }

  int k_;
  std::vector<Value> sums_, squares_, products_;
  std::vector<Value> values_;
  std::vector<size_t> fields_;
};

}  // namespace hl
