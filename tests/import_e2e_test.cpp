// `hl import` through the binary: an export becomes text.txt, and hl's analysis, run
// through a pipe in the same directory, counts its words in the imported lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/dbf_reader.h"
#include "tests/hl_runner.h"

namespace hl::testing {
namespace {

namespace fs = std::filesystem;
const fs::path kImportFixtures = fs::path(HL_FIXTURES_DIR) / "import";

// The count of each word (field) in each row of matrix.dbf that is not deleted.
std::vector<std::vector<int>> counts(const DbfTable& t) {
  std::vector<std::vector<int>> rows;
  for (const DbfRow& row : t.rows) {
    if (row.deleted) continue;
    std::vector<int> cells;
    for (const std::string& cell : row.cells) cells.push_back(std::stoi(cell));
    rows.push_back(cells);
  }
  return rows;
}

// WoS and Scopus exports with one record in both: five lines, and "cafe" is found in
// "café" only because the import folded it to ASCII.
TEST(ImportE2e, ExportToMatrix) {
  HlRunner hl;
  for (const char* name : {"wos.txt", "scopus.csv"}) fs::copy_file(kImportFixtures / name, hl.dir() / name);
  HlRunner::Result r = hl.run("", std::vector<std::string>{"import", "wos.txt", "scopus.csv"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("hl import: 5 lines written"), std::string::npos) << r.err;
  hl.write_file("words.txt", "science\nmaps\ncafe\n");
  r = hl.run("\n\n\n\nn\n\n\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const DbfTable matrix = read_dbf((hl.dir() / "matrix.dbf").string());
  ASSERT_TRUE(matrix.ok()) << matrix.error;
  // Lines: café culture in science; bibliometric indicators; co-word analysis; knowledge
  // maps; science policy. The titles without a word leave matrix.dbf at the end of the run.
  EXPECT_EQ(counts(matrix), (std::vector<std::vector<int>>{{1, 0, 1}, {0, 1, 0}, {1, 0, 0}}));
}

TEST(ImportE2e, HelpUsageAndFailures) {
  HlRunner hl;
  HlRunner::Result r = hl.run("", std::vector<std::string>{"import", "--help"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("Usage: hl import [OPTIONS] FILE...\n", 0), 0u) << r.out;
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string_view message;
  } cases[] = {
      {{"import"}, 2, "hl import: no file given\n"},
      {{"import", "--colour", "x.csv"}, 2, "hl import: unknown option '--colour'\n"},
      {{"import", "--field", "authors", "x.csv"}, 2, "hl import: --field must be title, keywords, abstract or"},
      {{"import", "missing.csv"}, 1, "hl import: missing.csv: No such file or directory\n"},
  };
  for (const auto& c : cases) {
    r = hl.run("", c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments.back();
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
  }
  r = hl.run("", std::vector<std::string>{"--help"});
  EXPECT_NE(r.out.find("\n    hl import   "), std::string::npos) << r.out;
  EXPECT_FALSE(hl.exists("text.txt"));
}

}  // namespace
}  // namespace hl::testing
