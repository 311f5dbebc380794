// Inputs as users hand them over, in whole runs: a word file of 100,000 lines, a million
// short titles (ten million with HL_BIG_INPUTS=1), a single line of 100 MB, control
// bytes, invalid UTF-8 and terminal escape sequences, CR-only line ends, and damaged
// tables of an earlier run. Each run ends normally with the tables it must give, and its
// peak memory does not grow with its input.
#include <sys/statvfs.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tests/dbf_reader.h"
#include "tests/hl_runner.h"

namespace hl::testing {
namespace {

// Enter at the introduction and the prompt, then "n" for every later key.
const std::string kKeys = "\n\n" + std::string(30, 'n');

// Room a memory comparison leaves for what the allocator and the sanitizers keep: far
// below the size of any of the big inputs here, which are hundreds of megabytes.
constexpr long kMemorySlackKb = 24 * 1024;

// Under AddressSanitizer the allocator's own bookkeeping grows with the work done (by
// some 30 MB from 300,000 to a million titles, quarantine off), so peak memory is compared
// in the other builds only, and the many-titles run is smaller there.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Peak memory of a run on a big input against that of a run on a small one.
void expect_flat_memory(const HlRunner::Result& small, const HlRunner::Result& big,
                        const std::string& what) {
  ASSERT_GT(small.peak_rss_kb, 0);
  if (!kSanitized) {
    EXPECT_LT(big.peak_rss_kb, small.peak_rss_kb + kMemorySlackKb) << what << " (kilobytes)";
  }
}

bool big_inputs() {
  const char* v = std::getenv("HL_BIG_INPUTS");
  return v != nullptr && std::string(v) == "1";
}

// Writes `count` lines made by `line` to `path`, one buffered stream, none held whole.
void write_lines(const std::filesystem::path& path, int64_t count,
                 const std::function<std::string(int64_t)>& line) {
  std::ofstream out(path, std::ios::binary);
  for (int64_t i = 0; i < count; ++i) out << line(i);
}

// The table's header alone: its record count, for tables too big to read whole.
uint32_t record_count_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string header(32, '\0');
  in.read(header.data(), 32);
  return dbf_u32(header, 4);
}

DbfTable table_of(const HlRunner& hl, const std::string& name) {
  return parse_dbf(hl.read_file(name));
}

std::string padded(std::string text, size_t width) {
  text.resize(width, ' ');
  return text;
}

// One field of every row of a table, as stored.
std::vector<std::string> column(const DbfTable& t, const std::string& field) {
  std::vector<std::string> cells;
  const int f = t.field_index(field);
  for (const DbfRow& row : t.rows) cells.push_back(f < 0 ? "?" : row.cells[size_t(f)]);
  return cells;
}

// A matrix cell as a number.
int count_at(const DbfTable& matrix, size_t row, size_t field) {
  return std::atoi(matrix.rows[row].cells[field].c_str());
}

// The keys of a run that ends at the summary screens or the zero-column stop.
HlRunner::Result run_to_end(const HlRunner& hl) { return hl.run(kKeys); }

TEST(InputsE2e, WordFileOf100000LinesKeepsTheFirst1023WordsAfterTheLimitScreen) {
  HlRunner hl;
  // Every word twice in a row: 50,000 distinct words, numbered in their order.
  auto word = [](int64_t n) {
    char text[16];
    std::snprintf(text, sizeof text, "word %05d", int(n));
    return std::string(text);
  };
  write_lines(hl.dir() / "words.txt", 100000, [&](int64_t i) { return word(i / 2) + "\n"; });
  // 90 words a title: every one of the first 1023 words occurs once.
  write_lines(hl.dir() / "text.txt", 12, [&](int64_t t) {
    std::string title;
    for (int64_t n = t * 90; n < std::min<int64_t>((t + 1) * 90, 1023); ++n) title += word(n) + " ";
    return title + "\r\n";
  });
  HlRunner::Result r = run_to_end(hl);

  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\nOnly the first 1023 words will be included.\n"
                       "If you want to escape, use Ctrl-Alt-C.\n"),
            std::string::npos)
      << r.out;
  const DbfTable words = table_of(hl, "words.dbf");
  ASSERT_TRUE(words.ok()) << words.error;
  ASSERT_EQ(words.rows.size(), 1023u);
  const std::vector<std::string> texts = column(words, "WORD"), names = column(words, "VARNAME");
  for (size_t k = 0; k < 1023; ++k) {
    ASSERT_EQ(texts[k], padded("WORD " + word(int64_t(k)).substr(5), 40)) << k;
    ASSERT_EQ(names[k], padded("v" + std::to_string(k + 1), 10)) << k;
  }
  const DbfTable matrix = table_of(hl, "matrix.dbf");
  ASSERT_TRUE(matrix.ok()) << matrix.error;
  ASSERT_EQ(matrix.fields.size(), 1023u);
  ASSERT_EQ(matrix.rows.size(), 12u);
  for (size_t f = 0; f < 1023; ++f) {
    for (size_t t = 0; t < 12; ++t)
      ASSERT_EQ(count_at(matrix, t, f), t == f / 90 ? 1 : 0) << "title " << t << ", v" << f + 1;
  }
  EXPECT_TRUE(hl.exists("chisq.dbf")) << "the run went through the chi-square stage";
}

