// Test helpers of the chi-square stage: matrix.dbf and words.dbf from counts, and the
// cells of a table as text.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/host.h"
#include "platform/store/field_io.h"
#include "platform/store/table.h"
#include "values/text.h"

namespace hl::testing {

/// matrix.dbf (N(7,0) fields V1, V2, ...) with these rows, and words.dbf with one word per
/// column (W1, W2, ... with VARNAME v1, v2, ...).
inline void write_matrix_and_words(const std::filesystem::path& dir, Host& host,
                                   const std::vector<std::vector<int>>& rows, size_t words) {
  Store store(dir, host);
  std::vector<FieldDef> fields;
  for (size_t j = 1; j <= words; ++j)
    fields.push_back({"V" + std::to_string(j), FieldType::kNumeric, 7, 0});
  TableHandle matrix_table = store.create("matrix", fields);
  Table& matrix = *matrix_table;
  for (const std::vector<int>& row : rows) {
    matrix.append_blank();
    for (size_t j = 0; j < row.size(); ++j) store_integer(matrix, int(j + 1), row[j]);
  }
  TableHandle w_table = store.create("words", {{"WORD", FieldType::kCharacter, 40, 0},
                                       {"VARNAME", FieldType::kCharacter, 10, 0}});
  Table& w = *w_table;
  for (size_t j = 1; j <= words; ++j) {
    w.append_blank();
    w.put(1, "W" + std::to_string(j));
    w.put(2, "v" + std::to_string(j));
  }
}

/// Every row of a table, each cell without its leading and trailing blanks ("0.166667", "V1").
inline std::vector<std::vector<std::string>> cells_of(const std::filesystem::path& dir,
                                                      Host& host, const std::string& name) {
  Store store(dir, host);
  std::vector<std::vector<std::string>> rows;
  TableHandle t = store.open(name);
  if (!t) return rows;
  for (t->go_top(); !t->eof(); t->skip()) {
    std::vector<std::string> row;
    for (int n = 1; n <= t->field_count(); ++n) row.emplace_back(trim(left_trim(t->get(n))));
    rows.push_back(row);
  }
  return rows;
}

}  // namespace hl::testing
