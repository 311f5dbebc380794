// `hl map` on a finished run: the maps made again with other options, every normalisation
// against its formula, the titles' own words as labels, years and documents.csv against the
// tables, and the refusals.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/dbf_reader.h"
#include "tests/hl_runner.h"
#include "tests/python_runner.h"

namespace hl::testing {
namespace {

constexpr std::string_view kKeys = "\n\n\n\nn\n\n\n";

// getline drops the newline and a final newline adds no empty line, so "a\nb\n" gives two lines.
// The row counts below rely on that: a table has its heading plus one line for each record.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The first `n` comma-separated cells of a CSV line whose first cells are not quoted.
std::vector<std::string> cells(const std::string& line, size_t n) {
  // Splits off n - 1 cells and puts the whole rest of the line into the last one, so a title with
  // commas stays in one piece. The line must hold at least n - 1 commas: with fewer, comma is
  // npos, at wraps to 0 and the cells start again from the beginning.
  std::vector<std::string> out;
  size_t at = 0;
  while (out.size() + 1 < n) {
    const size_t comma = line.find(',', at);
    out.push_back(line.substr(at, comma - at));
    at = comma + 1;
  }
  out.push_back(line.substr(at));
  return out;
}

// stod skips leading blanks and stops at the first character that is no part of a number, so it
// takes padded dBASE cells and a last cell with more columns behind it. It throws on an empty or
// blank cell.
double number(const std::string& cell) { return std::stod(cell); }

void fs_remove(const std::filesystem::path& p) { std::filesystem::remove(p); }

// SetUp makes a full run for each test in a directory of its own and keeps matrix.dbf and
// coocc.dbf as the reference. The tests then call map() there and compare the files it writes with
// values worked out from those two tables.
class MapCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    hl_.write_file("words.txt", "network\ngraph\ncluster\nlayout\n");
    hl_.write_file("text.txt",
                   "Network graph clusters\n"
                   "A graph layout of networks\n"
                   "Clusters of a network\n"
                   "Layout and graph\n"
                   "Network network graph\n"
                   "Nothing here\n");
    hl_.write_file("records.csv",
                   "line,file,format,record,id,year,title\n"
                   "1,a.ris,ris,1,,2001,Network graph clusters\n"
                   "2,a.ris,ris,2,,2003,A graph layout of networks\n"
                   "3,a.ris,ris,3,,2004,Clusters of a network\n"
                   "4,b.ris,ris,1,,,Layout and graph\n"
                   "5,b.ris,ris,2,,2010,Network network graph\n"
                   "6,b.ris,ris,3,,2010,Nothing here\n");
    const HlRunner::Result r = hl_.run(kKeys);
    ASSERT_EQ(r.status, 0) << r.err;
    matrix_ = parse_dbf(hl_.read_file("matrix.dbf"));
    coocc_ = parse_dbf(hl_.read_file("coocc.dbf"));
    ASSERT_TRUE(matrix_.ok() && coocc_.ok());
    // The matrix has one column for each word, so column j belongs to the word v(j+1). A frequency
    // is the sum of its column over all titles.
    k_ = matrix_.fields.size();
    frequency_.assign(k_, 0);
    for (const DbfRow& row : matrix_.rows)
      for (size_t j = 0; j < k_; ++j) frequency_[j] += number(row.cells[j]);
  }

  // The arguments come by value so that the subcommand can be put in front. Calls work in the same
  // directory, so a test must read the files of one call before it makes the next.
  HlRunner::Result map(std::vector<std::string> arguments) const {
    arguments.insert(arguments.begin(), "map");
    return hl_.run("", arguments);
  }
  // A blank cell counts as 0, since number would throw on it.
  double coocc(size_t i, size_t j) const {
    const std::string& cell = coocc_.rows[i].cells[j];
    return cell.find_first_not_of(' ') == std::string::npos ? 0 : number(cell);
  }

  HlRunner hl_;
  DbfTable matrix_, coocc_;
  size_t k_ = 0;
  std::vector<double> frequency_;
};