// Short titles of two of six words and a number. The word list ends with a word that no
// title holds, so the run stops at the zero-column screen of the similarity stage right
// after the matrix: the stages after it work on three columns and add nothing here.
class ManyTitlesRun {
 public:
  explicit ManyTitlesRun(int64_t titles) : titles_(titles) {
    hl_.write_file("words.txt", "network\nscience\nzebra\n");
    write_lines(hl_.dir() / "text.txt", titles, [](int64_t i) {
      return std::string(kWords[i % 6]) + " " + kWords[(i / 6) % 6] + " " +
             std::to_string(i % 97) + "\n";
    });
  }
  // Scratch room the run needs: hl.dbf and title.dbf take about two kilobytes a title.
  bool room() const {
    struct statvfs fs = {};
    if (::statvfs(hl_.dir().c_str(), &fs) != 0) return false;
    return uint64_t(fs.f_bavail) * fs.f_frsize > uint64_t(titles_) * 2300 + (1u << 30);
  }
  HlRunner::Result run() const { return run_to_end(hl_); }

  // Every matrix row counts the words of its title.
  void expect_results(const HlRunner::Result& r) const {
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("The problem is generated by the variable named V3"), std::string::npos);
    EXPECT_EQ(record_count_of(hl_.dir() / "hl.dbf"), uint32_t(titles_));
    EXPECT_EQ(record_count_of(hl_.dir() / "title.dbf"), uint32_t(titles_));
    const DbfTable matrix = table_of(hl_, "matrix.dbf");
    ASSERT_TRUE(matrix.ok()) << matrix.error;
    ASSERT_EQ(matrix.rows.size(), size_t(titles_));
    for (int64_t i = 0; i < titles_; ++i) {
      const int network = (i % 6 == 0) + ((i / 6) % 6 == 0);
      const int science = (i % 6 == 2) + ((i / 6) % 6 == 2);
      ASSERT_EQ(count_at(matrix, size_t(i), 0), network) << "title " << i;
      ASSERT_EQ(count_at(matrix, size_t(i), 1), science) << "title " << i;
      ASSERT_EQ(count_at(matrix, size_t(i), 2), 0) << "title " << i;
    }
  }

 private:
  static constexpr const char* kWords[6] = {"network", "analysis", "science",
                                            "graph",   "data",     "model"};
  int64_t titles_;
  HlRunner hl_;
};

