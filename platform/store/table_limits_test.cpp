// Tables past 4 GiB and at the limits of their formats, through a file access that puts
// 4 GiB of blank rows in front of the rows on disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/formats/dbf_format.h"
#include "platform/formats/dbf_header.h"
#include "platform/store/table.h"
#include "platform/testing/store_test_util.h"
#include "platform/testing/test_host.h"
#include "platform/testing/test_text.h"

namespace hl {
namespace {

using testing::GapEnv;
using testing::padded;
using testing::read_file;
using testing::TempDir;
using testing::u32_at;
using testing::write_file;

constexpr int64_t k4GiB = int64_t(1) << 32;
// Headers carry a date, so the whole-file comparisons after a flush hold only while the GapEnv's
// today() gives this same day.
constexpr CalendarDate kDate = {2025, 1, 31};

// far.dbf as it lies on disk: a header counting `gap_rows` blank rows (which the GapEnv
// supplies) and then `rows`, each the text of its first field.
struct FarTable {
  DbfLayout layout;
  int64_t gap_rows;

  // Widened to 64 bits before multiplying, since the product is meant to pass 4 GiB.
  int64_t gap() const { return gap_rows * int64_t(layout.record_length); }
  // The padding runs over all the fields behind the first, so the result is one record long with
  // its flag, as append_records() would take it.
  std::string record(const std::string& text, char flag = ' ') const {
    return flag + padded(text, layout.record_length - 1);
  }
  // A negative count means the header counts the blank rows plus `rows`; the blank rows themselves
  // are not in the bytes returned.
  std::string on_disk(const std::vector<std::string>& rows, int64_t count = -1) const {
    std::string bytes = encode_header(layout, count >= 0 ? count : gap_rows + int64_t(rows.size()), kDate);
    for (const std::string& r : rows) bytes += r;
    return bytes + char(dbf::kEndOfFile);
  }
  // The gap begins right after the header. Its size is taken at the call, so gap_rows must have
  // its final value before.
  GapEnv env() const { return GapEnv("far.dbf", int64_t(layout.header_length), gap()); }
};

class TableLimitsTest : public ::testing::Test {
 protected:
  TempDir dir;
  TestHost host;
  std::string disk() { return read_file(dir / "far.dbf"); }
};

TEST_F(TableLimitsTest, RowsPastFourGiBAreReadWrittenAndPackedAtTheirOwnOffsets) {
  // Rows of about 60 kB: the rows on disk start past 4 GiB, the pack copies few of them.
  std::vector<FieldDef> fields;
  for (int i = 1; i <= 60; ++i) fields.push_back({"F" + std::to_string(i), FieldType::kCharacter, 999, 0});
  // The gap is filled in two lines further down, because it depends on the record length that
  // make_layout() works out.
  FarTable far{make_layout(fields), 0};
  const int64_t length = int64_t(far.layout.record_length);
  // A record is 60 * 999 + 1 = 59941 bytes, so this is 71653 + 1 = 71654 rows, or 4295012414
  // bytes: the first row on disk starts just past 4 GiB.
  far.gap_rows = k4GiB / length + 1;
  const int64_t m = far.gap_rows;
  write_file(dir / "far.dbf", far.on_disk({far.record("A"), far.record("B"), far.record("C")}));
  GapEnv env = far.env();
  {
    Store store(dir.path(), host, env);
    TableHandle t = store.open("far");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->row_count(), m + 3);
    // Record m is the last row of the gap and m + 1 the first on disk; an offset cut to 32 bits
    // would miss this border.
    t->go_to(m);
    EXPECT_EQ(t->get(1), padded("", 999));
    t->go_to(m + 1);
    EXPECT_EQ(t->get(1), padded("A", 999));
    t->go_to(m + 2);
    t->mark_deleted();
    t->go_to(m + 3);
    t->put(1, "CHANGED");
    t->append_blank();
    t->put(1, "D");
    t->flush();
    EXPECT_EQ(disk(), far.on_disk({far.record("A"), far.record("B", '*'), far.record("CHANGED"),
                                   far.record("D")}));
    // Marking, changing and appending may write only the header and the rows concerned, none of
    // the blank ones.
    EXPECT_EQ(env.gap_bytes_written, 0);

    t->pack();
    // Of m + 4 rows the marked one, B, goes, and the rows behind it move up by one number.
    EXPECT_EQ(t->row_count(), m + 3);
    const char* expected[] = {"A", "CHANGED", "D"};
    for (int i = 0; i < 3; ++i) {
      t->go_to(m + 1 + i);
      EXPECT_EQ(t->get(1), padded(expected[i], 999));
    }
  }
  EXPECT_EQ(disk(), far.on_disk({far.record("A"), far.record("CHANGED"), far.record("D")}));
  // The pack writes the live rows to a new file, so the blank rows are written exactly once, all
  // 4295012414 bytes of them.
  EXPECT_EQ(env.gap_bytes_written, far.gap()) << "the blank rows stay where they were";
}

TEST_F(TableLimitsTest, ARowPastTheLargestCountRaisesTooLargeAndChangesNothing) {
  // With the one row on disk the table is exactly full. Records are 2 bytes, so that row lies at
  // 65 + 2 * (4294967295 - 1) = 8589934653, 61 bytes past 8 GiB.
  FarTable far{make_layout({{"C", FieldType::kCharacter, 1, 0}}), dbf::kMaxRecordCount - 1};
  const std::string before = far.on_disk({far.record("x")});
  write_file(dir / "far.dbf", before);
  write_file(dir / "src.dbf", FarTable{far.layout, 0}.on_disk({far.record("y")}));
  GapEnv env = far.env();
  struct Case {
    const char* what;
    void (*grow)(Table&);
  } cases[] = {{"append_blank", [](Table& t) { t.append_blank(); }},
               {"append_from", [](Table& t) { t.append_from("src"); }}};
  for (const Case& c : cases) {
    // A fresh host for each case, so that its error list holds that case's error alone.
    TestHost h;
    {
      Store store(dir.path(), h, env);
      TableHandle t = store.open("far");
      ASSERT_TRUE(t);
      ASSERT_EQ(t->row_count(), dbf::kMaxRecordCount);
      t->go_bottom();
      EXPECT_EQ(t->get(1), "x") << "the last row, past 8 GiB";
      EXPECT_THROW(c.grow(*t), RunQuit) << c.what;
      EXPECT_EQ(t->row_count(), dbf::kMaxRecordCount);
    }
    ASSERT_EQ(h.errors.size(), 1u) << c.what;
    EXPECT_EQ(h.errors[0].kind, ErrorKind::kTooLarge);
    EXPECT_EQ(h.errors[0].operation, "far.dbf");
    EXPECT_FALSE(h.errors[0].can_retry || h.errors[0].can_default);
    // Compared after the store has closed, so the closing flush is covered too; the next case
    // starts from the same full table.
    EXPECT_EQ(disk(), before) << c.what;
  }
  EXPECT_THROW(encode_file_header(far.layout, dbf::kMaxRecordCount + 1, kDate), std::length_error);
  // The record count is the 32-bit number at byte 4 of the header, and the largest count fills it
  // completely.
  EXPECT_EQ(u32_at(encode_file_header(far.layout, dbf::kMaxRecordCount, kDate), 4), 0xFFFFFFFFul);
}

TEST_F(TableLimitsTest, AnIndexPastItsPageOffsetsRaisesTooLargeBeforeReadingAKey) {
  FarTable far{make_layout({{"WORD", FieldType::kCharacter, 40, 0}}), 80'000'000};
  write_file(dir / "far.dbf", far.on_disk({far.record("word")}));
  GapEnv env = far.env();
  {
    Store store(dir.path(), host, env);
    TableHandle t = store.open("far");
    ASSERT_TRUE(t);
    EXPECT_THROW(t->index_on_upper(1, "far.ntx"), RunQuit);
  }
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0].kind, ErrorKind::kTooLarge);
  // The error names the index file, not the table, as it is the index that cannot hold the
  // 80000001 keys.
  EXPECT_EQ(host.errors[0].operation, "far.ntx");
  EXPECT_FALSE(std::filesystem::exists(dir / "far.ntx"));
}

}  // namespace
}  // namespace hl
