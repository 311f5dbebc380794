/*
 * Computes a word's rarity weight in Number arithmetic, leaving it for double only at the end.
 */
#include "chisq/contingency_cells.h"

#include "values/number.h"

namespace hl {

double inverse_document_frequency(int64_t total_documents, int64_t documents) {
  const Number ln2 = natural_log(Number::of_integer(2));
  const Number log_total = divide(natural_log(Number::of_integer(total_documents)), ln2);
  // Needs documents above 0, which read_figures checks; 2 of 3 titles give 1.584963 - 1 =
  // 0.584963.
  const Number log_documents = divide(natural_log(Number::of_integer(documents)), ln2);
  return subtract(log_total, log_documents).as_double();
}

}  // namespace hl
