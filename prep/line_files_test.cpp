#include "prep/line_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/test_host.h"
#include "platform/testing/test_dir.h"

namespace hl {
namespace {

using testing::TestDir;
using namespace std::string_literals;

// ---- Line-end normaliser ----

std::string normalised(const std::string& input) {
  TestDir dir;
  dir.write("in.txt", input);
  normalise_line_ends(dir / "in.txt", dir / "copy.txt");
  EXPECT_TRUE(dir.exists("copy.txt"));
  return dir.read("copy.txt");
}

struct CopyCase {
  std::string input;
  std::string copy;
};

TEST(NormaliseLineEnds, LineEndsWithinAChunk) {
  const CopyCase cases[] = {
      {"", ""},
      {"a\nb\n", "a\r\nb\r\n"},
      {"a\r\nb", "a\r\nb"},
      {"a\rb", "a\rb"},
      {"a\r\rb", "a\rb"},
      {"a\r\r\nb", "a\r\r\nb"},
      {"a\r\r\rb", "a\r\rb"},
      {"\r\r\r\r\r", "\r\r\r"},
      {"\n\n", "\r\n\r\n"},
      {"x\t\x1a\x80\xff\0y\n"s, "x\t\x1a\x80\xff\0y\r\n"s},
      {"\0\0\0"s, "\0\0\0"s},
      // The unfilled part of a short last chunk and the spaces the file ends with go.
      {"abc   ", "abc"},
      {"a\n  ", "a\r\n"},
      {"   ", ""},
      {"  a b", "  a b"},
  };
  for (const CopyCase& c : cases) {
    EXPECT_EQ(normalised(c.input), c.copy) << "input of " << c.input.size() << " bytes";
  }
}

TEST(NormaliseLineEnds, ChunkBoundaries) {
  // A CR that ends a full chunk and the LF that begins the next give CR CR LF.
  const std::string split = std::string(511, 'a') + "\r\nb";
  EXPECT_EQ(normalised(split), std::string(511, 'a') + "\r\r\nb");
  // Exactly 512 and 1024 bytes: the last read returns nothing and adds nothing.
  const std::string one = std::string(510, 'a') + "\r\n";
  EXPECT_EQ(normalised(one), one);
  const std::string two = std::string(511, 'b') + "\n" + std::string(511, 'c') + "\n";
  EXPECT_EQ(normalised(two), std::string(511, 'b') + "\r\n" + std::string(511, 'c') + "\r\n");
  // Spaces at the end of a full chunk are written.
  const std::string spaces = std::string(509, 'a') + "\n  ";
  EXPECT_EQ(normalised(spaces), std::string(509, 'a') + "\r\n  ");
  // A chunk grows by one byte per LF.
  EXPECT_EQ(normalised(std::string(512, '\n')), [] {
    std::string s;
    for (int i = 0; i < 512; ++i) s += "\r\n";
    return s;
  }());
  // A CR CR pair split between chunks stays two CRs.
  const std::string crs = std::string(511, 'a') + "\r\rz";
  EXPECT_EQ(normalised(crs), crs);
}

TEST(NormaliseLineEnds, MissingOrUnreadableInputGivesAnEmptyCopy) {
  TestDir dir;
  dir.write("copy.txt", "old contents");
  normalise_line_ends(dir / "absent.txt", dir / "copy.txt");
  EXPECT_TRUE(dir.exists("copy.txt"));
  EXPECT_EQ(dir.read("copy.txt"), "");

  std::filesystem::create_directory(dir / "folder.txt");
  dir.write("copy2.txt", "old");
  normalise_line_ends(dir / "folder.txt", dir / "copy2.txt");
  EXPECT_EQ(dir.read("copy2.txt"), "");
}

TEST(NormaliseLineEnds, InputNamedWithDirectories) {
  TestDir dir;
  std::filesystem::create_directories(dir / "sub/deeper");
  dir.write("sub/deeper/words.txt", "x\ny\n");
  normalise_line_ends(dir / "sub/deeper/words.txt", dir / "v2.txt");
  EXPECT_EQ(dir.read("v2.txt"), "x\r\ny\r\n");
  normalise_line_ends(dir / "no/such/dir/words.txt", dir / "v2.txt");
  EXPECT_EQ(dir.read("v2.txt"), "");
}

TEST(NormaliseLineEnds, CopyThatCannotBeCreatedWritesNothing) {
  TestDir dir;
  dir.write("in.txt", "a\nb\n");
  normalise_line_ends(dir / "in.txt", dir / "missing/copy.txt");
  EXPECT_FALSE(dir.exists("missing"));
  std::filesystem::create_directory(dir / "copy.txt");
  normalise_line_ends(dir / "in.txt", dir / "copy.txt");
  EXPECT_TRUE(std::filesystem::is_directory(dir / "copy.txt"));
  EXPECT_EQ(dir.read("in.txt"), "a\nb\n");
}

TEST(NormaliseLineEnds, CopyOntoItsOwnInputKeepsTheContents) {
  TestDir dir;
  dir.write("v2.txt", "one\ntwo\n");
  normalise_line_ends(dir / "v2.txt", dir / "v2.txt");
  EXPECT_EQ(dir.read("v2.txt"), "one\r\ntwo\r\n");
  EXPECT_FALSE(dir.exists("v2.txt.tmp"));
}

TEST(NormaliseLineEnds, CopyOntoItsOwnInputLeavesEveryOtherFileAlone) {
  TestDir dir;
  dir.write("v2.txt", "one\ntwo\n");
  dir.write("v2.txt.tmp", "the user's own file");
  normalise_line_ends(dir / "v2.txt", dir / "v2.txt");
  EXPECT_EQ(dir.read("v2.txt"), "one\r\ntwo\r\n");
  EXPECT_EQ(dir.read("v2.txt.tmp"), "the user's own file");
  std::size_t files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++files;
  EXPECT_EQ(files, 2u);
}

TEST(NormaliseLineEnds, LongLineWithoutLineEnd) {
  std::string big(20 * 1024 * 1024, 'q');
  for (std::size_t i = 0; i < big.size(); i += 4096) big[i] = '\0';
  EXPECT_EQ(normalised(big), big);
}

// ---- Line import ----

class LineImport : public ::testing::Test {
 protected:
  LineImport() : store_(dir_.path(), host_) {}

