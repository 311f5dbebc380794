/*
 * Holds TitleReader to the rows that the run's own steps produce from the same bytes. For a given
 * text, run_steps writes text.txt, copies it to t.txt, imports the copy into hl.dbf and collects
 * the rows before and after prepare_titles. Then read collects what the reader makes of text.txt
 * and of t.txt, and difference names the first place where the two sides part. Fixed cases and
 * seeded random files go through this comparison; the remaining tests cover a failed open and the
 * polling of the cancel key. The steps must run first, because they leave both files and the
 * expected rows behind.
 */
#include "prep/title_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "platform/store/catalogue.h"
#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"
#include "platform/testing/test_text.h"
#include "prep/line_files.h"
#include "prep/title_tables.h"
#include "prep/word_list.h"

namespace hl {
namespace {

using testing::padded;
using testing::TestDir;
using namespace std::string_literals;
using Source = TitleReader::Source;

constexpr std::size_t kWidth = catalogue::kTitleWidth;

/// A file's lines as HL fields: every line, and the titles kept.
struct Lines {
  std::vector<std::string> all;
  std::vector<std::string> kept;
};

/// Where two readings of a file part, or "" when they agree.
std::string difference(const Lines& got, const Lines& expected) {
  // Lines are compared before titles, so a reported title difference means that the full line
  // lists already agreed and only the choice of kept lines is wrong.
  for (auto [g, e, what] : {std::tuple{&got.all, &expected.all, "line"},
                            std::tuple{&got.kept, &expected.kept, "title"}}) {
    // Equal sizes are settled first, so one index serves both vectors in the loop below.
    if (g->size() != e->size()) {
      return std::to_string(g->size()) + " " + what + "s, expected " + std::to_string(e->size());
    }
    for (std::size_t i = 0; i < g->size(); ++i) {
      if ((*g)[i] != (*e)[i]) {
        // The position is 1-based, like TitleLine::number. Only 40 bytes of either side are shown,
        // so two lines that differ further on print alike.
        return std::string(what) + " " + std::to_string(i + 1) + ": " +
               ::testing::PrintToString((*g)[i].substr(0, 40)) + "..., expected " +
               ::testing::PrintToString((*e)[i].substr(0, 40)) + "...";
      }
    }
  }
  return "";
}

class TitleReaderTest : public ::testing::Test {
 protected:
  TitleReaderTest() : store_(dir_.path(), host_) {}

  /// What the run's own steps make of `text` as text.txt: the copy t.txt, every row of
  /// hl.dbf as imported (tabs as spaces, as prepare_titles makes them) and the rows it keeps.
  Lines run_steps(const std::string& text) {
    dir_.write("text.txt", text);
    // Must come before create_title_tables, which opens the structure table made here.
    create_word_table(store_);
    create_title_tables(store_);
    normalise_line_ends(store_, "text.txt", "t.txt");
    Lines lines;
    {
      TableHandle hl = store_.open(catalogue::kTitles);
      import_lines(*hl, "t.txt");
      // Taken before prepare_titles, whose pack removes the rows that are not titles. The inner
      // block ends this handle before that function opens the table itself.
      lines.all = column(*hl);
    }
    // These rows still hold the tabs of the file, while the reader hands out spaces; without this
    // step a line such as "a\tb" would differ.
    for (std::string& line : lines.all) std::replace(line.begin(), line.end(), '\t', ' ');
    prepare_titles(store_);
    TableHandle hl = store_.open(catalogue::kTitles);
    lines.kept = column(*hl);
    return lines;
  }
  static std::vector<std::string> column(Table& table) {
    std::vector<std::string> out;
    for (table.go_top(); !table.eof(); table.skip()) out.emplace_back(table.get(1));
    return out;
  }

  /// The reader's lines of `file`, padded as the field pads them; checks the numbers, the
  /// width and the bytes read on the way.
  Lines read(const std::string& file, Source source) {
    TitleReader reader(store_, file, source);
    EXPECT_TRUE(reader.is_open());
    Lines lines;
    TitleLine line;
    while (reader.next(line)) {
      EXPECT_EQ(line.number, static_cast<int64_t>(lines.all.size()) + 1);
      EXPECT_LE(line.text.size(), kWidth);
      EXPECT_EQ(line.text.find('\t'), std::string_view::npos);
      // Table fields come back at full width with their trailing spaces, but the reader's text has
      // no padding, so it is padded before the comparison.
      lines.all.push_back(padded(line.text, kWidth));
      if (line.kept) lines.kept.push_back(lines.all.back());
    }
    EXPECT_FALSE(reader.next(line));  // and stays at the end
    // Bytes dropped from the text, such as trailing spaces or a final byte 26, still count as
    // read, so progress ends at the full file size.
    EXPECT_EQ(reader.bytes_read(), static_cast<int64_t>(dir_.read(file).size()));
    EXPECT_EQ(reader.size(), reader.bytes_read());
    return lines;
  }

