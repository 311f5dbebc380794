// Placeholder until the field rules land.
#include "values/field_io.h"

namespace hl {
void store_number(Table&, int, const Number&) {}
void store_integer(Table&, int, int64_t) {}
void store_decimal(Table&, int, double) {}
Number read_number(const Table&, int) { return Number::of_integer(0); }
Number parse_number(std::string_view, int, int) { return Number::of_integer(0); }
}  // namespace hl
