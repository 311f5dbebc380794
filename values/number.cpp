// Placeholder until the number rules land.
#include "values/number.h"

namespace hl {
namespace {
int g_decimals = 2;
}
Number Number::of_integer(int64_t value) { return Number{Kind::kInteger, value, 0, 10, 0}; }
Number Number::of_decimal(double value, int decimals) {
  return Number{Kind::kDecimal, 0, value, 10, decimals};
}
int decimals_setting() { return g_decimals; }
void set_decimals_setting(int decimals) { g_decimals = decimals; }
Number add(const Number& a, const Number&) { return a; }
Number subtract(const Number& a, const Number&) { return a; }
Number multiply(const Number& a, const Number&) { return a; }
Number divide(const Number& a, const Number&) { return a; }
Number power(const Number& a, const Number&) { return a; }
Number square_root(const Number& a) { return a; }
Number natural_log(const Number& a) { return a; }
Number minimum(const Number& a, const Number&) { return a; }
Number absolute(const Number& a) { return a; }
int compare(const Number&, const Number&) { return 0; }
}  // namespace hl