TEST_F(MapCommand, EachNormalisationGivesTheLinkStrengthsOfItsFormula) {
  double total = 0;
  for (double f : frequency_) total += f;
  const struct {
    const char* name;
    double (*strength)(double cij, double ci, double cj, double total);
  } cases[] = {
      {"association", [](double cij, double ci, double cj, double t) { return cij / (ci * cj) * t; }},
      {"jaccard", [](double cij, double ci, double cj, double) { return cij / (ci + cj - cij); }},
      {"inclusion", [](double cij, double ci, double cj, double) { return cij / std::min(ci, cj); }},
      {"equivalence", [](double cij, double ci, double cj, double) { return cij * cij / (ci * cj); }},
  };
  for (const auto& c : cases) {
    const HlRunner::Result r = map({"--normalization", c.name});
    ASSERT_EQ(r.status, 0) << r.err;
    // clusters.csv: strength is each word's sum of strengths.
    const std::vector<std::string> rows = lines_of(hl_.read_file("clusters.csv"));
    ASSERT_EQ(rows.size(), k_ + 1);
    for (size_t i = 0; i < k_; ++i) {
      double want = 0;
      for (size_t j = 0; j < k_; ++j)
        if (j != i && coocc(i, j) > 0) want += c.strength(coocc(i, j), frequency_[i], frequency_[j], total);
      EXPECT_NEAR(number(cells(rows[i + 1], 6)[5]), want, 1e-5) << c.name << " word " << i + 1;
    }
    const std::string options = std::string("normalization=") + c.name + " resolution=1 min-cluster-size=1 links=1000 resamples=100";
    EXPECT_NE(hl_.read_file("cosine.svg").find("<!-- hl map: " + options + " -->"), std::string::npos) << c.name;
    EXPECT_NE(hl_.read_file("cosine.graphml").find("<desc>" + options + "</desc>"), std::string::npos);
    EXPECT_NE(hl_.read_file("cosine.html").find("content=\"" + options + "\""), std::string::npos);
  }
}

