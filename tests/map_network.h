// The cosine network of a finished run, read from its tables with the tests' own dBASE
// reader: words.dbf, cosine.dbf, coocc.dbf and the column sums of matrix.dbf. The maps'
// own load_network must read the same.
#pragma once

#include <filesystem>
#include <string>

#include "maps/word_network.h"
#include "similarity/word_rows.h"
#include "tests/dbf_reader.h"
#include "values/text.h"

namespace hl::testing {

inline std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

inline double cell_value(const std::string& cell) {
  return cell.find_first_not_of(' ') == std::string::npos ? 0 : std::stod(cell);
}

/// The network of the tables in `dir`; empty when one of them is missing or malformed.
inline WordNetwork network_of_run(const std::filesystem::path& dir) {
  const DbfTable words = read_dbf((dir / "words.dbf").string());
  const DbfTable cosine = read_dbf((dir / "cosine.dbf").string());
  const DbfTable coocc = read_dbf((dir / "coocc.dbf").string());
  const DbfTable matrix = read_dbf((dir / "matrix.dbf").string());
  WordNetwork n;
  if (!words.ok() || !cosine.ok() || !coocc.ok() || !matrix.ok()) return n;
  const size_t k = words.rows.size();
  const int word = words.field_index("WORD"), varname = words.field_index("VARNAME");
  for (const DbfRow& row : words.rows) {
    n.words.push_back(trimmed(row.cells[size_t(word)]));
    n.labels.push_back(display_label(row.cells[size_t(word)]));
    n.varnames.push_back(trimmed(row.cells[size_t(varname)]));
    const int column = matrix.field_index(upper(n.varnames.back()));
    double sum = 0;
    for (const DbfRow& m : matrix.rows) sum += column < 0 ? 0 : cell_value(m.cells[size_t(column)]);
    n.frequency.push_back(sum);
  }
  for (size_t i = 0; i < k; ++i)
    for (size_t j = 0; j < k; ++j) {
      n.cosine.push_back(cell_value(cosine.rows[i].cells[j]));
      n.coocc.push_back(cell_value(coocc.rows[i].cells[j]));
    }
  return n;
}

}  // namespace hl::testing
