// `hl run`: its files against those of a piped run of hl, its exit statuses, and the words
// it names at the zero-column stop.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/hl_runner.h"

namespace hl::testing {
namespace {

namespace fs = std::filesystem;

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// A file's bytes; matrix.mtx without the comment that names the word file as given.
std::string file_bytes(const HlRunner& hl, const std::string& name) {
  std::string bytes = hl.read_file(name);
  if (name == "matrix.mtx") {
    const size_t at = bytes.find("\n% words: ");
    if (at != std::string::npos) bytes.erase(at, bytes.find('\n', at + 1) - at);
  }
  return bytes;
}

// Every file of the two directories, the same names with the same bytes.
void expect_same_files(const HlRunner& piped, const HlRunner& run) {
  ASSERT_EQ(names_in(piped.dir()), names_in(run.dir()));
  for (const std::string& name : names_in(piped.dir()))
    EXPECT_TRUE(file_bytes(piped, name) == file_bytes(run, name)) << name << " differs";
}

std::string repeated(const std::string& line, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += line;
  return text;
}

struct Inputs {
  std::string words;
  std::string titles;
};

const Inputs kThreeTitles{"network\ngraph\n", "Network graph\r\nnetwork networks\r\nGraph theory\r\n"};
// A rare word among many occurrences of another: the routine's ratios overflow N(11,3).
const Inputs kWidthErrors{"network\ngraph\n",
                          repeated("Network analysis\n", 4000) + "Graph theory\n"};
const Inputs kMissingWords{"network\nzebra\ngraph\nunicorn\n", "Network graph\r\nnetworks\r\n"};

void give(const HlRunner& hl, const Inputs& inputs) {
  hl.write_file("words.txt", inputs.words);
  hl.write_file("text.txt", inputs.titles);
}

// The bytes written and the estimate, from the summary's "Files written" line.
struct WrittenAndEstimate {
  double written = 0, estimate = 0;
};
WrittenAndEstimate written_and_estimate(const std::string& out) {
  unsigned long long written = 0, estimate = 0;
  const size_t at = out.find("Files written: ");
  if (at == std::string::npos ||
      std::sscanf(out.c_str() + at, "Files written: %*d, %llu bytes (estimated %llu bytes)", &written,
                  &estimate) != 2)
    ADD_FAILURE() << "no Files written line in " << out;
  return {double(written), double(estimate)};
}

// The keys that answer a piped run as hl run does: Enter at the introduction and the
// prompt, a key for the summary, then the routine's answer, after which the keys run out
// and every data width error takes Default.
struct Comparison {
  const char* name;
  const Inputs* inputs;
  const char* keys;
  std::vector<std::string> options;
  int status;
};

TEST(RunCommand, WritesTheFilesOfAPipedRunByteForByte) {
  const Comparison cases[] = {
      {"no routine", &kThreeTitles, "\n\n\n", {"run"}, 0},
      {"routine", &kThreeTitles, "\n\n\ny", {"run", "--routine"}, 0},
      {"data width errors taken as Default", &kWidthErrors, "\n\n\ny", {"run", "--routine"}, 4},
  };
  for (const Comparison& c : cases) {
    SCOPED_TRACE(c.name);
    HlRunner piped, run;
    give(piped, *c.inputs);
    give(run, *c.inputs);
    const HlRunner::Result p = piped.run(c.keys);
    const HlRunner::Result r = run.run("", c.options);
    EXPECT_EQ(p.status, c.status) << p.err;
    EXPECT_EQ(r.status, c.status) << r.err;
    expect_same_files(piped, run);
  }
}

TEST(RunCommand, RealCorpusGivesThePipedRunsFiles) {
  const fs::path data = HL_SHARED_DATA_DIR;
  if (!fs::exists(data / "titles-medium.txt") || !fs::exists(data / "words-300.txt"))
    GTEST_SKIP() << "no shared data in " << data;
  for (bool routine : {false, true}) {
    SCOPED_TRACE(routine ? "routine" : "no routine");
    HlRunner piped, run;
    for (const HlRunner* hl : {&piped, &run}) {
      fs::copy_file(data / "titles-medium.txt", hl->dir() / "text.txt");
      fs::copy_file(data / "words-300.txt", hl->dir() / "mywords.txt");
    }
    const HlRunner::Result p = piped.run(routine ? "\nmywords\n\ny" : "\nmywords\n\n");
    std::vector<std::string> options = {"run", "--words", "mywords.txt"};
    if (routine) options.push_back("--routine");
    const HlRunner::Result r = run.run("", options);
    EXPECT_EQ(r.status, p.status) << r.err;
    EXPECT_NE(r.out.find("Titles: 16914\nWords: 300\n"), std::string::npos) << r.out;
    expect_same_files(piped, run);
    // The estimate made before the run is within a tenth of the bytes written.
    const WrittenAndEstimate e = written_and_estimate(r.out);
    EXPECT_LT(std::abs(e.written - e.estimate), 0.1 * e.written);
  }
}

// The dry run counts the words it can read ahead: none in the null device, the limit for a
// pipe, which it must not read.
TEST(RunCommand, DryRunCountsTheWordsItCanReadAhead) {
  struct Case {
    const char* words;
    const char* counted;
  };
  const Case cases[] = {{"words.txt", "Words: 2\n"}, {"/dev/null", "Words: 0\n"}, {"fifo", "Words: 1024\n"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words);
    HlRunner hl;
    give(hl, kThreeTitles);
    ASSERT_EQ(::mkfifo((hl.dir() / "fifo").c_str(), 0600), 0);
    const HlRunner::Result r = hl.run("", std::vector<std::string>{"run", "--dry-run", "--words", c.words});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find(std::string("Titles: 3\n") + c.counted), std::string::npos) << r.out;
  }
}

// Few titles and many words that all occur together: the word-by-word tables and the
// network files outweigh the per-title tables, and the estimate still covers every byte.
TEST(RunCommand, EstimateCoversTheWordFilesOfFewTitles) {
  std::string words, title;
  for (char a = 'b'; a <= 'y'; ++a) {
    for (char b : {'a', 'o', 'u'}) {
      words += std::string{'q', a, b} + "\n";
      title += std::string{'q', a, b} + " ";
    }
  }
  const Inputs inputs{words, repeated(title + "\n", 40) + repeated("qba qca\n", 40)};
  for (bool routine : {false, true}) {
    SCOPED_TRACE(routine ? "routine" : "no routine");
    HlRunner hl;
    give(hl, inputs);
    const HlRunner::Result r = hl.run("", std::vector<std::string>{"run", routine ? "--routine" : "--no-routine"});
    ASSERT_TRUE(r.status == 0 || r.status == 4) << r.err;
    const WrittenAndEstimate e = written_and_estimate(r.out);
    EXPECT_GE(e.estimate, e.written);
  }
}

TEST(RunCommand, ExitStatuses) {
  struct Case {
    const char* name;
    const Inputs* inputs;  // none: an empty directory
    std::vector<std::string> options;
    int status;
    const char* in_err;      // a text the error output holds
    bool writes;             // whether any file but the inputs is left
  };
  const Case cases[] = {
      {"complete", &kThreeTitles, {"run"}, 0, "", true},
      {"unknown option", &kThreeTitles, {"run", "--fast"}, 2, "unknown option '--fast'", false},
      {"bad policy", &kThreeTitles, {"run", "--width-errors", "retry"}, 2, "--width-errors", false},
      {"operand", &kThreeTitles, {"run", "words.txt"}, 2, "unexpected operand", false},
      {"no text.txt", nullptr, {"run", "--words", "/dev/null"}, 1, "text.txt", false},
      {"no word file", &kThreeTitles, {"run", "--words", "other.txt"}, 1, "other.txt", false},
      {"dry run", &kThreeTitles, {"run", "--dry-run"}, 0, "", false},
      {"zero-column stop", &kMissingWords, {"run"}, 3, "V2  ZEBRA\n  V4  UNICORN\n", true},
      {"width errors taken as Default", &kWidthErrors, {"run", "--routine"}, 4,
       "Data width error taken as Default: obsexp2.dbf, field V2", true},
      {"width errors quit", &kWidthErrors, {"run", "--routine", "--width-errors=quit"}, 1,
       "Data width error: V2", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HlRunner hl;
    if (c.inputs != nullptr) give(hl, *c.inputs);
    const std::set<std::string> before = names_in(hl.dir());
    const HlRunner::Result r = hl.run("", c.options);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.in_err), std::string::npos) << r.err;
    EXPECT_EQ(names_in(hl.dir()) != before, c.writes);
  }
}

