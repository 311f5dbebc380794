#include "import/source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_dir.h"

namespace hl::import {
namespace {

std::vector<std::string> lines_of(const std::filesystem::path& path, int64_t* windows1252) {
  std::unique_ptr<TextSource> source = TextSource::open(path);
  EXPECT_NE(source, nullptr);
  std::vector<std::string> lines;
  std::string_view line;
  while (source->next_line(&line)) lines.emplace_back(line);
  *windows1252 = source->windows1252_lines();
  return lines;
}

// A file of many megabytes goes through the mapping, its pages let go behind the reading
// and its last lines through the buffer: every line comes back as written, whatever the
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

}  // namespace
}  // namespace hl::import
