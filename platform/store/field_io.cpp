#include "platform/store/field_io.h"

#include <string>

#include "platform/base/run_error.h"
#include "values/number_text.h"

namespace hl {

namespace {

// Numeric fields are at most this wide; wider ones (not made by the store) go to the heap.
constexpr int kWidestNumericField = 255;

// Formats with `format` into a buffer of the field's width, puts it, and raises the data
// width error when the text came out as asterisks.
template <typename Value, typename Format>
void store_formatted(Table& table, int field, Value value, Format format) {
  const FieldDef& def = table.field(field);
  const int width = def.width > 0 ? def.width : 0;
  char stack_buffer[kWidestNumericField];
  std::string heap_buffer;
  char* text = stack_buffer;
  if (width > kWidestNumericField) {
    heap_buffer.resize(static_cast<size_t>(width));
    text = heap_buffer.data();
  }
  const bool fits = format(value, width, def.decimals, text);
  table.put(field, std::string_view(text, static_cast<size_t>(width)));
  if (!fits) table.host().raise(data_width_error(def.name, table.name(), table.recno()));
}

}  // namespace

void store_integer(Table& table, int field, int64_t value) {
  store_formatted(table, field, value, format_integer);
}

void store_decimal(Table& table, int field, double value) {
  store_formatted(table, field, value, format_decimal);
}

void store_number(Table& table, int field, const Number& value) {
  if (value.is_integer()) {
    store_integer(table, field, value.integer);
  } else {
    store_decimal(table, field, value.decimal);
  }
}

Number read_number(const Table& table, int field) {
  const FieldDef& def = table.field(field);
  return parse_number(table.get(field), def.width, def.decimals);
}

}  // namespace hl
