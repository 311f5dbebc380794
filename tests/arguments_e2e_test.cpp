// hl with command-line arguments: --help, -h, --version and wrong arguments answer and
// end without touching a file of the working directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/hl_runner.h"

namespace hl::testing {
namespace {

// Every file of the directory with its bytes and modification time.
struct Entry {
  std::string bytes;
  std::filesystem::file_time_type modified;
  bool operator==(const Entry&) const = default;
};
std::map<std::string, Entry> snapshot(const HlRunner& hl) {
  std::map<std::string, Entry> files;
  for (const auto& e : std::filesystem::directory_iterator(hl.dir())) {
    const std::string name = e.path().filename().string();
    files[name] = {hl.read_file(name), e.last_write_time()};
  }
  return files;
}

TEST(ArgumentsEndToEnd, EveryArgumentAnswersAndLeavesTheDirectoryAsItWas) {
  struct Case {
    std::vector<std::string> arguments;
    int status;
    const char* out_starts;  // empty: nothing on standard output
    const char* err_starts;
  };
  const Case cases[] = {
      {{"--help"}, 0, "Usage: hl\n", ""},
      {{"-h"}, 0, "Usage: hl\n", ""},
      {{"--version"}, 0, "hl " HL_VERSION "\n", ""},
      {{"--verbose"}, 2, "", "hl: unknown argument '--verbose'\nUsage: hl\n"},
      {{"text.txt"}, 2, "", "hl: unknown argument 'text.txt'\nUsage: hl\n"},
      {{"--help", "now"}, 2, "", "hl: unexpected argument 'now'\nUsage: hl\n"},
  };
  for (const Case& c : cases) {
    HlRunner hl;
    hl.write_file("words.txt", "Social networks\n");
    hl.write_file("text.txt", "Social network analysis\r\n");
    hl.write_file("matrix.dbf", "an earlier result");
    const auto before = snapshot(hl);

    // Keys that would run the whole analysis, were the arguments ignored.
    HlRunner::Result r = hl.run("\n\n\n\nn\n\n\n", c.arguments);

    const std::string label = c.arguments[0];
    EXPECT_EQ(r.status, c.status) << label;
    EXPECT_EQ(r.out.rfind(c.out_starts, 0), 0u) << label << ": " << r.out;
    if (*c.out_starts == '\0') {
      EXPECT_EQ(r.out, "") << label;
    }
    EXPECT_EQ(r.err.rfind(c.err_starts, 0), 0u) << label << ": " << r.err;
    if (*c.err_starts == '\0') {
      EXPECT_EQ(r.err, "") << label;
    }
    EXPECT_TRUE(snapshot(hl) == before) << label << ": the directory changed";
  }
}

}  // namespace
}  // namespace hl::testing