TEST(RunCommand, SummaryNamesEveryMissingWordAndEveryDefault) {
  HlRunner stopped;
  give(stopped, kMissingWords);
  const HlRunner::Result s = stopped.run("", std::vector<std::string>{"run"});
  EXPECT_EQ(s.status, 3);
  EXPECT_NE(s.out.find("Words that occur in no title: 2\n  V2  ZEBRA\n  V4  UNICORN\n"),
            std::string::npos) << s.out;
  EXPECT_FALSE(stopped.exists("chisq.dbf"));

  HlRunner width;
  give(width, kWidthErrors);
  const HlRunner::Result w = width.run("", std::vector<std::string>{"run", "--routine"});
  EXPECT_EQ(w.status, 4);
  EXPECT_NE(w.out.find("Data width errors taken as Default: 1\n  obsexp2.dbf  V2  1 (first at record 4002)"),
            std::string::npos) << w.out;
}

// A cancel ends the run with 130, the tables closed and valid.
TEST(RunCommand, InterruptEndsWith130) {
  HlRunner hl;
  hl.write_file("words.txt", "network\ngraph\n");
  hl.write_file("text.txt", repeated("Network graph of a title long enough to take time\n", 400000));
  HlRunner::Launch launch;
  launch.arguments = {"run"};
  launch.kill_after_seconds = 120;
  const pid_t pid = hl.start("", launch);
  while (!hl.exists("hl.dbf")) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ::kill(pid, SIGINT);
  const HlRunner::Result r = hl.finish(pid);
  EXPECT_EQ(r.status, 130) << r.err;
  EXPECT_FALSE(hl.exists("chisq.dbf"));
}

