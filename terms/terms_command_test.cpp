#include "terms/terms_command.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/run_error.h"
#include "platform/base/signal_flags.h"
#include "platform/store/table.h"
#include "platform/testing/fault_env.h"
#include "platform/testing/test_dir.h"
#include "platform/testing/test_host.h"

namespace hl {
namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The test directory becomes the context's directory, so plain file names in the arguments and the
// outputs both resolve there.
Outcome run(const testing::TestDir& dir, std::vector<const char*> arguments) {
  std::ostringstream out;
  std::ostringstream err;
  const int status = run_terms_command(arguments, CommandContext{dir.path(), out, err});
  return {status, out.str(), err.str()};
}

// "machine translation" stands in all three titles, and neither of its words ever stands outside
// it. With a default minimum of 2 both single words lack titles of their own, which leaves the
// pair to be chosen.
constexpr const char* kTitles =
    "Machine translation for all\nNeural machine translation\nMachine translation again\n";

TEST(TermsCommand, ReadsTheTitlesByTheRunsLineEnds) {
  // The titles as hl's copy of text.txt reads them: LF, CR LF or CR alone end a line, a
  // tab is a space and a final byte 26 goes; each file gives the files of the LF one.
  const std::string variants[] = {
      "Machine translation for all\r\nNeural machine translation\r\nMachine translation again\r\n",
      "Machine translation for all\rNeural machine translation\rMachine translation again\r",
      "Machine\ttranslation for all\nNeural machine\ttranslation\nMachine translation again\x1a",
  };
  testing::TestDir lf;
  lf.write("text.txt", kTitles);
  ASSERT_EQ(run(lf, {}).status, kCommandOk);
  for (const std::string& text : variants) {
    SCOPED_TRACE(::testing::PrintToString(text));
    testing::TestDir dir;
    dir.write("text.txt", text);
    Outcome outcome = run(dir, {});
    ASSERT_EQ(outcome.status, kCommandOk) << outcome.err;
    for (const char* file : {"words.txt", "terms.csv", "thesaurus.txt"}) {
      EXPECT_EQ(dir.read(file), lf.read(file)) << file;
    }
  }
}

TEST(TermsCommand, WritesTheThreeFilesAndRefusesToReplaceWordsTxt) {
  testing::TestDir dir;
  dir.write("text.txt", kTitles);
  Outcome first = run(dir, {});
  ASSERT_EQ(first.status, kCommandOk) << first.err;
  EXPECT_NE(first.out.find("3 titles"), std::string::npos) << first.out;
  // The 20 characters are the first line with its line break, so this checks only which term ranks
  // first.
  EXPECT_EQ(dir.read("words.txt").substr(0, 20), "machine translation\n");
  EXPECT_EQ(dir.read("terms.csv").substr(0, 14), "term,hl form,l");
  EXPECT_EQ(dir.read("thesaurus.txt").substr(0, 17), "label\treplace by\n");

  dir.write("words.txt", "mine\n");
  dir.write("terms.csv", "old\n");
  // The old terms.csv must survive too: the check of words.txt comes before any output is opened.
  Outcome again = run(dir, {});
  EXPECT_EQ(again.status, kCommandFailed);
  EXPECT_NE(again.err.find("words.txt exists"), std::string::npos) << again.err;
  EXPECT_NE(again.err.find("--force"), std::string::npos) << again.err;
  EXPECT_EQ(dir.read("words.txt"), "mine\n");
  EXPECT_EQ(dir.read("terms.csv"), "old\n");  // nothing written

  Outcome forced = run(dir, {"--force", "--top", "1", "text.txt"});
  EXPECT_EQ(forced.status, kCommandOk) << forced.err;
  EXPECT_EQ(dir.read("words.txt"), "machine translation\n");
}

TEST(TermsCommand, Refusals) {
  testing::TestDir dir;
  dir.write("empty.txt", "\n  \n");
  dir.write("text.txt", kTitles);
  const struct {
    std::vector<const char*> arguments;
    int status;
    const char* message;
  } cases[] = {
      {{"missing.txt"}, kCommandFailed, "hl terms: cannot read missing.txt: No such file"},
      {{"empty.txt"}, kCommandFailed, "hl terms: empty.txt holds no titles"},
      {{"--min-occurrences", "50"}, kCommandFailed, "no term stands in 50 titles or more"},
      {{"--stop-words", "none.txt"}, kCommandFailed, "cannot read the stop words of none.txt"},
      {{"--top", "0"}, kCommandUsage, "--top takes 1 to 1024"},
      {{"--top", "1025"}, kCommandUsage, "--top takes 1 to 1024"},
      {{"--top", ""}, kCommandUsage, "option '--top' needs a value"},  // before: the default 300
      {{"--max-words", "7"}, kCommandUsage, "--max-words takes 1 to 6"},
      {{"--min-occurrences", "x"}, kCommandUsage, "--min-occurrences takes"},
      {{"--frobnicate"}, kCommandUsage, "unknown option"},
      {{"a.txt", "b.txt"}, kCommandUsage, "one title file at most"},
  };
  for (const auto& c : cases) {
    Outcome o = run(dir, c.arguments);
    EXPECT_EQ(o.status, c.status) << c.message;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << o.err;
    EXPECT_FALSE(dir.exists("words.txt")) << c.message;
    EXPECT_FALSE(dir.exists("terms.csv")) << c.message;
  }
  Outcome help = run(dir, {"--help"});
  EXPECT_EQ(help.status, kCommandOk);
  EXPECT_NE(help.out.find("Usage: hl terms [OPTIONS] [FILE]"), std::string::npos);
}

TEST(TermsCommand, StopWordsFromAFile) {
  testing::TestDir dir;
  dir.write("text.txt", kTitles);
  dir.write("stop.txt", "translation\n");
  Outcome o = run(dir, {"--stop-words", "stop.txt", "--min-occurrences", "2"});
  ASSERT_EQ(o.status, kCommandOk) << o.err;
  EXPECT_EQ(dir.read("words.txt"), "machine translation\n");  // the phrase holding it stays
}

// A signal ends hl terms as it ends hl run (run_command turns these into 130 and 143),
// with the earlier files as they were: one that came before, and one that comes while
// the titles come from a FIFO without end (before, it read on for ever).
TEST(TermsCommand, ASignalEndsItWithNothingReplaced) {
  struct Case {
    int signal;
    bool endless;
  };
  for (const Case c : {Case{SIGTERM, false}, Case{SIGINT, false}, Case{SIGTERM, true}}) {
    SCOPED_TRACE(std::to_string(c.signal) + (c.endless ? " endless" : ""));
    testing::TestDir dir;
    dir.write("text.txt", kTitles);
    dir.write("words.txt", "earlier\n");
    std::thread writer;
    if (c.endless) {
      std::signal(SIGPIPE, SIG_IGN);  // the writer learns of the reader's end by EPIPE
      ASSERT_EQ(::mkfifo((dir / "endless").c_str(), 0600), 0);
      writer = std::thread([path = dir / "endless", signal = c.signal] {
        const int fd = ::open(path.c_str(), O_WRONLY);
        const std::string titles(1 << 16, '\n');
        for (size_t written = 0; ::write(fd, titles.data(), titles.size()) > 0;) {
          if ((written += titles.size()) == (size_t{4} << 20)) note_signal(signal);
        }
        ::close(fd);
      });
    } else {
      note_signal(c.signal);
    }
    std::vector<const char*> arguments = {"--force", "--min-occurrences", "1"};
    if (c.endless) arguments.push_back("endless");
    if (c.signal == SIGINT) EXPECT_THROW(run(dir, arguments), RunCancelled);
    else EXPECT_THROW(run(dir, arguments), RunSignalled);
    if (writer.joinable()) writer.join();
    clear_signal_flags();
    EXPECT_EQ(dir.read("words.txt"), "earlier\n");
    EXPECT_FALSE(dir.exists("terms.csv"));
    EXPECT_FALSE(dir.exists("thesaurus.txt"));
  }
}

// While a run holds the directory, hl terms refuses with the in-use error and replaces
// nothing (before, it replaced words.txt under the run).
TEST(TermsCommand, ARunHoldingTheDirectoryKeepsItOut) {
  testing::TestDir dir;
  dir.write("text.txt", kTitles);
  dir.write("words.txt", "earlier\n");
  TestHost host;
  Store held(dir.path(), host);
  held.hold_directory();
  held.claim_directory("words.txt");
  const Outcome r = run(dir, {"--force", "--min-occurrences", "1"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("in use by another run"), std::string::npos) << r.err;
  EXPECT_EQ(dir.read("words.txt"), "earlier\n");
  EXPECT_FALSE(dir.exists("terms.csv"));
}

// Every file of the directory and its bytes.
std::map<std::string, std::string> files_in(const testing::TestDir& dir) {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    out[entry.path().filename().string()] = testing::read_file(entry.path());
  return out;
}

// Each call of the file access fails in turn, once, in a run of hl terms over the three
// files of an earlier one, with a stop-word file: the error is shown with status 1 and the
// earlier files stay, all three; or the command went past the failure (a close) and the
// files are those of an undisturbed run. The titles are read on several threads, so the
// k-th call is not the same call each time; every call is counted all the same.
TEST(TermsCommand, EachCallOfTheFileAccessFailingInTurnShowsTheErrorOrChangesNothing) {
  const auto prepare = [](const testing::TestDir& dir) {
    dir.write("text.txt", kTitles);
    dir.write("stop.txt", "all\nagain\n");
    for (const char* name : {"words.txt", "terms.csv", "thesaurus.txt"}) dir.write(name, "earlier\n");
  };
  TermsOptions options;
  options.force = true;
  options.stop_words = "stop.txt";
  options.settings.min_titles = 1;
  const auto terms = [&](const testing::TestDir& dir, StoreEnv& env) {
    std::ostringstream out, err;
    const int status = run_terms(options, CommandContext{dir.path(), out, err}, env);
    return Outcome{status, out.str(), err.str()};
  };
  testing::TestDir clean;
  prepare(clean);
  const auto before = files_in(clean);
  testing::FaultEnv counting;
  ASSERT_EQ(terms(clean, counting).status, kCommandOk);
  const auto undisturbed = files_in(clean);
  ASSERT_NE(undisturbed.at("words.txt"), "earlier\n");
  ASSERT_GT(counting.calls, 20);

  std::map<std::string, int> shown;
  for (int k = 1; k <= counting.calls; ++k) {
    testing::TestDir dir;
    prepare(dir);
    testing::FaultEnv env;
    env.fail_at = k;
    const Outcome r = terms(dir, env);
    ASSERT_FALSE(env.failed.empty()) << "call " << k << " is reached";
    const std::string where = "call " + std::to_string(k) + " (" + env.failed + "): " + r.err;
    auto after = files_in(dir);
    if (env.failed == "unlink")  // a scratch file that could not be removed stays, as in hl
      std::erase_if(after, [](const auto& f) { return f.first.find(".hl-new") != std::string::npos; });
    if (r.status != kCommandOk) {
      EXPECT_EQ(r.status, kCommandFailed) << where;
      EXPECT_NE(r.err.find("hl terms: "), std::string::npos) << where;
      EXPECT_TRUE(after == before) << where;
      ++shown[env.failed];
    } else {
      EXPECT_TRUE(after == undisturbed) << where;
    }
  }
  for (const char* call : {"open", "read", "pwrite", "rename", "stat"}) EXPECT_GT(shown[call], 0) << call;
}

}  // namespace
}  // namespace hl
