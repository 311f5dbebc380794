// The two result tables of a similarity pass, made from the structure of its structure
// source through temp.dbf: the co-occurrence table in its own cell format, then the
// cosine table in N(10,6), which leaves temp.dbf holding the cosine table's structure.
#pragma once

#include <vector>

#include "platform/store/table.h"
#include "similarity/similarity_pass.h"

namespace hl {

inline constexpr int kCosineWidth = 10;
inline constexpr int kCosineDecimals = 6;

/// Creates both tables, each with as many blank rows as it has fields; all closed after.
/// Their fields are those of the structure source, or `fields` when given.
void create_result_tables(Store& store, const SimilarityTables& tables,
                          const std::vector<FieldDef>* fields = nullptr);

}  // namespace hl