TEST(InputsE2e, MillionsOfTitlesGiveTheirMatrixInFlatMemory) {
  const int64_t titles = big_inputs() ? 10000000 : kSanitized ? 200000 : 1000000;
  HlRunner::Result small_run;
  {
    ManyTitlesRun small(10000);
    small_run = small.run();
    small.expect_results(small_run);
  }
  ManyTitlesRun big(titles);
  if (!big.room()) GTEST_SKIP() << "not enough free disk space for " << titles << " titles";
  const HlRunner::Result big_run = big.run();
  big.expect_results(big_run);
  expect_flat_memory(small_run, big_run, std::to_string(titles) + " titles against 10,000");
}

// A single line of 100 MB, with no line end or followed by one and a second title.
TEST(InputsE2e, HundredMegabyteLineGivesOneTitleOfItsFirst999Bytes) {
  const std::string chunk = [] {
    std::string c;
    while (c.size() < (1u << 20)) c += "network science ";
    return c.substr(0, 1u << 20);
  }();
  struct Case {
    const char* name;
    const char* after;
    size_t titles;
  } cases[] = {{"no line end", "", 1}, {"a line end and one more title", "\nscience\n", 2}};
  HlRunner small;
  small.write_file("words.txt", "network\nscience\n");
  small.write_file("text.txt", chunk.substr(0, 2000) + "\nscience\n");
  const HlRunner::Result small_run = run_to_end(small);
  ASSERT_EQ(small_run.status, 0) << small_run.err;

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HlRunner hl;
    hl.write_file("words.txt", "network\nscience\n");
    {
      std::ofstream out(hl.dir() / "text.txt", std::ios::binary);
      for (int i = 0; i < 100; ++i) out << chunk;
      out << c.after;
    }
    const HlRunner::Result r = run_to_end(hl);
    ASSERT_EQ(r.status, 0) << r.err;
    const DbfTable titles = table_of(hl, "hl.dbf");
    ASSERT_TRUE(titles.ok()) << titles.error;
    ASSERT_EQ(titles.rows.size(), c.titles);
    EXPECT_EQ(titles.rows[0].cells[0], chunk.substr(0, 999));
    std::string upper = chunk.substr(0, 999);
    for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
    const DbfTable normalised = table_of(hl, "title.dbf");
    ASSERT_TRUE(normalised.ok()) << normalised.error;
    EXPECT_EQ(column(normalised, "HL")[0], upper);
    const DbfTable matrix = table_of(hl, "matrix.dbf");
    ASSERT_TRUE(matrix.ok()) << matrix.error;
    ASSERT_EQ(matrix.rows.size(), c.titles);
    EXPECT_EQ(count_at(matrix, 0, 0), 63);  // 999 bytes: 62 times both words, "network"
    EXPECT_EQ(count_at(matrix, 0, 1), 62);
    expect_flat_memory(small_run, r, "a line of 100 MB against one of 2,000 bytes");
    std::filesystem::remove(hl.dir() / "text.txt");
    std::filesystem::remove(hl.dir() / "t.txt");
  }
}

