/*
 * Builds two square, blank tables from one shared scratch structure table. The field list is
 * written there once, and the length and decimals in its rows are then overwritten before each
 * table is created from it. Each format change must therefore come before its own create and after
 * the previous one. Field names and types agree in both tables; only the cell format differs.
 */
#include "similarity/result_tables.h"

#include "platform/store/catalogue.h"
#include "platform/store/structure_table.h"

namespace hl {

namespace {

constexpr int kStructureNumberWidth = 3;
constexpr std::string_view kStructureTable = catalogue::kStructure;

// Sets the length and decimals of every row of the structure table.
void set_every_format(Store& store, int width, int decimals) {
  TableHandle temp = store.open(kStructureTable);
  if (!temp) return;
  const std::string length = format_whole_number(width, kStructureNumberWidth);
  const std::string places = format_whole_number(decimals, kStructureNumberWidth);
  for (temp->go_top(); !temp->eof(); temp->skip()) {
    temp->put(kFieldLenField, length);
    temp->put(kFieldDecField, places);
  }
  temp.close();
}

// One row per field makes the table square: 3 fields give 3 blank rows, which the pass later fills
// by go_to(c1 + 1) without appending.
void create_with_blank_rows(Store& store, const std::string& name) {
  TableHandle table = store.create_from(name, kStructureTable);
  for (int row = 0; row < table->field_count(); ++row) table->append_blank();
  table.close();
}

}  // namespace

void create_result_tables(Store& store, const SimilarityTables& tables,
                          const std::vector<FieldDef>* fields) {
  if (fields != nullptr) {
    TableHandle temp = store.create_structure(kStructureTable);
    for (const FieldDef& f : *fields) {
      const StructureRow row = structure_row(f);
      temp->append_blank();
      temp->put(temp->field_number(kFieldNameField), row.name);
      temp->put(temp->field_number(kFieldTypeField), row.type);
      // Length and decimals hold only until set_every_format overwrites them; name and type last.
      temp->put(temp->field_number(kFieldLenField), row.length);
      temp->put(temp->field_number(kFieldDecField), row.decimals);
    }
    temp.close();
  } else {
    TableHandle source = store.open(tables.structure_source);
    // A source that did not open also takes the else branch, giving tables without fields or rows.
    if (source && source->field_count() > 0) {
      source->write_structure(kStructureTable);
    } else {
      // A source without fields describes none: the result tables get none either.
      store.create_structure(kStructureTable).close();
    }
    source.close();
  }

  set_every_format(store, tables.coocc_width, tables.coocc_decimals);
  create_with_blank_rows(store, tables.coocc);
  set_every_format(store, kCosineWidth, kCosineDecimals);
  create_with_blank_rows(store, tables.cosine);
}

}  // namespace hl
