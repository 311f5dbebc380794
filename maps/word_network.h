// The cosine network of the words, as the similarity pass left it in its tables: the words
// with their display labels and frequencies, and the cosine and co-occurrence of every pair.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/store/table.h"

namespace hl {

struct WordNetwork {
  std::vector<std::string> words;     ///< WORD as stored, trailing spaces removed
  std::vector<std::string> labels;    ///< display labels, as in the DL and Pajek files
  std::vector<std::string> varnames;  ///< VARNAME, trailing spaces removed (v1, v2, ...)
  std::vector<double> frequency;      ///< column sums of matrix.dbf, one per word
  std::vector<double> cosine;         ///< k × k, row-major, as stored above the diagonal and
                                      ///< mirrored below it; diagonal 0
  std::vector<double> coocc;          ///< k × k, the same (the blank diagonal 0)
  int cosine_decimals = 6;            ///< decimals of the cosine table's fields
  int coocc_decimals = 0;             ///< decimals of the co-occurrence table's fields

  size_t size() const { return words.size(); }
  double cosine_at(size_t i, size_t j) const { return cosine[i * size() + j]; }
  double coocc_at(size_t i, size_t j) const { return coocc[i * size() + j]; }
};

/// Reads words.dbf, the cosine and co-occurrence tables, and the column sums of
/// `frequency_table` over all its rows. All tables are closed when it returns. The words
/// are the rows of words.dbf; a cell, row or table that is missing (a table the user gave
/// up on the error screen) reads 0.
WordNetwork load_network(Store& store, const std::string& cosine_table,
                         const std::string& coocc_table, const std::string& frequency_table);

/// The same in steps: the words and the cosines (no co-occurrences yet, every frequency
/// 0); the co-occurrences into that network, which touches nothing else of it; the column sums of `frequency_table` for k words.
WordNetwork load_words_and_cosines(Store& store, const std::string& cosine_table);
void load_cooccurrences(Store& store, const std::string& coocc_table, WordNetwork& network);
std::vector<double> load_frequencies(Store& store, const std::string& frequency_table, size_t k);

}  // namespace hl