// NUL bytes, bytes that are no UTF-8 and escape sequences: the character filter leaves
// the words and the normalised titles their letters, digits and spaces; hl.dbf keeps the
// titles as read; a title that starts with a control byte is dropped.
TEST(InputsE2e, ControlBytesAndInvalidUtf8AreFilteredOutOfWordsAndTitles) {
  HlRunner hl;
  using namespace std::string_literals;
  hl.write_file("words.txt", "net\0work\n"s
                             "sci\xff\xfe" "ence\n"
                             "\x1b[1;31mgraph\x1b[0m\n"
                             "\x1b]2;map\x07\n"
                             "\xc3\x28\xa0\xa1" "data\n");
  hl.write_file("text.txt", "A net\0work of sci\xff\xfe" "ence\r\n"s
                            "\x1b[2J graph science\r\n"
                            "data \x1b[1;31mgraph\x1b[0m \x1b]2;map\x07 sci\xff\xfe" "ence\r\n");
  const HlRunner::Result r = run_to_end(hl);

  ASSERT_EQ(r.status, 0) << r.err;
  const DbfTable words = table_of(hl, "words.dbf");
  ASSERT_TRUE(words.ok()) << words.error;
  const std::vector<std::string> expected_words = {
      padded("NETWORK", 40), padded("SCIENCE", 40), padded("131MGRAPH0M", 40),
      padded("2MAP", 40), padded("DATA", 40)};
  EXPECT_EQ(column(words, "WORD"), expected_words);
  const DbfTable titles = table_of(hl, "hl.dbf");
  ASSERT_TRUE(titles.ok()) << titles.error;
  ASSERT_EQ(titles.rows.size(), 2u);
  EXPECT_EQ(titles.rows[0].cells[0], padded("A net\0work of sci\xff\xfe" "ence"s, 999));
  const DbfTable normalised = table_of(hl, "title.dbf");
  ASSERT_TRUE(normalised.ok()) << normalised.error;
  const std::vector<std::string> expected_titles = {
      padded("A NETWORK OF SCIENCE ", 999), padded("DATA 131MGRAPH0M 2MAP SCIENCE ", 999)};
  EXPECT_EQ(column(normalised, "HL"), expected_titles);
  const DbfTable matrix = table_of(hl, "matrix.dbf");
  ASSERT_TRUE(matrix.ok()) << matrix.error;
  ASSERT_EQ(matrix.rows.size(), 2u);
  const std::vector<std::vector<int>> counts = {{1, 1, 0, 0, 0}, {0, 1, 1, 1, 1}};
  for (size_t t = 0; t < 2; ++t) {
    for (size_t f = 0; f < 5; ++f) EXPECT_EQ(count_at(matrix, t, f), counts[t][f]) << t << f;
  }
}

// The tables that the prepared inputs give, and the copies they were read from.
std::map<std::string, std::string> prepared_files(const HlRunner& hl) {
  std::map<std::string, std::string> files;
  for (const char* name : {"v2.txt", "t.txt", "words.dbf", "hl.dbf", "title.dbf", "matrix.dbf"})
    files[name] = hl.read_file(name);
  return files;
}

// Lines ended by CR alone, in a file without any LF, are lines as LF-ended ones are; a CR
// in a file that has LFs stays a byte of its line.
TEST(InputsE2e, CrOnlyFilesGiveTheTablesOfTheSameFilesWithLineFeeds) {
  std::string lf_text;
  for (int i = 0; i < 200; ++i) lf_text += "network science title " + std::to_string(i) + "\n";
  std::string cr_text = lf_text;
  std::replace(cr_text.begin(), cr_text.end(), '\n', '\r');
  HlRunner lf, cr;
  lf.write_file("words.txt", "network\nscience\ngraph\n");
  cr.write_file("words.txt", "network\rscience\rgraph\r");
  lf.write_file("text.txt", lf_text + "graph\n");
  cr.write_file("text.txt", cr_text + "graph\r");
  const HlRunner::Result lf_run = run_to_end(lf);
  const HlRunner::Result cr_run = run_to_end(cr);
  ASSERT_EQ(lf_run.status, 0) << lf_run.err;
  ASSERT_EQ(cr_run.status, 0) << cr_run.err;
  EXPECT_EQ(cr_run.out, lf_run.out);
  EXPECT_TRUE(prepared_files(cr) == prepared_files(lf));
  EXPECT_EQ(column(table_of(cr, "words.dbf"), "WORD"),
            (std::vector<std::string>{padded("NETWORK", 40), padded("SCIENCE", 40),
                                      padded("GRAPH", 40)}));

  HlRunner mixed;
  mixed.write_file("words.txt", "network\nscience\n");
  mixed.write_file("text.txt", "network\rscience\nscience network\r\n");
  ASSERT_EQ(run_to_end(mixed).status, 0);
  EXPECT_EQ(column(table_of(mixed, "hl.dbf"), "HL"),
            (std::vector<std::string>{padded("network\rscience", 999),
                                      padded("science network", 999)}));
}

