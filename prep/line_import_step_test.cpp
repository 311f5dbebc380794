/*
 * Runs the import step against a store in a test directory, once with a table that opens and once
 * with one that cannot, and checks both times that the step leaves no table open.
 */
#include "prep/line_import_step.h"

#include <gtest/gtest.h>

#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"

namespace hl {
namespace {

using testing::TestDir;

TEST(ImportCopyInto, AppendsTheLinesAndLeavesTheTableClosed) {
  TestDir dir;
  TestHost host;
  Store store(dir.path(), host);
  store.create("words.dbf", {{"WORD", FieldType::kCharacter, 20, 0}}).close();
  dir.write("v2.txt", "alpha\r\nbeta\r\n");

  EXPECT_TRUE(import_copy_into(store, "words.dbf", dir.path() / "v2.txt"));
  EXPECT_EQ(store.open_tables(), 0);

  TableHandle words = store.open("words.dbf");
  ASSERT_TRUE(words);
  ASSERT_EQ(words->row_count(), 2);
  // The field is 20 wide and comes back at full width, so the five letters are compared without
  // the padding behind them.
  EXPECT_EQ(words->get(1).substr(0, 5), "alpha");
  EXPECT_TRUE(host.errors.empty());
}

TEST(ImportCopyInto, ImportsNothingWhenTheOpenIsGivenUp) {
  TestDir dir;
  TestHost host;  // no scripted answers: an open error is given up (Default)
  Store store(dir.path(), host);
  // A directory standing under the table's name makes the open fail although the name exists.
  std::filesystem::create_directory(dir.path() / "hl.dbf");
  dir.write("t.txt", "a title\r\n");

  EXPECT_FALSE(import_copy_into(store, "hl.dbf", dir.path() / "t.txt"));
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_TRUE(host.errors.front().can_default);
  EXPECT_EQ(store.open_tables(), 0);
}

}  // namespace
}  // namespace hl