// GRAPH's two titles each give a ratio of 60001, which N(12,6) holds; their sum 120002 and
// the chi-square sum do not fit words.dbf and are stored as asterisks there, but the CSV
// keeps them.
TEST(RunCommand, WordStatisticsKeepWhatWordsDbfCannotHold) {
  HlRunner hl;
  std::string titles;
  for (int i = 0; i < 1000; ++i) titles += repeated("network ", 120) + "\n";
  hl.write_file("words.txt", "network\ngraph\n");
  hl.write_file("text.txt", titles + "graph\ngraph\n");
  const HlRunner::Result r = hl.run("", std::vector<std::string>{"run"});
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_NE(r.out.find("words.dbf: 2 statistics stored as asterisks; word_statistics.csv"),
            std::string::npos) << r.out;
  const std::string words = hl.read_file("words.dbf");
  EXPECT_NE(words.find("GRAPH                                   v2               2************"),
            std::string::npos);
  const std::string csv = hl.read_file("word_statistics.csv");
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")), "WORD,VARNAME,WORDFRQ,CHI_SQ,OBS_EXP,OBSEXP,TFIDF");
  const size_t graph = csv.find("\r\nGRAPH,v2,2,");
  ASSERT_NE(graph, std::string::npos) << csv;
  std::vector<double> values;
  std::string row = csv.substr(graph + 2, csv.find("\r\n", graph + 2) - graph - 2);
  for (size_t at = row.find(',', row.find(',') + 1); at != std::string::npos; at = row.find(',', at + 1))
    values.push_back(std::stod(row.substr(at + 1)));
  ASSERT_EQ(values.size(), 5u) << row;
  EXPECT_NEAR(values[1], 120000.0, 0.001);  // CHI_SQ: (1 - e)^2 / e twice, e = 2 / 120002
  EXPECT_EQ(values[3], 120002.0);           // OBSEXP
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3);
}