  /// The reader on text.txt and on the copy the steps wrote gives the steps' rows.
  void expect_as_the_run(const Lines& steps) {
    // Both files are those left by the latest run_steps, so that call must come before this one.
    EXPECT_EQ(difference(read("text.txt", Source::kText), steps), "") << "text.txt";
    EXPECT_EQ(difference(read("t.txt", Source::kCopy), steps), "") << "t.txt";
    EXPECT_TRUE(host_.errors.empty());
  }

  // Declaration order matters: store_ is built from dir_ and host_ and is destroyed before them.
  TestDir dir_;
  TestHost host_;
  Store store_;
};

struct LineEndCase {
  const char* what;
  std::string text;
  std::size_t lines;   // rows of hl.dbf as imported
  std::size_t titles;  // of them kept
};

std::string repeated(std::string_view line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

TEST_F(TitleReaderTest, ReadsEveryFileAsTheCopyAndTheImportDo) {
  // Puts the next byte at offset 511, the last of a 512-byte chunk; a512 puts it at offset 512,
  // the first of the next. In a511 + "\r\rz\n" the CR pair therefore straddles the edge.
  const std::string a511(511, 'a');
  const std::string a512(512, 'a');
  // The two numbers are lines, then titles. In the tabs case "\tlead" is kept because its tab is
  // already a space when the first byte is judged, giving 4 and 2. Trailing spaces depend on chunk
  // filling: "a\n   " gives one line, but 509 bytes, LF and two spaces fill 512 bytes and give a
  // second, blank line.
  const LineEndCase cases[] = {
      {"LF", "first\nsecond\n", 2, 2},
      {"CR LF", "first\r\nsecond\r\nthird", 3, 3},
      {"CR only, a CR CR pair one CR", "first\rsecond\r\rthird\r", 3, 3},
      {"lone CRs in a file with LFs are bytes", "a\rb\r\nc\rd\n", 2, 2},
      {"CR CR LF", "a\r\r\nb\r\r\r\nc\r\r\r\r\n", 3, 3},
      {"CR at offset 511 pairs across the chunk edge", a511 + "\r\rz\n", 1, 1},
      {"CR LF across the chunk edge", a511 + "\r\nb\n", 2, 2},
      {"CR CR LF across the chunk edge", a511 + "\r\r\nb\n", 2, 2},
      {"CR at offset 512", a512 + "\r\r\nb\r\n", 2, 2},
      {"CR only, CR at offset 511", a511 + "\r\r\rb\r", 3, 2},
      {"CR only, CR at offset 512", a512 + "\rb\r\rc", 3, 3},
      {"no final line end", "a\nlast", 2, 2},
      {"final byte 26", "a\nlast\x1a", 2, 2},
      {"final byte 26 alone", "a\n\x1a", 1, 1},
      {"two final bytes 26", "a\nab\x1a\x1a", 2, 2},
      {"byte 26 inside a line", "a\x1a" "b\nc\x1a\r\n", 2, 2},
      {"final byte 26 beyond the window", "a\n" + std::string(1010, 'x') + "\x1a", 2, 2},
      {"final byte 26 at the window's edge", "a\n" + std::string(1002, 'x') + "\x1a", 2, 2},
      {"final byte 26 before trailing spaces", "a\nb\x1a   ", 2, 2},
      {"final byte 26 before the spaces of a full chunk",
       std::string(505, 'a') + "\nb\x1a    ", 2, 2},
      {"trailing spaces", "a\nb   ", 2, 2},
      {"trailing spaces after the last LF", "a\n   ", 1, 1},
      {"trailing spaces of a full chunk", std::string(509, 'c') + "\n  ", 2, 1},
      {"trailing spaces across the chunk edge", std::string(500, 'c') + "\n" + std::string(20, ' '),
       2, 1},
      {"trailing spaces across a block edge",
       std::string(65530, 'c') + "\n" + std::string(20, ' '), 2, 1},
      {"tabs", "a\tb\n\tlead\n \t \n\t\n", 4, 2},
      {"blank and control-first lines",
       "\n  \n\x01x\n\x0c" "ff\n ok\n\x7f" "del\n\x80hi\nend", 8, 4},
      {"NUL bytes", "a\0b\n\0\n"s, 2, 1},
      {"a line longer than 999 bytes", std::string(1200, 't') + "\nnext\n", 2, 2},
      {"CR LF just past 999 bytes", std::string(998, 't') + "\r\r\n" + std::string(999, 'u') + "\r\n",
       2, 2},
      {"a line longer than a block", std::string(70000, 'w') + "\r\nx\n", 2, 2},
      {"the first LF beyond the first block", repeated("x\r", 40000) + "\n", 1, 1},
      {"CR only over many blocks", repeated("title\r", 20000), 20000, 20000},
      {"lines over many blocks", repeated("a title of some length\r\n\n", 6000), 12000, 6000},
      {"empty file", "", 0, 0},
      {"spaces only", "   ", 0, 0},
  };
  for (const LineEndCase& c : cases) {
    SCOPED_TRACE(c.what);
    const Lines steps = run_steps(c.text);
    // Counts written by hand catch a mistake that the steps and the reader share, which comparing
    // the two would miss.
    EXPECT_EQ(steps.all.size(), c.lines);
    EXPECT_EQ(steps.kept.size(), c.titles);
    expect_as_the_run(steps);
  }
}

TEST_F(TitleReaderTest, RandomFilesReadAsTheCopyAndTheImportDo) {
  std::mt19937 random(20240611);
  // The order must match the weights below, since pick returns an index into both.
  const char bytes[] = {'a', ' ', '\t', '\r', '\n', '\x1a'};
  for (int round = 0; round < 150; ++round) {
    // Weights that give short and long lines, files with and without LF.
    std::vector<int> weights = {int(random() % 40) + 1, int(random() % 6), int(random() % 3),
                                int(random() % 4), int(random() % 3) * int(random() % 2),
                                int(random() % 2)};
    // The weight of 'a' is at least 1, so the sum is never zero. The LF weight is a product that
    // is zero in about two rounds of three, which gives many files that end lines at CR alone.
    std::discrete_distribution<int> pick(weights.begin(), weights.end());
    // Lengths run from 0 to 1599, so a file may be empty or cross up to three 512-byte edges.
    std::string text(random() % 1600, ' ');
    for (char& c : text) c = bytes[pick(random)];
    SCOPED_TRACE(::testing::PrintToString(text));
    expect_as_the_run(run_steps(text));
    if (HasFailure()) break;
  }
}

TEST_F(TitleReaderTest, MissingFileRaisesTheOpenErrorAndReadsAsEmpty) {
  {
    TitleReader reader(store_, "text.txt", Source::kText);
    EXPECT_FALSE(reader.is_open());
    TitleLine line;
    EXPECT_FALSE(reader.next(line));
    EXPECT_EQ(reader.size(), 0);
  }
  // An assertion that stops the test, because the lines below index errors[0].
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0].description, "Open error");
  EXPECT_EQ(host_.errors[0].operation, "text.txt");
  EXPECT_EQ(host_.errors[0].os_errno, ENOENT);

  // Without Default, as the copy asks: Quit ends the run, as it does there.
  EXPECT_THROW(TitleReader(store_, "t.txt", Source::kCopy, InputReader::OnOpenError::kRetryOrQuit),
               RunQuit);
  EXPECT_THROW(normalise_line_ends(store_, "text.txt", "t.txt"), RunQuit);
  // One error from the open that was given up, and one from each of the two that threw.
  EXPECT_EQ(host_.errors.size(), 3u);
}

TEST_F(TitleReaderTest, LooksAtTheCancelKeyWhileReadingManyLines) {
  dir_.write("text.txt", repeated("t\n", 30000));  // one block of many lines
  TitleReader reader(store_, "text.txt", Source::kText);
  // Polls made while opening are left out of the count.
  const int opened = host_.polls;
  TitleLine line;
  while (reader.next(line)) {
  }
  // The call that returns false leaves the number of the last line in place.
  EXPECT_EQ(line.number, 30000);
  // Integer division gives 3, so polling just once for the single block would not be enough.
  EXPECT_GE(host_.polls - opened, 30000 / 8192);
}

}  // namespace
}  // namespace hl
