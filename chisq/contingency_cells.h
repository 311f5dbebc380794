// The cells of the contingency tables for one title and one word: what chisq.dbf,
// obs_exp.dbf, expected.dbf, obsexp.dbf and tfidf.dbf hold, from the observed count and
// the column's figures. All at full precision; only the stored texts are rounded.
#pragma once

#include <cstdint>
#include <vector>

namespace hl {

/// What the first pass over matrix.dbf learns of one word field.
struct ColumnFigures {
  double column_sum = 0;  ///< VCOLUMN
  int64_t documents = 0;  ///< VDOCFREQ: rows whose count is above 0
  double idf = 0;         ///< LOGTOTDOCS - LOGDOCFREQ (only when documents > 0)
};

/// IDF of a word: log2 of the total documents minus log2 of its document frequency, each
/// a quotient of two natural logarithms.
double inverse_document_frequency(int64_t total_documents, int64_t documents);

/// VEXP := (ROWMARGIN x VCOLUMN) / VSUM, the multiplication first; a grand total of 0
/// gives 0.
inline double expected_value(double row_margin, double column_sum, double grand_total) {
  return grand_total == 0 ? 0 : (row_margin * column_sum) / grand_total;
}

/// The five cells of one title and word, `observed` being the count as chisq.dbf holds it.
struct ContingencyCells {
  double chi_square;  ///< (obs - e)^2 / e when e > 0, else obs itself
  double difference;  ///< obs - e
  double expected;    ///< e
  double ratio;       ///< obs / e when e > 0, else 0
  double tfidf;       ///< obs x IDF when the word occurs somewhere, else 0
};

inline ContingencyCells contingency_cells(double observed, double row_margin,
                                          double grand_total, const ColumnFigures& column) {
  const double e = expected_value(row_margin, column.column_sum, grand_total);
  ContingencyCells c{};
  if (e > 0) {
    const double d = observed - e;
    c.chi_square = (d * d) / e;
    c.ratio = observed / e;
  } else {
    c.chi_square = observed;
    c.ratio = 0;
  }
  c.difference = observed - e;
  c.expected = e;
  c.tfidf = column.documents > 0 ? observed * column.idf : 0;
  return c;
}

}  // namespace hl