// The files with one row or line per title, which a run with --tables words leaves out.
const std::set<std::string> kPerTitleFiles = {
    "hl.dbf",      "title.dbf",  "t.txt",       "matrix.dbf", "matrix2.dbf", "chisq.dbf",
    "expected.dbf", "obs_exp.dbf", "tfidf.dbf", "obsexp.dbf", "obsexp2.dbf", "matrix.txt",
    "obsexp.txt"};

// The lean run leaves exactly the complete run's files without the per-title ones, each
// byte for byte the same, and ends with the same status and the same count of titles.
void expect_lean_files(const HlRunner& all, const HlRunner& lean, const HlRunner::Result& a,
                       const HlRunner::Result& l) {
  EXPECT_EQ(l.status, a.status) << l.err;
  EXPECT_EQ(l.err, a.err);
  std::set<std::string> kept;
  for (const std::string& name : names_in(all.dir()))
    if (kPerTitleFiles.count(name) == 0) kept.insert(name);
  EXPECT_EQ(names_in(lean.dir()), kept);
  for (const std::string& name : kept)
    EXPECT_TRUE(all.read_file(name) == lean.read_file(name)) << name << " differs";
  const size_t a_titles = a.out.find("Titles: "), l_titles = l.out.find("Titles: ");
  ASSERT_NE(l_titles, std::string::npos) << l.out;
  EXPECT_EQ(l.out.substr(l_titles, l.out.find('\n', l_titles) - l_titles),
            a.out.substr(a_titles, a.out.find('\n', a_titles) - a_titles));
}

