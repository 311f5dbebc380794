// Relations by record number when the parent runs off its rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/store_test_util.h"
#include "platform/store/table.h"
#include "platform/testing/test_host.h"

namespace hl {
namespace {

using testing::TempDir;
using testing::TestEnv;

const std::vector<FieldDef> kFields = {{"WORD", FieldType::kCharacter, 8, 0}};

class TableRelationTest : public ::testing::Test {
 protected:
  TempDir dir;
  TestHost host;
  TestEnv env;
  // Declared last because it is built from the three members above; it is also destroyed before
  // them.
  Store store{dir.path(), host, env};

  // Makes a table of count rows holding its name and row number, such as "p1" and "p2".
  Table& rows(const char* name, int slot, int count) {
    Table& t = store.create(slot, name, kFields);
    for (int i = 1; i <= count; ++i) {
      t.append_blank();
      t.put(1, std::string(name) + std::to_string(i));
    }
    t.flush();
    return t;
  }
};

TEST_F(TableRelationTest, ChildOfARelationIsAtEndOfTableWhenItsParentIs) {
  Table& parent = rows("p", 1, 2);
  Table& child = rows("c", 2, 5);
  parent.set_relation(&child);
  parent.go_bottom();
  EXPECT_EQ(child.recno(), 2);
  struct Move {
    // Lambdas without captures convert to plain function pointers, so the table comes in as an
    // argument.
    const char* what;
    void (*move)(Table&);
  } moves[] = {{"skip past the last row", [](Table& t) { t.go_bottom(); t.skip(); }},
               {"go to count + 1", [](Table& t) { t.go_to(3); }},
               {"go to 0", [](Table& t) { t.go_to(0); }}};
  for (const Move& m : moves) {
    m.move(parent);
    ASSERT_TRUE(parent.eof()) << m.what;
    EXPECT_TRUE(child.eof()) << m.what;
    // The child has a row 3, so handing it the parent's record number, 2 + 1 = 3, would land on
    // real data. It must go to its own end instead, 5 + 1 = 6.
    EXPECT_EQ(child.recno(), 6) << m.what;
    EXPECT_EQ(child.get(1), std::string(8, ' ')) << m.what;
  }
}

}  // namespace
}  // namespace hl
