/*
 * Checks, byte for byte, the files the DL, Pajek, label and delimited writers leave in a scratch
 * directory. Most tests first run a similarity pass over a small data table, because the network
 * writers read the co-occurrence and cosine tables that the pass creates. The delimited export is
 * also checked for what it changes in its own table, with and without a draft. The last tests
 * replay one table of writers, first where the file cannot be created and then where a single
 * write fails and is retried.
 */
#include "similarity/output_writers.h"

#include "similarity/delimited_draft.h"
#include "similarity/row_cells.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/testing/store_test_util.h"
#include "similarity/similarity_test_util.h"
#include "similarity/word_rows.h"

namespace hl::testing {
namespace {

// The worked example's tables after its pass: NETWORK, GRAPH, 3D over rows (1,1,1), (1,0,2).
struct WorkedExample : ::testing::Test {
  void SetUp() override {
    d.make_words({"NETWORK", "GRAPH", "3D"});
    d.make_table("matrix", 3, 7, 0, {{1, 1, 1}, {1, 0, 2}});
    // Creates coocc.dbf and cosine.dbf, which the writers need. A fatal failure here keeps the
    // test body from running, so no writer meets missing tables.
    ASSERT_FALSE(run_similarity_pass(*d.store, d.console, pass_tables(catalogue::kCosineRun)).stopped);
  }
  SimilarityDir d;
  PrintOutput print;
};

TEST_F(WorkedExample, FilesByteForByte) {
  write_dl(*d.store, print, "coocc.dbf", "coocc.dat");
  write_pajek(*d.store, print, "cosine.dbf", "matrix.dbf", false, "cosine.dat");
  write_spss_labels(*d.store, "labels.sps");
  export_delimited(*d.store, "matrix.dbf", 1, "matrix.txt");

  // The cells are sums of products over the two rows: words 1 and 3 give 1*1 + 1*2 = 3, and the
  // diagonal is 0.
  EXPECT_EQ(d.dir.read("coocc.dat"),
            "\r\nDL\r\nN=3\r\nFORMAT = FULLMATRIX DIAGONAL PRESENT\r\nLABELS:\r\nNetwork\r\n"
            "Graph\r\n3D\r\nDATA:\r\n0 1 3 \r\n1 0 1 \r\n3 1 0 \r\n");
  // The column sums 2, 1 and 3 give the factors ln 2, ln 1 = 0 and ln 3. The cosine of words 1 and
  // 3 is 3 / sqrt(2 * 5) = 0.948683. Unlike the DL text, this one has no CR LF after its last
  // line.
  EXPECT_EQ(d.dir.read("cosine.dat"),
            "\r\n*Vertices 3"
            "\r\n1 \"Network\" 0.0 0.0 0.0  x_fact 0.693147 y_fact 0.693147"
            "\r\n2 \"Graph\" 0.0 0.0 0.0  x_fact 0.000000 y_fact 0.000000"
            "\r\n3 \"3D\" 0.0 0.0 0.0  x_fact 1.098612 y_fact 1.098612"
            "\r\n*Matrix "
            "\r\n0.000000 0.707107 0.948683 \r\n0.707107 0.000000 0.447214 "
            "\r\n0.948683 0.447214 0.000000 ");
  // Each word is padded to 40 characters before the closing quote: 7 + 33, 5 + 35 and 2 + 38.
  EXPECT_EQ(d.dir.read("labels.sps"),
            "\r\nVariable labels "
            "\r\nv1        'NETWORK" + std::string(33, ' ') + "'/"
            "\r\nv2        'GRAPH" + std::string(35, ' ') + "'/"
            "\r\nv3        '3D" + std::string(38, ' ') + "'/"
            "\r\n.\x1A");
  EXPECT_EQ(d.dir.read("matrix.txt"), "1,1,1\r\n1,0,2\r\n\x1A");
  EXPECT_TRUE(d.host.errors.empty());
}

TEST_F(WorkedExample, VertexFactorsOverAllButTheLastRowAndBelowOne) {
  // The copy's factor rows: all but its norm row; a sum of 0.7 gives a negative factor.
  d.make_table("factors", 3, 11, 3, {{0.3, 0, 2}, {0.4, 1, 0}, {9, 9, 9}});
  // Leaving out the row of nines gives 0.3 + 0.4 = 0.7 for the first word and 0 + 1 = 1 for the
  // second. Were that row counted, the second sum would be 10 and its factor would no longer be 0.
  write_pajek(*d.store, print, "cosine.dbf", "factors.dbf", true, "cos_oe.dat");
  const std::string pajek = d.dir.read("cos_oe.dat");
  EXPECT_NE(pajek.find("\r\n1 \"Network\" 0.0 0.0 0.0  x_fact -0.356675 y_fact -0.356675\r\n"),
            std::string::npos) << pajek;
  EXPECT_NE(pajek.find("\r\n2 \"Graph\" 0.0 0.0 0.0  x_fact 0.000000 y_fact 0.000000\r\n"),
            std::string::npos) << pajek;
  // Two rows are expected in the progress report, not three: the skipped row is not counted. An
  // empty string means the report was as expected.
  EXPECT_EQ(d.host.progress_fault("Summing vertex factors", 2), "");
}

TEST(DisplayLabel, FirstByteFrom65To127DecidesTheCase) {
  // Only the first byte decides: from 65 to 127 the rest is lowered, otherwise the text stays as
  // it is. The literals with a hex escape are split in two because A, B and C are hex digits and
  // would be read as part of the escape.
  const std::pair<std::string, std::string> cases[] = {
      {"NETWORK                                 ", "Network"},
      {"SOCIAL NETWORK", "Social network"},
      {"3D", "3D"},
      {"#TAG", "#TAG"},
      {"&CO", "&CO"},
      {"@HOME", "@HOME"},  // 64
      {" LEAD", " LEAD"},
      {"\x7F" "ABC", "\x7F" "abc"},  // 127
      {"\x80" "ABC", "\x80" "ABC"},
      {"\x82" "COLE", "\x82" "COLE"},
      {"", ""},
  };
  for (const auto& [word, label] : cases) EXPECT_EQ(display_label(word), label) << word;
}

TEST(NetworkFiles, OneWord) {
  SimilarityDir d;
  d.make_words({"NETWORK"});
  // The single row makes the column sum 2, hence the factor ln 2 = 0.693147. With one word, the
  // matrices hold nothing but their diagonal cell, 0.
  d.make_table("matrix", 1, 7, 0, {{2}});
  ASSERT_FALSE(run_similarity_pass(*d.store, d.console, pass_tables(catalogue::kCosineRun)).stopped);
  PrintOutput print;
  write_dl(*d.store, print, "coocc.dbf", "coocc.dat");
  write_pajek(*d.store, print, "cosine.dbf", "matrix.dbf", false, "cosine.dat");
  EXPECT_EQ(d.dir.read("coocc.dat"),
            "\r\nDL\r\nN=1\r\nFORMAT = FULLMATRIX DIAGONAL PRESENT\r\nLABELS:\r\nNetwork\r\n"
            "DATA:\r\n0 \r\n");
  EXPECT_EQ(d.dir.read("cosine.dat"),
            "\r\n*Vertices 1\r\n1 \"Network\" 0.0 0.0 0.0  x_fact 0.693147 y_fact 0.693147"
            "\r\n*Matrix \r\n0.000000 ");
}

TEST(NetworkFiles, CellTextsOfBlankAsteriskAndThreeDecimalCells) {
  SimilarityDir d;
  d.make_words({"A", "B"});
  TableHandle t_table = d.store->create("coocc2", {{"V1", FieldType::kNumeric, 13, 3},
                                          {"V2", FieldType::kNumeric, 13, 3}});
  Table& t = *t_table;
  t.append_blank();
  // Field 1 of this row is never put, so it stays blank; the file must show it as 0.000, like the
  // asterisks and the negative zero of the next row.
  t.put(2, "        1.334");
  t.append_blank();
  t.put(1, "*************");
  t.put(2, "       -0.000");
  t_table.close();
  PrintOutput print;
  write_dl(*d.store, print, "coocc2.dbf", "coocc_oe.dat");
  const std::string dl = d.dir.read("coocc_oe.dat");
  EXPECT_NE(dl.find("DATA:\r\n0.000 1.334 \r\n0.000 0.000 \r\n"), std::string::npos) << dl;
}

// Each case runs twice: the export walking the table, and the export given a draft that
// saw the same rows, as the similarity pass shows them. The draft serves only where no
// cell needs the floor; the files and the table end up the same either way.
TEST(DelimitedExport, FloorIsWrittenIntoTheTableAndBlanksBecomeZero) {
  // `cells` is put into both rows, `after` is what the table must hold once exported, and `line`
  // is the text of each row. The two can differ: with floor 0 a blank cell stays blank in the
  // table but is written as 0.
  struct Case {
    const char* name;
    int width, decimals;
    double floor;
    std::vector<std::string> cells;
    std::vector<std::string> after;
    std::string line;
    bool draft_serves;
  };
  // A draft can serve despite a 0 below floor 1, since that cell already holds its text of 0. A
  // blank or -3 under the same floor has to be rewritten in the table, so the export must walk it.
  const Case cases[] = {
      {"counts, floor 1", 7, 0, 1, {"      2", "      0", "       ", "     -3", "*******"},
       {"      2", "      0", "      0", "      0", "      0"}, "2,0,0,0,0", false},
      {"counts at or above the floor", 7, 0, 1, {"      2", "      0", "     17", "    007"},
       {"      2", "      0", "     17", "    007"}, "2,0,17,007", true},
      {"ratios, floor 0.001", 11, 3, 0.001,
       {"      0.001", "      0.000", "           ", "      0.667", "     -0.000", "      0.0009"},
       {"      0.001", "      0.000", "      0.000", "      0.667", "      0.000", "      0.000"},
       "0.001,0.000,0.000,0.667,0.000,0.000", false},
      // Not below a floor of 0: asterisks and blanks are written as they stand.
      {"floor 0", 7, 0, 0, {"*******", "       ", "     -1"},
       {"*******", "       ", "      0"}, "*******,0,0", false},
      {"floor 0, nothing below it", 7, 0, 0, {"*******", "       ", "      1"},
       {"*******", "       ", "      1"}, "*******,0,1", true},
  };
  for (const Case& c : cases) {
    for (const bool with_draft : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (with_draft ? ", with a draft" : ""));
      SimilarityDir d;
      std::vector<FieldDef> fields;
      for (size_t j = 0; j < c.cells.size(); ++j)
        fields.push_back({"V" + std::to_string(j + 1), FieldType::kNumeric, c.width, c.decimals});
      TableHandle t_table = d.store->create("data", fields);
      Table& t = *t_table;
      for (int row = 0; row < 2; ++row) {
        t.append_blank();
        for (size_t j = 0; j < c.cells.size(); ++j) t.put(static_cast<int>(j) + 1, c.cells[j]);
      }
      DelimitedDraft draft(*d.store, "data.txt", c.floor);
      if (with_draft) {
        // The layout must be used while the table is open, so the draft is fed before the close
        // below. `found` can be reused because each scan clears it.
        const RowCells layout(t);
        std::vector<NonzeroCell> found;
        for (t.go_top(); !t.eof(); t.skip()) {
          layout.find_other_than_zero_text(layout.cells(t), found);
          draft.row(layout, layout.cells(t), found);
        }
      }
      t_table.close();
      export_delimited(*d.store, "data.dbf", c.floor, "data.txt", with_draft ? &draft : nullptr);
      EXPECT_EQ(d.dir.read("data.txt"), c.line + "\r\n" + c.line + "\r\n\x1A");
      EXPECT_EQ(d.rows("data"), (std::vector<std::vector<std::string>>(2, c.after)));
      // The walk over the table reports its progress; a draft that serves needs no walk.
      EXPECT_EQ(d.host.progress_fault("Exporting data.txt", 2),
                with_draft && c.draft_serves ? "no report of Exporting data.txt" : "");
    }
  }
}

TEST(DelimitedExport, TableWithoutRowsGivesAnEmptyFile) {
  SimilarityDir d;
  d.make_table("data", 2, 7, 0, {});
  export_delimited(*d.store, "data.dbf", 1, "data.txt");
  EXPECT_TRUE(d.dir.exists("data.txt"));
  // Without rows even the closing byte 26 is left out.
  EXPECT_EQ(d.dir.read("data.txt"), "");
}

// Runs one writer on the worked example's tables.
using Writer = void (*)(Store&, PrintOutput&);
// `run` is a plain function pointer, so the lambdas in the list below cannot capture anything and
// receive the store and print output as arguments.
struct WriterCase {
  const char* file;
  int create_sub_code;
  Writer run;
};
const WriterCase kWriters[] = {
    {"coocc.dat", 2014, [](Store& s, PrintOutput& p) { write_dl(s, p, "coocc.dbf", "coocc.dat"); }},
    {"cosine.dat", 2014,
     [](Store& s, PrintOutput& p) { write_pajek(s, p, "cosine.dbf", "matrix.dbf", false, "cosine.dat"); }},
    {"labels.sps", 2013, [](Store& s, PrintOutput&) { write_spss_labels(s, "labels.sps"); }},
    {"matrix.txt", 1004, [](Store& s, PrintOutput&) { export_delimited(s, "matrix.dbf", 1, "matrix.txt"); }},
};

TEST_F(WorkedExample, FileThatCannotBeCreatedRaisesTheCreateErrorWithItsCode) {
  for (const WriterCase& w : kWriters) {
    SCOPED_TRACE(w.file);
    // A directory that already has the file's name makes creating the file fail.
    std::filesystem::create_directory(d.dir / w.file);
    // Cleared for each writer, so that the count of one error below belongs to this writer alone.
    d.host.errors.clear();
    EXPECT_THROW(w.run(*d.store, print), RunQuit);
    ASSERT_EQ(d.host.errors.size(), 1u);
    EXPECT_EQ(d.host.errors[0].kind, ErrorKind::kCreate);
    EXPECT_EQ(d.host.errors[0].sub_code, w.create_sub_code);
    EXPECT_EQ(d.host.errors[0].operation, w.file);
    EXPECT_EQ(d.store->open_tables(), 0) << "a run that ends leaves no table open";
  }
}

// Writes to the output files' scratch files fail once with ENOSPC; table writes go through.
class FailingOutputEnv : public TestEnv {
 public:
  using TestEnv::open;
  int open(int dir, const std::filesystem::path& path, int flags) override {
    const int fd = TestEnv::open(dir, path, flags);
    // Remembers the descriptor, since pwrite is given no path by which to tell an output file from
    // a table.
    if (path.string().find(".hl-new") != std::string::npos) output_fds.insert(fd);
    return fd;
  }
  ssize_t pwrite(int fd, const char* data, size_t size, int64_t offset) override {
    if (output_fds.count(fd) && fail_next) {
      // Disarmed before failing, so the retried write goes through.
      fail_next = false;
      errno = ENOSPC;
      return -1;
    }
    return TestEnv::pwrite(fd, data, size, offset);
  }
  std::set<int> output_fds;
  bool fail_next = false;
};

TEST_F(WorkedExample, FailingWriteRaisesTheWriteErrorAndRetryCompletesTheFile) {
  FailingOutputEnv env;
  // A second store over the fixture's directory: it sees the same tables, but its file calls go
  // through `env`, which is declared first and so outlives it.
  Store store(d.dir.path(), d.host, env);
  for (const WriterCase& w : kWriters) {
    SCOPED_TRACE(w.file);
    w.run(store, print);
    print.close();
    // The bytes of an undisturbed run are the reference for the run with the failure. Repeating
    // the export is harmless to the comparison, as no cell of the matrix changes under floor 1.
    const std::string whole = d.dir.read(w.file);
    env.fail_next = true;
    d.host.errors.clear();
    d.host.answers = {ErrorChoice::kRetry};
    w.run(store, print);
    ASSERT_EQ(d.host.errors.size(), 1u);
    EXPECT_EQ(d.host.errors[0].kind, ErrorKind::kWrite);
    EXPECT_EQ(d.host.errors[0].sub_code, 1011);
    EXPECT_EQ(d.host.errors[0].operation, w.file);
    EXPECT_EQ(d.dir.read(w.file), whole);
  }
}

}  // namespace
}  // namespace hl::testing