TEST(RunCommand, TablesWordsWritesTheCompleteRunsFilesButThePerTitleOnes) {
  struct Case {
    const char* name;
    const Inputs* inputs;
    std::vector<std::string> options;
  };
  const Case cases[] = {
      {"no routine", &kThreeTitles, {"run"}},
      {"routine", &kThreeTitles, {"run", "--routine"}},
      {"data width errors taken as Default", &kWidthErrors, {"run", "--routine"}},
      {"data width errors without the routine", &kWidthErrors, {"run"}},
      {"zero-column stop", &kMissingWords, {"run"}},
      {"data width error quit", &kWidthErrors, {"run", "--routine", "--width-errors=quit"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HlRunner all, lean;
    give(all, *c.inputs);
    give(lean, *c.inputs);
    const HlRunner::Result a = all.run("", c.options);
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--tables", "words"});
    const HlRunner::Result l = lean.run("", options);
    if (a.status == 1) {  // no summary after Quit; the per-title files are gone all the same
      EXPECT_EQ(l.status, 1);
      for (const std::string& name : names_in(lean.dir())) EXPECT_EQ(kPerTitleFiles.count(name), 0u) << name;
      continue;
    }
    expect_lean_files(all, lean, a, l);
  }
}

// A run without title tables may count more of each line than the 999 bytes the title
// tables hold: a word that stands only past byte 999 of an abstract is counted then, and
// the summary names the bytes counted. The complete run keeps the 999.
TEST(RunCommand, LineBytesCountsLongLinesInARunWithoutTitleTables) {
  const std::string long_line = "Network abstract " + std::string(1200, 'x') + " graph graph";
  const Inputs inputs{"network\ngraph\n", long_line + "\nnetwork graph\ngraph theory\n"};
  HlRunner cut, whole;
  give(cut, inputs);
  give(whole, inputs);
  const HlRunner::Result c = cut.run("", std::vector<std::string>{"run", "--tables", "words"});
  const HlRunner::Result w =
      whole.run("", std::vector<std::string>{"run", "--tables", "words", "--line-bytes", "4096"});
  ASSERT_EQ(c.status, 0) << c.err;
  ASSERT_EQ(w.status, 0) << w.err;
  EXPECT_EQ(c.out.find("Line bytes counted"), std::string::npos);
  EXPECT_NE(w.out.find("Line bytes counted: 4096\n"), std::string::npos) << w.out;
  // GRAPH: 2 occurrences within 999 bytes of each title; 4 when the long line is whole.
  EXPECT_NE(cut.read_file("word_statistics.csv").find("\r\nGRAPH,v2,2,"), std::string::npos);
  EXPECT_NE(whole.read_file("word_statistics.csv").find("\r\nGRAPH,v2,4,"), std::string::npos)
      << whole.read_file("word_statistics.csv");
  EXPECT_NE(whole.read_file("matrix.mtx").find("\n1 2 2\n"), std::string::npos);

  const struct {
    std::vector<std::string> arguments;
    const char* message;
  } refused[] = {
      {{"run", "--line-bytes", "4096"}, "--line-bytes needs --tables words"},
      {{"run", "--tables", "words", "--line-bytes", "500"}, "--line-bytes takes a count of bytes from 999"},
      {{"run", "--tables", "words", "--line-bytes", ""}, "option '--line-bytes' needs a value"},
      {{"run", "--words", ""}, "option '--words' needs a value"},
  };
  for (const auto& r : refused) {
    const HlRunner::Result u = cut.run("", r.arguments);
    EXPECT_EQ(u.status, 2) << r.message;
    EXPECT_NE(u.err.find(r.message), std::string::npos) << u.err;
  }
  // It reads text.txt twice, which a pipe cannot give: refused before anything is written.
  HlRunner piped;
  piped.write_file("words.txt", inputs.words);
  ASSERT_EQ(::mkfifo((piped.dir() / "text.txt").c_str(), 0600), 0);
  const HlRunner::Result p = piped.run("", std::vector<std::string>{"run", "--tables", "words"});
  EXPECT_EQ(p.status, 1);
  EXPECT_NE(p.err.find("is not a regular file; --tables words reads it twice"), std::string::npos) << p.err;
  EXPECT_FALSE(piped.exists("words.dbf"));
}

// titles-medium with words-300: 16914 titles, and with the routine two data width errors.
TEST(RunCommand, TablesWordsOnARealCorpus) {
  const fs::path data = HL_SHARED_DATA_DIR;
  if (!fs::exists(data / "titles-medium.txt") || !fs::exists(data / "words-300.txt"))
    GTEST_SKIP() << "no shared data in " << data;
  for (bool routine : {false, true}) {
    SCOPED_TRACE(routine ? "routine" : "no routine");
    HlRunner all, lean;
    for (const HlRunner* hl : {&all, &lean}) {
      fs::copy_file(data / "titles-medium.txt", hl->dir() / "text.txt");
      fs::copy_file(data / "words-300.txt", hl->dir() / "words.txt");
    }
    std::vector<std::string> options = {"run"};
    if (routine) options.push_back("--routine");
    const HlRunner::Result a = all.run("", options);
    options.insert(options.end(), {"--tables", "words"});
    const HlRunner::Result l = lean.run("", options);
    EXPECT_EQ(a.status, routine ? 4 : 0) << a.err;
    expect_lean_files(all, lean, a, l);
  }
}

// hl --help names every file that a run with the routine leaves.
TEST(RunCommand, HelpNamesEveryFileARunLeaves) {
  HlRunner hl;
  give(hl, kThreeTitles);
  ASSERT_EQ(hl.run("", std::vector<std::string>{"run", "--routine"}).status, 0);
  std::string help = hl.run("", std::vector<std::string>{"--help"}).out;
  std::replace(help.begin(), help.end(), '\n', ' ');
  for (const std::string& name : names_in(hl.dir())) {
    if (name == "words.txt" || name == "text.txt") continue;
    EXPECT_NE(help.find(" " + name), std::string::npos) << name;
  }
  EXPECT_NE(help.find("hl run "), std::string::npos);
}

// A word file from a pipe is read once, by the run: the same files as from a regular file.
TEST(RunCommand, WordFileFromAPipe) {
  HlRunner regular, piped;
  give(regular, kThreeTitles);
  give(piped, kThreeTitles);
  ASSERT_EQ(regular.run("", std::vector<std::string>{"run"}).status, 0);
  HlRunner::Launch launch;
  launch.setup = "mkfifo ../words.fifo && (cat words.txt > ../words.fifo &)";
  launch.arguments = {"run", "--words", "../words.fifo"};
  launch.kill_after_seconds = 60;
  const HlRunner::Result r = piped.run("", launch);
  EXPECT_EQ(r.status, 0) << r.err;
  expect_same_files(regular, piped);
}

}  // namespace
}  // namespace hl::testing