// The real titles with CR LF line ends give the files of the same titles with LF ones:
// a CR LF split between two reads of the copy is a line end like any other.
TEST(InputsE2e, RealTitlesInCrLfGiveTheFilesOfTheSameInLf) {
  const std::filesystem::path data(HL_SHARED_DATA_DIR);
  const std::filesystem::path titles = data / "titles-medium.txt";
  const std::filesystem::path words = data / "words-50.txt";
  if (!std::filesystem::exists(titles) || !std::filesystem::exists(words))
    GTEST_SKIP() << "shared data not found at " << data;
  std::string lf_text, crlf_text, lf_words, crlf_words;
  {
    std::ifstream in(titles, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
      lf_text += line + "\n";
      crlf_text += line + "\r\n";
    }
    std::ifstream w(words, std::ios::binary);
    for (std::string line; std::getline(w, line);) {
      lf_words += line + "\n";
      crlf_words += line + "\r\n";
    }
  }
  HlRunner lf, crlf;
  lf.write_file("words.txt", lf_words);
  lf.write_file("text.txt", lf_text);
  crlf.write_file("words.txt", crlf_words);
  crlf.write_file("text.txt", crlf_text);
  const HlRunner::Result lf_run = run_to_end(lf);
  const HlRunner::Result crlf_run = run_to_end(crlf);
  ASSERT_EQ(lf_run.status, 0) << lf_run.err;
  ASSERT_EQ(crlf_run.status, 0) << crlf_run.err;
  EXPECT_EQ(crlf_run.out, lf_run.out);
  EXPECT_TRUE(crlf.read_file("t.txt") == crlf_text) << "t.txt is not text.txt";
  EXPECT_TRUE(prepared_files(crlf) == prepared_files(lf));
  size_t ending_in_cr = 0;
  for (const std::string& title : column(table_of(crlf, "hl.dbf"), "HL")) {
    const size_t last = title.find_last_not_of(' ');
    ending_in_cr += last != std::string::npos && title[last] == '\r';
  }
  EXPECT_EQ(ending_in_cr, 0u);
}

// Every file of a directory with its bytes.
std::map<std::string, std::string> files_of(const HlRunner& hl) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(hl.dir()))
    files[e.path().filename().string()] = hl.read_file(e.path().filename().string());
  return files;
}

// Tables of an earlier run cut short, with a header of garbage or emptied: the next run
// replaces them and ends with the files of a run in an empty directory.
TEST(InputsE2e, DamagedTablesOfAnEarlierRunAreReplaced) {
  const std::string words = "Social networks\nco-word analysis\nnetwork\nanalysis\n";
  const std::string text = "Social network analysis of co-word analysis\r\n"
                           "Co-word analysis of social networks\r\n"
                           "Network analysis\r\n";
  HlRunner alone;
  alone.write_file("words.txt", words);
  alone.write_file("text.txt", text);
  ASSERT_EQ(run_to_end(alone).status, 0);
  const auto expected = files_of(alone);

  struct Damage {
    const char* name;
    std::function<std::string(const std::string&)> apply;
  } damages[] = {
      {"cut to 45 bytes", [](const std::string& b) { return b.substr(0, 45); }},
      {"a header of garbage",
       [](const std::string& b) { return std::string(32, '\xff') + b.substr(32); }},
      {"emptied", [](const std::string&) { return std::string(); }},
  };
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    HlRunner hl;
    hl.write_file("words.txt", words);
    hl.write_file("text.txt", text);
    ASSERT_EQ(run_to_end(hl).status, 0);
    for (const char* name : {"words.dbf", "matrix.dbf", "word.ntx"})
      hl.write_file(name, d.apply(hl.read_file(name)));
    const HlRunner::Result r = run_to_end(hl);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(files_of(hl), expected);
  }
}

}  // namespace
}  // namespace hl::testing