  /// A table A C3, B C2 (record length 5, read window 9) filled from `copy`.
  std::vector<std::string> import(const std::string& copy) {
    dir_.write("t.txt", copy);
    Table& t = store_.create(1, "lines", {{"A", FieldType::kCharacter, 3, 0},
                                          {"B", FieldType::kCharacter, 2, 0}});
    import_lines(t, dir_ / "t.txt");
    return rows(t);
  }
  static std::vector<std::string> rows(Table& t) {
    std::vector<std::string> out;
    for (t.go_top(); !t.eof(); t.skip()) {
      std::string row;
      for (int f = 1; f <= t.field_count(); ++f) row += t.get(f);
      out.push_back(row);
    }
    return out;
  }

  TestDir dir_;
  TestHost host_;
  Store store_;
};

struct ImportCase {
  std::string copy;
  std::vector<std::string> rows;  // each the record of 5 bytes
};

TEST_F(LineImport, RowsPerLine) {
  const ImportCase cases[] = {
      {"", {}},
      {"ab\r\ncd\r\n", {"ab   ", "cd   "}},
      {"ab\r\ncd", {"ab   ", "cd   "}},
      {"ab\r\n\r\n", {"ab   ", "     "}},
      {"\r\n", {"     "}},
      {"  \r\n", {"     "}},
      {"\x1a", {}},
      {"ab\r\n\x1a", {"ab   "}},
      {"ab\x1a", {"ab   "}},
      {"abc\x1a\x1a", {"abc\x1a "}},
      {"a\x1a" "b\r\n", {"a\x1a" "b  "}},
      {"ab\rcd\ref\r", {"ab\rcd"}},
      {"ab\ncd\r\n", {"ab\ncd"}},
      {"ab\r\r\ncd", {"ab\r  ", "cd   "}},
      {"abcdefghijklmnop\r\nxy\r\n", {"abcde", "xy   "}},
      {"abcdefgh\r\nxy", {"abcde", "xy   "}},   // CR LF across the window's end
      {"abcdefg\r\nxy", {"abcde", "xy   "}},    // CR LF at the window's end
      {"abcdefghijk", {"abcde"}},
      {"abcdefgh\x1a", {"abcde"}},
      {"a\0b\r\n\0\r\n"s, {"a\0b  "s, "\0    "s}},
      {"\t\x80\xff\r\n", {"\t\x80\xff  "}},
  };
  for (const ImportCase& c : cases) {
    EXPECT_EQ(import(c.copy), c.rows) << "copy of " << c.copy.size() << " bytes";
  }
}

TEST_F(LineImport, SplitsTheLineOverTheFields) {
  dir_.write("v2.txt", std::string(40, 'w') + std::string(10, 'v') + "123456789012\r\nnext\r\n");
  Table& t = store_.create(1, "words", {{"WORD", FieldType::kCharacter, 40, 0},
                                        {"VARNAME", FieldType::kCharacter, 10, 0}});
  import_lines(t, dir_ / "v2.txt");
  ASSERT_EQ(t.row_count(), 2);
  t.go_top();
  EXPECT_EQ(t.get(1), std::string(40, 'w'));
  EXPECT_EQ(t.get(2), std::string(10, 'v'));
  t.skip();
  EXPECT_EQ(t.get(1), "next" + std::string(36, ' '));
  EXPECT_EQ(t.get(2), std::string(10, ' '));
}

TEST_F(LineImport, LongTitleThenTheNextOne) {
  dir_.write("t.txt", std::string(1200, 't') + "\r\nsecond\r\n");
  Table& t = store_.create(1, "hl", {{"HL", FieldType::kCharacter, 999, 0}});
  t.append_blank();
  t.put(1, "existing");
  import_lines(t, dir_ / "t.txt");
  EXPECT_EQ(rows(t), (std::vector<std::string>{"existing" + std::string(991, ' '),
                                               std::string(999, 't'),
                                               "second" + std::string(993, ' ')}));
}

TEST_F(LineImport, HugeLineWithoutLineEnd) {
  const std::string big(20 * 1024 * 1024, 'z');
  EXPECT_EQ(import(big), std::vector<std::string>{"zzzzz"});
  EXPECT_EQ(import(big + "\r\nnext"), (std::vector<std::string>{"zzzzz", "next "}));
}

TEST_F(LineImport, ReportsTheBytesReadOfTheWholeCopy) {
  std::string copy;
  while (copy.size() < 200000) copy += "a title of some length\r\n";
  import(copy);
  EXPECT_EQ(host_.progress_fault("Importing t.txt, bytes", static_cast<int64_t>(copy.size())),
            "");
  EXPECT_GE(host_.progress_reports.size(), 3u);  // one report per block read
}

TEST_F(LineImport, MissingCopyRaisesTheOpenErrorAndAppendsNothing) {
  Table& t = store_.create(1, "lines", {{"A", FieldType::kCharacter, 3, 0}});
  host_.answers = {ErrorChoice::kRetry, ErrorChoice::kDefault};
  import_lines(t, dir_ / "t.txt");
  EXPECT_EQ(t.row_count(), 0);
  ASSERT_EQ(host_.errors.size(), 2u);  // the first answer tried again
  EXPECT_EQ(host_.errors[0].description, "Open error");
  EXPECT_EQ(host_.errors[0].general_code, 21);
  EXPECT_EQ(host_.errors[0].sub_code, 1001);
  EXPECT_EQ(host_.errors[0].operation, "t.txt");
  EXPECT_EQ(host_.errors[0].os_errno, ENOENT);

  std::filesystem::create_directory(dir_ / "dir.txt");
  import_lines(t, dir_ / "dir.txt");
  EXPECT_EQ(t.row_count(), 0);
  EXPECT_EQ(host_.errors.size(), 3u);
}

TEST_F(LineImport, LineFeedOnlyFileGivesTheSameRowsAsCrLf) {
  const std::string titles = "first\nsecond title\n\nlast";
  dir_.write("lf.txt", titles);
  dir_.write("crlf.txt", "first\r\nsecond title\r\n\r\nlast");
  normalise_line_ends(dir_ / "lf.txt", dir_ / "a.txt");
  normalise_line_ends(dir_ / "crlf.txt", dir_ / "b.txt");
  Table& a = store_.create(1, "a", {{"HL", FieldType::kCharacter, 999, 0}});
  import_lines(a, dir_ / "a.txt");
  Table& b = store_.create(2, "b", {{"HL", FieldType::kCharacter, 999, 0}});
  import_lines(b, dir_ / "b.txt");
  EXPECT_EQ(rows(a), rows(b));
  EXPECT_EQ(a.row_count(), 4);
}

TEST_F(LineImport, CrLfSplitBetweenChunksEndsTheRowInACr) {
  dir_.write("in.txt", std::string(511, 'a') + "\r\nb\n");
  normalise_line_ends(dir_ / "in.txt", dir_ / "t.txt");
  Table& t = store_.create(1, "hl", {{"HL", FieldType::kCharacter, 999, 0}});
  import_lines(t, dir_ / "t.txt");
  EXPECT_EQ(rows(t), (std::vector<std::string>{std::string(511, 'a') + "\r" + std::string(487, ' '),
                                               "b" + std::string(998, ' ')}));
}

TEST_F(LineImport, SpacesAfterTheLastLineEnd) {
  // In a short last chunk they are not copied; in a full chunk they give one more row.
  Table& t = store_.create(1, "lines", {{"A", FieldType::kCharacter, 5, 0}});
  dir_.write("short.txt", "ab\n   ");
  normalise_line_ends(dir_ / "short.txt", dir_ / "t.txt");
  import_lines(t, dir_ / "t.txt");
  EXPECT_EQ(rows(t), std::vector<std::string>{"ab   "});

  Table& u = store_.create(2, "full", {{"A", FieldType::kCharacter, 5, 0}});
  dir_.write("full.txt", std::string(509, 'c') + "\n  ");
  normalise_line_ends(dir_ / "full.txt", dir_ / "u.txt");
  import_lines(u, dir_ / "u.txt");
  EXPECT_EQ(rows(u), (std::vector<std::string>{"ccccc", "     "}));
}

}  // namespace
}  // namespace hl
