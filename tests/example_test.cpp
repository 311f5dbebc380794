// The bundled example runs from start to end.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/hl_runner.h"

namespace hl::testing {
namespace {

TEST(BundledExample, BasicRunsToTheEndWithStatusZero) {
  const std::filesystem::path example =
      std::filesystem::path(HL_FIXTURES_DIR).parent_path().parent_path() / "examples" / "basic";
  if (!std::filesystem::exists(example / "text.txt")) {
    GTEST_SKIP() << "no bundled example at " << example;
  }
  HlRunner hl;
  for (const char* name : {"words.txt", "text.txt"}) {
    std::filesystem::copy_file(example / name, hl.dir() / name);
  }

  HlRunner::Result r = hl.run("\n\n\n\nn\n\n\n");

  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.err.empty()) << r.err;
  EXPECT_TRUE(hl.exists("matrix.dbf"));
  EXPECT_TRUE(hl.exists("v2.txt"));
  EXPECT_TRUE(hl.exists("t.txt"));
  // Through both stages: no word of the example is missing from every title.
  EXPECT_TRUE(hl.exists("matrix.txt"));
  EXPECT_TRUE(hl.exists("chisq.dbf"));
}

}  // namespace
}  // namespace hl::testing
