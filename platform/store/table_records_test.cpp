/*
 * Checks that ready-made record text, flag byte included, goes into a table unchanged and comes
 * back the same from the file.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/store/table.h"
#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

class TableRecordsTest : public ::testing::Test {
 protected:
  // A record is one flag byte, two bytes of A and three of B, so 6 in all.
  TableHandle create(Store& store) {
    return store.create("rows", {{"A", FieldType::kCharacter, 2, 0},
                                    {"B", FieldType::kNumeric, 3, 0}});
  }
  hl::testing::TestDir tmp_;
  const fs::path& dir_ = tmp_.path();
  TestHost host_;
};

TEST_F(TableRecordsTest, WholeRecordsGoInAsTheyAreAndReadBackWithTheirFlag) {
  {
    // Store and handle end with this block, so the checks after it read what reached the file.
    Store store(dir_, host_);
    TableHandle handle = create(store);
    Table& t = *handle;
    t.append_blank();
    // Twelve bytes are two records of 6; the "*" opens the second and marks it deleted.
    t.append_records(" ab  1*cd  2");
    EXPECT_EQ(t.recno(), 3);  // the last appended row is current
    EXPECT_EQ(t.get(1), "cd");
    t.append_records("");
    EXPECT_EQ(t.row_count(), 3);
    // Three bytes are half a record, which is refused.
    EXPECT_THROW(t.append_records(" ab"), std::invalid_argument);
  }
  Store store(dir_, host_);
  TableHandle t = store.open("rows");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->row_count(), 3);
  EXPECT_EQ(t->record(), "      ");
  t->skip();
  EXPECT_EQ(t->record(), " ab  1");
  t->skip();
  EXPECT_EQ(t->record(), "*cd  2");
  EXPECT_TRUE(t->deleted());
  t->skip();
  EXPECT_TRUE(t->eof());
  EXPECT_EQ(t->record(), "      ");
  EXPECT_EQ(fs::file_size(dir_ / "rows.dbf"), 32u + 2 * 32 + 1 + 3 * 6 + 1);
}

}  // namespace
}  // namespace hl