TEST_F(MapCommand, LabelsYearsAndDocumentsFollowTheTitlesAndTheMatrix) {
  const HlRunner::Result r = map({"--links", "2", "--resolution", "0.5", "--min-cluster-size", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("links=2"), std::string::npos) << r.err;
  // Labels: the words as written, not the stored stems: NETWORK is "Network" first in a
  // title, "network" inside one; CLUSTER stands as "clusters" and as "Clusters" first.
  std::map<std::string, std::string> label;  // varname -> label
  std::map<std::string, int> cluster;
  for (const std::string& row : lines_of(hl_.read_file("clusters.csv"))) {
    const std::vector<std::string> c = cells(row, 6);
    label[c[0]] = c[1];
    if (c[0] != "varname") cluster[c[0]] = std::stoi(c[2]);
  }
  EXPECT_EQ(label["v1"], "network");
  EXPECT_EQ(label["v3"], "clusters");
  EXPECT_EQ(label["v4"], "layout");  // "Layout" only first in its title
  // At most two links drawn.
  const std::string svg = hl_.read_file("cosine.svg");
  size_t paths = 0;
  for (size_t at = 0; (at = svg.find("<path d=\"M", at)) != std::string::npos; ++at) ++paths;
  EXPECT_LE(paths, 2u);
  // Of six titles no link is beyond chance at the false discovery rate of 0.01: none drawn,
  // while GraphML keeps every link with its p-value.
  const HlRunner::Result significant = map({"--links", "significant"});
  ASSERT_EQ(significant.status, 0) << significant.err;
  EXPECT_NE(significant.err.find("links=significant fdr=0.01"), std::string::npos) << significant.err;
  EXPECT_EQ(hl_.read_file("cosine.svg").find("<path d=\"M"), std::string::npos);
  EXPECT_NE(hl_.read_file("cosine.graphml").find("<data key=\"p_value\">"), std::string::npos);

  // documents.csv: one row per line of text.txt; the words with a count in the title's row
  // of matrix.dbf, where the chi-square stage removed the rows of titles without words;
  // years from records.csv.
  const std::vector<std::string> docs = lines_of(hl_.read_file("documents.csv"));
  ASSERT_EQ(docs.size(), 7u);
  EXPECT_EQ(docs[0], "line,cluster,words,year,title");
  ASSERT_EQ(matrix_.rows.size(), 5u) << "the title without words has no row";
  const char* years[] = {"2001", "2003", "2004", "", "2010", "2010"};
  for (size_t t = 0; t < 6; ++t) {
    const std::vector<std::string> c = cells(docs[t + 1], 5);
    EXPECT_EQ(c[0], std::to_string(t + 1));
    EXPECT_EQ(c[3], years[t]);
    std::string want;
    std::map<int, double> weight;
    for (size_t j = 0; t < 5 && j < k_; ++j) {
      const double n = number(matrix_.rows[t].cells[j]);
      if (n <= 0) continue;
      const std::string v = "v" + std::to_string(j + 1);
      want += (want.empty() ? "" : "; ") + label[v];
      weight[cluster[v]] += n;
    }
    EXPECT_EQ(c[2], want) << "line " << t + 1;
    int best = 0;
    for (const auto& [number, w] : weight)
      if (best == 0 || w > weight[best]) best = number;
    EXPECT_EQ(c[1], best == 0 ? "" : std::to_string(best)) << "line " << t + 1;
  }

  // terms_by_year.csv: NETWORK stands in lines 1, 2, 3 and 5: 2001, 2003, 2004, 2010.
  const std::vector<std::string> terms = lines_of(hl_.read_file("terms_by_year.csv"));
  ASSERT_EQ(terms.size(), k_ + 1);
  EXPECT_EQ(terms[1], "v1,network,4,2004.50,2002.50,2003.50,2005.50");
  EXPECT_NE(hl_.read_file("vosviewer_map.txt").find("\tscore<Avg. pub. year>\n"), std::string::npos);
  EXPECT_NE(hl_.read_file("cosine_years.svg").find(">Mean year of the titles<"), std::string::npos);
  // bursts.csv: a header row and a row per burst; the picture the same bursts.
  const std::vector<std::string> bursts = lines_of(hl_.read_file("bursts.csv"));
  ASSERT_GE(bursts.size(), 1u);
  EXPECT_EQ(bursts[0], "varname,label,start_year,end_year,strength");
  const std::string burst_svg = hl_.read_file("bursts.svg");
  EXPECT_NE(burst_svg.find("</svg>\n"), std::string::npos);
  EXPECT_NE(burst_svg.find(bursts.size() == 1 ? ">No word has a burst<" : " with the strongest burst"),
            std::string::npos) << burst_svg;
  EXPECT_NE(hl_.read_file("cosine.html").find("<option value=\"year\">"), std::string::npos);
}

// Two periods, 2001-2003 (lines 1 and 2) and 2004-2010 (lines 3, 5 and 6): each its themes,
// linked across; the picture renders.
TEST_F(MapCommand, PeriodsGetTheirThemesAndTheirLinks) {
  // The option lists first years: a period ends the year before the next one starts, and the last
  // ends with the latest year, 2010.
  const HlRunner::Result r = map({"--periods", "2001,2004"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::vector<std::string> themes = lines_of(hl_.read_file("themes_by_period.csv"));
  ASSERT_GE(themes.size(), 3u);
  EXPECT_EQ(themes[0].substr(0, 38), "period,cluster,size,frequency,word1,wo");
  // Each period needs at least one theme; the order of the rows is left open.
  bool first = false, second = false;
  for (size_t i = 1; i < themes.size(); ++i) {
    first |= themes[i].rfind("2001-2003,", 0) == 0;
    second |= themes[i].rfind("2004-2010,", 0) == 0;
  }
  EXPECT_TRUE(first && second) << hl_.read_file("themes_by_period.csv");
  const std::vector<std::string> links = lines_of(hl_.read_file("theme_evolution.csv"));
  ASSERT_GE(links.size(), 2u);
  EXPECT_EQ(links[0], "from_period,from_cluster,to_period,to_cluster,shared_words,inclusion,weighted_inclusion,stability");
  EXPECT_EQ(links[1].rfind("2001-2003,", 0), 0u);
  const std::string svg = hl_.read_file("evolution.svg");
  EXPECT_NE(svg.find(">2001-2003<"), std::string::npos);
  EXPECT_NE(svg.find("class=\"band\""), std::string::npos);
  // The rendering is an extra check where the program is installed; without it the checks above
  // still count.
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") == 0) {
    const std::string cmd = "rsvg-convert -o '" + (hl_.dir() / "evolution.png").string() + "' '" +
                            (hl_.dir() / "evolution.svg").string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
  }
}

TEST_F(MapCommand, RefusesBadUseAndADirectoryWithoutARun) {
  std::string years_51;  // each period holds two k x k squares: the count is bounded
  for (int y = 2001; y <= 2051; ++y) years_51 += (years_51.empty() ? "" : ",") + std::to_string(y);
  const struct {
    std::vector<std::string> arguments;
    int status;
    const char* message;
  } cases[] = {
      {{"--normalization", "pearson"}, 2, "unknown normalization 'pearson'"},
      {{"--resolution", "0"}, 2, "resolution must be a number above 0"},
      {{"--links", "-3"}, 2, "links must be a count"},
      {{"--min-cluster-size", "0"}, 2, "minimum cluster size must be 1 to 1024"},
      {{"--frobnicate"}, 2, "unknown option '--frobnicate'"},
      {{"extra"}, 2, "unexpected argument 'extra'"},
      {{"--periods", "2005,2001"}, 2, "periods must be ascending years"},
      {{"--periods", "2030,2040"}, 2, "periods must start within the titles' years, 2001 to 2010"},
      {{"--periods", "1990,2004"}, 2, "periods must start within the titles' years"},
      {{"--resamples", "-1"}, 2, "resamples must be 0 to 10000"},
      {{"--links", "signif"}, 2, "links must be a count or 'significant'"},
      {{"--fdr", "1"}, 2, "false discovery rate must be above 0 and below 1"},
      {{"--resolution", "1e308"}, 2, "resolution must be a number above 0 and at most 1000000, not '1e308'"},
      {{"--periods", years_51}, 2, "at most 50 periods"},
      // An empty value is bad use, never the default.
      {{"--periods", ""}, 2, "option '--periods' needs a value"},
      {{"--periods="}, 2, "option '--periods' needs a value"},
      {{"--resolution", ""}, 2, "option '--resolution' needs a value"},
      {{"--links", ""}, 2, "option '--links' needs a value"},
      {{"--normalization", ""}, 2, "option '--normalization' needs a value"},
  };
  const std::string svg = hl_.read_file("cosine.svg");
  for (const auto& c : cases) {
    const HlRunner::Result r = map(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.message;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
  EXPECT_EQ(hl_.read_file("cosine.svg"), svg) << "nothing written on bad use";
  const HlRunner::Result help = map({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: hl map [OPTIONS]"), std::string::npos);

  // Titles before the first period are told, on standard error and in the summary line.
  const HlRunner::Result later = map({"--periods", "2003,2004"});
  EXPECT_EQ(later.status, 0) << later.err;
  EXPECT_NE(later.err.find("1 titles of 2001 to 2002 are before the first period and in none"), std::string::npos)
      << later.err;

  fs_remove(hl_.dir() / "records.csv");
  // years.txt must give a year for every line of text.txt.
  hl_.write_file("years.txt", "2001\n2003\n2004\n");
  const HlRunner::Result short_years = map({});
  EXPECT_EQ(short_years.status, 1);
  EXPECT_NE(short_years.err.find("years.txt has 3 lines and text.txt 6"), std::string::npos) << short_years.err;
  fs_remove(hl_.dir() / "years.txt");
  const HlRunner::Result no_years = map({"--periods", "2001"});
  EXPECT_EQ(no_years.status, 1);
  EXPECT_NE(no_years.err.find("--periods needs text.txt and the titles' years"), std::string::npos) << no_years.err;

  HlRunner empty;
  const HlRunner::Result r = empty.run("", std::vector<std::string>{"map"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("words.dbf is missing"), std::string::npos) << r.err;
}

// hl map reads the run's tables as they are: a header that does not count its file's
// records is refused, and the table stays byte for byte (before, it was cut to its count).
TEST_F(MapCommand, RefusesATableWhoseHeaderDoesNotMatchItsFileAndLeavesIt) {
  const struct {
    const char* table;
    uint32_t count;
  } cases[] = {{"cosine.dbf", 0}, {"words.dbf", 1}, {"coocc.dbf", 1000}};
  for (const auto& c : cases) {
    const std::string whole = hl_.read_file(c.table);
    std::string bytes = whole;
    for (int i = 0; i < 4; ++i) bytes[size_t(4 + i)] = static_cast<char>((c.count >> (8 * i)) & 0xFF);
    hl_.write_file(c.table, bytes);
    const std::string svg = hl_.read_file("cosine.svg");
    const HlRunner::Result r = map({});
    EXPECT_EQ(r.status, 1) << c.table;
    EXPECT_NE(r.err.find(std::string("Open error: ") + c.table + ": its header counts " + std::to_string(c.count) +
                         " records, but the file holds"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(hl_.read_file(c.table) == bytes) << c.table << " changed";
    EXPECT_TRUE(hl_.read_file("cosine.svg") == svg) << "maps written from " << c.table;
    hl_.write_file(c.table, whole);
  }
  EXPECT_EQ(map({}).status, 0);
}

// The first `rows` records of a table, its header counting them: a table cut short and
// recounted, consistent in itself.
std::string first_rows(const std::string& table, uint32_t rows) {
  const size_t header = static_cast<unsigned char>(table[8]) | static_cast<unsigned char>(table[9]) << 8;
  const size_t record = static_cast<unsigned char>(table[10]) | static_cast<unsigned char>(table[11]) << 8;
  std::string bytes = table.substr(0, header + rows * record) + '\x1A';
  for (int i = 0; i < 4; ++i) bytes[size_t(4 + i)] = static_cast<char>((rows >> (8 * i)) & 0xFF);
  return bytes;
}

// A run that stopped or whose tables were cut short is no run to map: hl map says why,
// with status 1, and writes nothing.
TEST_F(MapCommand, RefusesARunThatDidNotFinish) {
  HlRunner stopped;  // a word in no title: the run ends at the zero-column stop, status 3
  stopped.write_file("words.txt", "network\ngraph\nzebra\n");
  stopped.write_file("text.txt", hl_.read_file("text.txt"));
  ASSERT_EQ(stopped.run("", std::vector<std::string>{"run", "--words", "words.txt"}).status, 3);
  ASSERT_TRUE(stopped.exists("cosine.dbf") && stopped.exists("matrix.mtx"));
  const HlRunner::Result r = stopped.run("", std::vector<std::string>{"map"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("hl map: the run did not finish: ZEBRA (v3) occurs in no title"), std::string::npos) << r.err;
  EXPECT_FALSE(stopped.exists("cosine.svg"));

  const struct {
    const char* table;
    uint32_t rows;
    const char* message;
  } cases[] = {
      {"cosine.dbf", 2, "the run did not finish: cosine.dbf has 2 rows for the 4 words of words.dbf"},
      {"coocc.dbf", 0, "the run did not finish: coocc.dbf has 0 rows for the 4 words of words.dbf"},
      {"words.dbf", 3, "the run did not finish: matrix.mtx has 4 words, words.dbf 3"},
  };
  for (const auto& c : cases) {
    const std::string whole = hl_.read_file(c.table), svg = hl_.read_file("cosine.svg");
    hl_.write_file(c.table, first_rows(whole, c.rows));
    const HlRunner::Result cut = map({});
    EXPECT_EQ(cut.status, 1) << c.table;
    EXPECT_NE(cut.err.find(c.message), std::string::npos) << cut.err;
    EXPECT_TRUE(hl_.read_file("cosine.svg") == svg) << "maps written after " << c.table << " was cut";
    hl_.write_file(c.table, whole);
  }
}

// While a run holds the directory's lock its files are half made: hl map refuses before
// it reads one, whatever they look like, and writes nothing.
TEST_F(MapCommand, RefusesWhileARunHoldsTheDirectory) {
  std::filesystem::remove(hl_.dir() / "matrix.mtx");  // not yet written by the run at work
  const int held = ::open(hl_.dir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);  // the lock of a run's store
  const std::string svg = hl_.read_file("cosine.svg");
  const HlRunner::Result r = map({});
  ::close(held);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("hl map: Open error: words.dbf: in use by another run"), std::string::npos) << r.err;
  EXPECT_TRUE(hl_.read_file("cosine.svg") == svg);
}

// matrix.mtx is what scipy reads as the titles x words counts: a row per line of text.txt,
// the word columns in the order of words.dbf. matrix.dbf, after the chi-square stage,
// keeps the titles with a word, so its rows are the non-zero rows in order.
TEST_F(MapCommand, TheCountsFileIsMatrixDbfAsScipyReadsIt) {
  if (!has_python_module("scipy.io")) GTEST_SKIP() << "no scipy for /usr/bin/python3";
  int status = 0;
  const std::string out = run_python(hl_.dir(), R"(
import scipy.io
m = scipy.io.mmread("matrix.mtx").tocsr()
print(m.shape[0], m.shape[1], m.nnz)
for i in range(m.shape[0]):
    print(i + 1, " ".join(str(int(v)) for v in m[i].toarray()[0]))
)", &status);
  ASSERT_EQ(status, 0) << out;
  std::vector<std::string> lines = lines_of(out);
  ASSERT_EQ(lines.size(), 7u) << out;
  EXPECT_EQ(lines[0].substr(0, 4), "6 4 ");
  ASSERT_EQ(matrix_.rows.size(), 5u);
  for (size_t r = 0; r < matrix_.rows.size(); ++r) {
    std::string want = std::to_string(r + 1);
    for (size_t j = 0; j < k_; ++j) want += " " + std::to_string(static_cast<int>(number(matrix_.rows[r].cells[j])));
    EXPECT_EQ(lines[r + 1], want);
  }
  EXPECT_EQ(lines[6], "6 0 0 0 0");  // "Nothing here"
}

// After a run that keeps no table with a row per title, hl map makes the same files as
// after a complete run, reading matrix.mtx, the word tables and text.txt only.
TEST_F(MapCommand, AfterALeanRunTheMapsAreThoseOfACompleteRun) {
  HlRunner lean;
  for (const char* name : {"words.txt", "text.txt", "records.csv"}) lean.write_file(name, hl_.read_file(name));
  ASSERT_EQ(lean.run("", std::vector<std::string>{"run", "--tables", "words"}).status, 0);
  EXPECT_FALSE(std::filesystem::exists(lean.dir() / "matrix.dbf"));
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{}, {"--normalization", "jaccard", "--periods", "2001,2004"}}) {
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.begin(), "map");
    const HlRunner::Result a = hl_.run("", arguments);
    const HlRunner::Result l = lean.run("", arguments);
    ASSERT_EQ(a.status, 0) << a.err;
    ASSERT_EQ(l.status, 0) << l.err;
    for (const char* file : {"cosine.net", "coocc.net", "cosine.graphml", "vosviewer_map.txt",
                             "vosviewer_network.txt", "clusters.csv", "themes.csv", "cosine.svg",
                             "themes.svg", "cosine.html", "documents.csv", "terms_by_year.csv",
                             "correspondence.csv", "correspondence.svg", "bursts.csv", "bursts.svg"})
      EXPECT_TRUE(hl_.read_file(file) == lean.read_file(file)) << file << " differs";
  }
  std::filesystem::remove(lean.dir() / "matrix.mtx");
  const HlRunner::Result r = lean.run("", std::vector<std::string>{"map"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("matrix.mtx is missing"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace hl::testing
