/*
 * Stores numbers into a real table and checks the exact field text, the value read back and the
 * errors that reached the host. The fixture creates one table with a single blank row for each
 * test, and the tests overwrite fields of that row. Errors collect in host_, so a test that counts
 * them depends on what was stored before.
 */
#include "platform/store/field_io.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"
#include "values/number_text.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

// A table with one numeric field of every shape the program stores, in a temporary
// directory, on a fresh blank row.
class FieldIoTest : public ::testing::Test {
 protected:
  // Field numbers start at 1 and must follow the order of the list given to create() in SetUp.
  enum Field { kN6_0 = 1, kN7_0, kN8_0, kN10_6, kN11_3, kN12_6, kN13_3 };
  ~FieldIoTest() noexcept override = default;  // TearDown closes the table first

  void SetUp() override {
    dir_ = temp_.path();
    store_ = std::make_unique<Store>(dir_, host_);
    table_ = store_->create("numbers",
                             {{"N6_0", FieldType::kNumeric, 6, 0},
                              {"N7_0", FieldType::kNumeric, 7, 0},
                              {"N8_0", FieldType::kNumeric, 8, 0},
                              {"N10_6", FieldType::kNumeric, 10, 6},
                              {"N11_3", FieldType::kNumeric, 11, 3},
                              {"N12_6", FieldType::kNumeric, 12, 6},
                              {"N13_3", FieldType::kNumeric, 13, 3}});
    table_->append_blank();
  }

  void TearDown() override {
    table_.close();
    store_.reset();
  }

  std::string stored(int field) const { return std::string(table_->get(field)); }

  // Members are destroyed in reverse order, so the store goes before the host and the temporary
  // directory it was built on.
  testing::TestDir temp_;
  fs::path dir_;
  TestHost host_;
  std::unique_ptr<Store> store_;
  TableHandle table_;
};

TEST_F(FieldIoTest, StoresTheNumberTextOfTheField) {
  // One third is cut to six decimals and set to the right: eight characters after two spaces.
  store_number(*table_, kN10_6, divide(Number::of_integer(1), Number::of_integer(3)));
  EXPECT_EQ(stored(kN10_6), "  0.333333");
  EXPECT_EQ(number_text(read_number(*table_, kN10_6)), "  0.333333");
  store_integer(*table_, kN12_6, 5);
  EXPECT_EQ(stored(kN12_6), "    5.000000");
  // A half rounds away from zero; rounding to even would give 2.
  store_decimal(*table_, kN7_0, 2.5);
  EXPECT_EQ(stored(kN7_0), "      3");
  store_decimal(*table_, kN11_3, 8.995);
  EXPECT_EQ(stored(kN11_3), "      8.995");
  // The minus sign takes a position too, so seven digits fill the eight exactly.
  store_number(*table_, kN8_0, Number::of_integer(-1234567));
  EXPECT_EQ(stored(kN8_0), "-1234567");
  EXPECT_TRUE(host_.errors.empty());
}

TEST_F(FieldIoTest, BlankRowReadsZeroInTheFieldsOwnWidth) {
  const Number whole = read_number(*table_, kN7_0);
  EXPECT_TRUE(whole.is_integer());
  EXPECT_EQ(number_text(whole), "      0");
  const Number decimal = read_number(*table_, kN11_3);
  EXPECT_FALSE(decimal.is_integer());
  // The number's width counts the positions before the point: 11 - 3 decimals - 1 for the point =
  // 7.
  EXPECT_EQ(decimal.width, 7);
  EXPECT_EQ(decimal.decimals, 3);
  EXPECT_EQ(number_text(decimal), "      0.000");
}

TEST_F(FieldIoTest, TooWideValueFillsAsterisksAndRaisesTheDataWidthError) {
  // Seven digits for six positions.
  store_integer(*table_, kN6_0, 1'000'000);
  EXPECT_EQ(stored(kN6_0), "******");
  ASSERT_EQ(host_.errors.size(), 1u);
  const RunError& e = host_.errors[0];
  EXPECT_EQ(e.description, "Data width error");
  EXPECT_EQ(e.general_code, 34);
  EXPECT_EQ(e.sub_code, 1021);
  EXPECT_EQ(e.operation, "N6_0");
  EXPECT_TRUE(e.can_default);
  // Going on keeps the asterisks, which read back as 0.
  const Number back = read_number(*table_, kN6_0);
  EXPECT_TRUE(back.is_integer());
  EXPECT_EQ(back.integer, 0);
}

TEST_F(FieldIoTest, LogarithmOfZeroRaisesTheDataWidthError) {
  // Zero has no finite logarithm, so the field cannot hold the result as digits and must take the
  // same path as a value too wide.
  store_number(*table_, kN12_6, natural_log(Number::of_integer(0)));
  EXPECT_EQ(stored(kN12_6), "************");
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0].operation, "N12_6");
}

TEST_F(FieldIoTest, LargestStorableValues) {
  const struct {
    int field;
    // The point uses a position as well: N(10,6) leaves 10 - 6 - 1 = 3 digits before it, hence
    // 999.999999.
    double largest;
    double step;  // one unit of the last decimal
  } limits[] = {{kN6_0, 999999, 1},           {kN7_0, 9999999, 1},
                {kN8_0, 99999999, 1},         {kN10_6, 999.999999, 1e-6},
                {kN11_3, 9999999.999, 1e-3},  {kN12_6, 99999.999999, 1e-6},
                {kN13_3, 999999999.999, 1e-3}};
  for (const auto& l : limits) {
    SCOPED_TRACE(table_->field_name(l.field));
    // The counts below are for this field alone, so errors of the previous one must go.
    host_.errors.clear();
    store_decimal(*table_, l.field, l.largest);
    EXPECT_TRUE(host_.errors.empty());
    EXPECT_EQ(read_number(*table_, l.field).as_double(), l.largest);
    // One step more carries into a new digit: 999.999999 becomes 1000.000000, eleven characters
    // for ten positions.
    store_decimal(*table_, l.field, l.largest + l.step);
    EXPECT_EQ(host_.errors.size(), 1u);
    // A negative value has one position less for its digits.
    store_decimal(*table_, l.field, -l.largest);
    EXPECT_EQ(host_.errors.size(), 2u);
    // Dividing by ten drops one digit to make room for the minus sign: 999999 in N(6,0) gives
    // -99999, and 999.999999 in N(10,6) gives -99.999999.
    const double negative_largest = -std::trunc(l.largest / 10 / l.step) * l.step;
    store_decimal(*table_, l.field, negative_largest);
    // Still two: this value fits and adds no error.
    EXPECT_EQ(host_.errors.size(), 2u);
    // Multiplying by the step may round in binary, so equality is too strict; a quarter step still
    // tells neighbouring values apart.
    EXPECT_NEAR(read_number(*table_, l.field).as_double(), negative_largest, l.step / 4);
  }
}

TEST_F(FieldIoTest, ValuesSurviveFlushAndReopen) {
  // 0.0625 is exact in binary, so the text only gains zeros and no rounding hides a lost digit.
  store_decimal(*table_, kN12_6, 0.0625);
  store_integer(*table_, kN8_0, 42);
  // The first handle is closed before the same table is opened again, so the values must have
  // outlived it.
  table_.close();
  TableHandle reopened = store_->open("numbers");
  ASSERT_TRUE(reopened);
  EXPECT_EQ(reopened->get(kN12_6), "    0.062500");
  EXPECT_EQ(read_number(*reopened, kN8_0).integer, 42);
}

}  // namespace
}  // namespace hl
