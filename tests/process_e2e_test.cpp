// hl started as a process may find it: standard descriptors closed, a file-size limit.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/dbf_reader.h"
#include "tests/hl_runner.h"

namespace hl::testing {
namespace {

constexpr std::string_view kDefaultKeys = "\n\n\n\nn\n\n\n";

void write_inputs(const HlRunner& hl, int titles) {
  hl.write_file("words.txt", "network\nanalysis\n");
  std::string text;
  for (int i = 1; i <= titles; ++i)
    text += "A network analysis of title number " + std::to_string(i) + " in a small corpus\n";
  hl.write_file("text.txt", text);
}

// Every table in the directory is whole: its header's count matches its size.
void expect_only_valid_tables(const HlRunner& hl) {
  for (const auto& entry : std::filesystem::directory_iterator(hl.dir())) {
    if (entry.path().extension() != ".dbf") continue;
    DbfTable table = read_dbf(entry.path().string());
    EXPECT_TRUE(table.ok()) << entry.path().filename() << ": " << table.error;
  }
}

// A closed input reads as a pipe at its end, so the run takes its defaults; a closed
// output takes the screens away. Either way no file of the run takes descriptor 0 or 1
// (with descriptor 0 taken by its own signal pipe, hl used to wait for a key for ever).
TEST(ProcessE2e, ClosedStandardInputOrOutputRunsToTheEndOnTheDefaults) {
  struct Case {
    const char* name;
    HlRunner::Launch launch;
  };
  const Case cases[] = {
      {"input closed", {.setup = "", .stdin_closed = true, .kill_after_seconds = 60}},
      {"output closed", {.setup = "", .stdout_closed = true, .kill_after_seconds = 60}},
      {"both closed", {.setup = "", .stdin_closed = true, .stdout_closed = true, .kill_after_seconds = 60}},
  };
  for (const Case& c : cases) {
    HlRunner hl;
    write_inputs(hl, 3);
    HlRunner::Result r = hl.run(kDefaultKeys, c.launch);
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    DbfTable matrix = read_dbf((hl.dir() / "matrix.dbf").string());
    EXPECT_TRUE(matrix.ok()) << c.name << ": " << matrix.error;
    EXPECT_EQ(matrix.record_count, 3u) << c.name;
  }
}

// Past the file-size limit a write fails with EFBIG instead of SIGXFSZ killing the run:
// the write error names the table, Quit (the keys run out) ends with status 1, and the
// tables left behind are whole.
TEST(ProcessE2e, WritePastTheFileSizeLimitShowsTheWriteErrorAndLeavesWholeTables) {
  HlRunner hl;
  write_inputs(hl, 300);  // about 18 kB of text; hl.dbf needs about 300 kB
  HlRunner::Result r = hl.run("\n\n", {.setup = "ulimit -f 128"});  // 64 or 128 kB

  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Write error: hl.dbf"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(std::strerror(EFBIG)), std::string::npos) << r.err;
  expect_only_valid_tables(hl);
}

}  // namespace
}  // namespace hl::testing
