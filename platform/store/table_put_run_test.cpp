/*
 * Writes rows with put_run() through one Store, lets it close, and reads them back through a
 * second one, so the values compared come from the file and not from buffered rows. The file's
 * size then shows that no surplus bytes reached the disk.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/store/table.h"
#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

class PutRunTest : public ::testing::Test {
 protected:
  // Must stay ahead of dir_, which is initialized from it.
  hl::testing::TestDir tmp_;
  const fs::path& dir_ = tmp_.path();
  TestHost host_;
};

TEST_F(PutRunTest, WritesNeighbouringFieldsInOneCopyAndStopsAtTheRecordEnd) {
  {
    Store store(dir_, host_);
    Table& t = store.create(1, "cells", {{"A", FieldType::kCharacter, 2, 0},
                                         {"B", FieldType::kNumeric, 3, 0},
                                         {"C", FieldType::kNumeric, 3, 0}});
    t.append_blank();
    // Starts at B: six bytes fill B and C, and A keeps its blanks.
    t.put_run(2, "  1  2");
    t.append_blank();
    // The fields take 2 + 3 + 3 = 8 bytes; the other eight, "overflow", are dropped.
    t.put_run(1, "xy  3  4overflow");
    t.go_to(3);  // end-of-table: ignored
    t.put_run(1, "zz");
  }
  Store store(dir_, host_);
  Table* t = store.open(1, "cells");
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->row_count(), 2);
  EXPECT_EQ(t->get(1), "  ");
  EXPECT_EQ(t->get(2), "  1");
  EXPECT_EQ(t->get(3), "  2");
  t->skip();
  EXPECT_EQ(t->get(1), "xy");
  EXPECT_EQ(t->get(2), "  3");
  EXPECT_EQ(t->get(3), "  4");
  EXPECT_EQ(t->deleted(), false);
  // The file ends where the header says (no overflow written past the last record).
  EXPECT_EQ(fs::file_size(dir_ / "cells.dbf"), 32u + 3 * 32 + 1 + 2 * 9 + 1);
}

}  // namespace
}  // namespace hl
