#include "import/source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/store_test_util.h"
#include "platform/testing/test_dir.h"

namespace hl::import {
namespace {

std::vector<std::string> lines_of(const std::filesystem::path& path, int64_t* windows1252) {
  std::unique_ptr<TextSource> source = TextSource::open(default_store_env(), path);
  EXPECT_NE(source, nullptr);
  std::vector<std::string> lines;
  std::string_view line;
  while (source->next_line(&line)) lines.emplace_back(line);
  *windows1252 = source->windows1252_lines();
  return lines;
}

// A file of many megabytes, read in blocks: every line comes back as written, whatever the
// line ends (one of them alone, or all three mixed as IEEE Xplore's RIS has them), with the one line that is not UTF-8 read as Windows-1252.
TEST(TextSource, LongFileLinesComeBackWhole) {
  hl::testing::TestDir dir;
  for (std::string_view ends : {"\n", "\r\n", "\r", "mixed"}) {
    std::string bytes = "\xef\xbb\xbf";
    std::vector<std::string> expected;
    for (int i = 0; i < 400000; ++i) {
      std::string line = "line " + std::to_string(i) + std::string(size_t(i % 37), 'x');
      if (i == 250000) {
        bytes += "caf\xe9";
        line = "caf\xc3\xa9";
      } else {
        bytes += line;
      }
      expected.push_back(line);
      static constexpr std::string_view kMixed[] = {"\r\n", "\r", "\n", "\r\n\r"};
      if (i + 1 < 400000) {
        if (ends != "mixed") {
          bytes += ends;
        } else {
          bytes += kMixed[i % 4];
          if (i % 4 == 3) expected.emplace_back();  // CR LF, then a lone CR: an empty line
        }
      }
    }
    dir.write("long.txt", bytes);
    int64_t windows1252 = 0;
    const std::vector<std::string> lines = lines_of(dir / "long.txt", &windows1252);
    SCOPED_TRACE(ends == "\n" ? "LF" : ends == "\r" ? "CR" : ends == "mixed" ? "mixed" : "CR LF");
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(windows1252, 1);
  }
}

// Another process cuts the export short while it is read (before, the mapping ended the
// import with SIGBUS): the reading ends with a read error that says so.
TEST(TextSource, AFileCutShortWhileReadEndsWithAReadError) {
  hl::testing::TestDir dir;
  std::string bytes;
  for (int i = 0; bytes.size() < (size_t{8} << 20); ++i) bytes += "title " + std::to_string(i) + "\n";
  dir.write("export.txt", bytes);
  std::unique_ptr<TextSource> source = TextSource::open(default_store_env(), dir / "export.txt");
  ASSERT_NE(source, nullptr);
  std::string_view line;
  ASSERT_TRUE(source->next_line(&line));
  std::filesystem::resize_file(dir / "export.txt", 4096);
  int64_t lines = 1;
  while (source->next_line(&line)) ++lines;
  EXPECT_LT(lines, 1000000);
  EXPECT_EQ(source->read_error().substr(0, 15), "cut short while") << source->read_error();
}

// Inputs without end: bytes without a line end (/dev/zero) stop at the line limit; lines
// without end (a FIFO fed for ever) stop when asked to. Either way memory stays bounded.
TEST(TextSource, InputsWithoutEndStop) {
  struct Endless : hl::testing::TestEnv {
    char byte;
    int reads = 0;
    explicit Endless(char b) : byte(b) {}
    ssize_t read(int, char* data, size_t size) override {
      ++reads;
      for (size_t i = 0; i < size; ++i) data[i] = (i % 64 == 63) ? byte : 'x';
      return ssize_t(size);
    }
  };
  {
    Endless zero('x');  // no line end at all
    std::unique_ptr<TextSource> source = TextSource::open(zero, "/dev/null");
    ASSERT_NE(source, nullptr);
    source->set_line_limit(size_t{4} << 20);
    std::string_view line;
    EXPECT_FALSE(source->next_line(&line));
    EXPECT_EQ(source->read_error(), "a line longer than 4 MiB; not an export");
  }
  {
    Endless lines('\n');
    int asked = 0;
    std::unique_ptr<TextSource> source = TextSource::open(lines, "/dev/null", [&] { return ++asked > 100; });
    ASSERT_NE(source, nullptr);
    std::string_view line;
    int64_t n = 0;
    while (source->next_line(&line)) ++n;
    EXPECT_GT(n, 0);
    EXPECT_EQ(source->read_error(), "stopped by a signal");
    EXPECT_LE(lines.reads, 101);
  }
}

}  // namespace
}  // namespace hl::import
