// Rows added while an index is active stay in the walk, however they were added.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/testing/store_test_util.h"
#include "platform/store/table.h"
#include "platform/testing/test_host.h"

namespace hl {
namespace {

TEST(TableIndexAppend, RowsAppendedFromAnotherTableJoinTheKeyWalk) {
  testing::TempDir dir;
  TestHost host;
  testing::TestEnv env;
  Store store{dir.path(), host, env};
  const std::vector<FieldDef> fields = {{"WORD", FieldType::kCharacter, 10, 0}};
  Table& source = store.create(2, "more", fields);
  for (const char* w : {"delta", "alpha"}) {
    source.append_blank();
    source.put(1, w);
  }
  // append_from() takes a closed table by name, so the source has to be closed first.
  store.close(2);

  Table& t = store.create(1, "words", fields);
  for (const char* w : {"charlie", "bravo"}) {
    t.append_blank();
    t.put(1, w);
  }
  t.index_on_upper(1, "word.ntx");
  t.append_from("more");
  // Two rows of its own and two appended: the last of them, record 4, is current.
  EXPECT_EQ(t.recno(), 4);
  EXPECT_FALSE(t.eof());

  std::vector<int64_t> walked;
  t.evaluate([&] { walked.push_back(t.recno()); });
  // Sorting drops the walk's order: the check is that the four records each turn up exactly once,
  // so a row left out of the index or walked twice fails.
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, (std::vector<int64_t>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace hl
