#include "similarity/result_tables.h"

#include "platform/store/structure_table.h"

namespace hl {

namespace {

constexpr int kSourceSlot = 1;
constexpr int kStructureSlot = 2;
constexpr int kResultSlot = 3;
constexpr int kStructureNumberWidth = 3;
constexpr std::string_view kStructureTable = "temp";

// Sets the length and decimals of every row of the structure table.
void set_every_format(Store& store, int width, int decimals) {
  Table* temp = store.open(kStructureSlot, kStructureTable);
  if (temp == nullptr) return;
  const std::string length = format_whole_number(width, kStructureNumberWidth);
  const std::string places = format_whole_number(decimals, kStructureNumberWidth);
  for (temp->go_top(); !temp->eof(); temp->skip()) {
    temp->put(kFieldLenField, length);
    temp->put(kFieldDecField, places);
  }
  store.close(kStructureSlot);
}

void create_with_blank_rows(Store& store, const std::string& name) {
  Table& table = store.create_from(kResultSlot, name, kStructureTable);
  for (int row = 0; row < table.field_count(); ++row) table.append_blank();
  store.close(kResultSlot);
}

}  // namespace

void create_result_tables(Store& store, const SimilarityTables& tables) {
  Table* source = store.open(kSourceSlot, tables.structure_source);
  if (source != nullptr && source->field_count() > 0) {
    source->write_structure(kStructureTable);
  } else {
    // A source without fields describes none: the result tables get none either.
    store.create_structure(kStructureSlot, kStructureTable);
    store.close(kStructureSlot);
  }
  store.close(kSourceSlot);

  set_every_format(store, tables.coocc_width, tables.coocc_decimals);
  create_with_blank_rows(store, tables.coocc);
  set_every_format(store, kCosineWidth, kCosineDecimals);
  create_with_blank_rows(store, tables.cosine);
}

}  // namespace hl
