// The import when its files fail it: failed reads and writes, exports that change while
// read, inputs without end, signals, another command in the directory. Each ends with the
// error and status 1 (or 130/143 for a signal) and leaves text.txt and records.csv as they
// were, both of them, with no scratch file beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <map>
#include <sstream>

#include "import/import_command.h"
#include "import/importer.h"
#include "platform/base/run_error.h"
#include "platform/base/signal_flags.h"
#include "platform/store/table.h"
#include "platform/testing/fault_env.h"
#include "platform/testing/test_host.h"
#include "platform/testing/test_dir.h"

namespace hl::import {
namespace {

using hl::testing::TestDir;

const std::filesystem::path kFixtures = HL_IMPORT_FIXTURES;

struct Outcome {
  int status;
  std::string err;
};

Outcome import(const TestDir& dir, ImportOptions options, StoreEnv& env) {
  std::ostringstream err;
  const int status = run_import(options, dir.path(), err, env);
  return {status, err.str()};
}

ImportOptions files(std::vector<std::string> names) {
  ImportOptions options;
  options.files = std::move(names);
  return options;
}

// Every file of the directory and its bytes.
std::map<std::string, std::string> files_in(const TestDir& dir) {
  std::map<std::string, std::string> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
    out[entry.path().filename().string()] = hl::testing::read_file(entry.path());
  return out;
}

// Two exports with duplicates between them, so that the import reads its scratch files
// back and copies the lines that stay.
void write_exports(const TestDir& dir) {
  for (const char* name : {"wos.txt", "scopus.csv"}) std::filesystem::copy_file(kFixtures / name, dir / name);
}

// Reads of the scratch files fail: the import says so and writes nothing (before, it wrote
// empty files and said "5 lines written").
TEST(ImportFaults, AFailedReadOfTheScratchFilesWritesNothing) {
  struct FailingReads : hl::testing::TestEnv {
    ssize_t pread(int, char*, size_t, int64_t) override {
      errno = EIO;
      return -1;
    }
  };
  TestDir dir;
  write_exports(dir);
  const auto before = files_in(dir);
  FailingReads env;
  const Outcome r = import(dir, files({"wos.txt", "scopus.csv"}), env);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Read error: text.txt: Input/output error"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("written"), std::string::npos) << r.err;
  EXPECT_TRUE(files_in(dir) == before);
}

// A DOI that holds line ends, in an input with duplicates (before: an abort in the copy of
// records.csv, or its rows misnumbered): the DOI is read without them, every row of
// records.csv is one line, numbered as text.txt's lines are.
TEST(ImportFaults, ADoiWithLineEndsIsOneCellOnOneRow) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"a.csv", "Authors,Title,Year,Source title,DOI,Abstract,Author Keywords,Index Keywords,EID\n"
                "\"A\",\"First title\",2019,S,\"10.1000/ab\ncd\",,,,2-s2.0-1\n"
                "\"B\",\"Second title\",2019,S,\"10.1000/x\r\n\ny\",,,,2-s2.0-2\n"
                "\"C\",\"Second title, longer\",2019,S,\"10.1000/x\ny\",,,,2-s2.0-3\n"},
      {"a.bib", "@article{a, title={First title}, year={2019}, doi={10.1000/ab\ncd}}\n"
                "@article{b, title={Second title}, year={2019}, doi={10.1000/x\r\n\ny}}\n"
                "@article{c, title={Second title, longer}, year={2019}, doi={10.1000/x\ny}}\n"},
      {"a.jsonl", "{\"id\":\"https://openalex.org/W1\",\"doi\":\"10.1000/ab\\ncd\",\"display_name\":\"First title\",\"publication_year\":2019}\n"
                  "{\"id\":\"https://openalex.org/W2\",\"doi\":\"10.1000/x\\r\\n\\ny\",\"display_name\":\"Second title\",\"publication_year\":2019}\n"
                  "{\"id\":\"https://openalex.org/W3\",\"doi\":\"10.1000/x\\ny\",\"display_name\":\"Second title, longer\",\"publication_year\":2019}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TestDir dir;
    dir.write(c.name, c.bytes);
    const Outcome r = import(dir, files({c.name}), default_store_env());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dir.read("text.txt"), "First title\nSecond title, longer\n");
    const std::string rows = dir.read("records.csv");
    EXPECT_NE(rows.find("\n1,a.") , std::string::npos) << rows;
    EXPECT_NE(rows.find(",1,10.1000/abcd,2019,First title,title\n2,a."), std::string::npos) << rows;
    EXPECT_NE(rows.find(",3,10.1000/xy,2019,\"Second title, longer\",title\n"), std::string::npos) << rows;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 3) << rows;
  }
}

// A signal ends hl import as it ends hl run: the exception that run_command turns into 130
// or 143 (before, the import raised the signal again and the process died of it), with
// nothing written.
TEST(ImportFaults, ASignalEndsTheCommandWithNothingWritten) {
  for (const int signal : {SIGTERM, SIGINT}) {
    TestDir dir;
    write_exports(dir);
    const auto before = files_in(dir);
    std::ostringstream out, err;
    const char* arguments[] = {"wos.txt", "scopus.csv"};
    note_signal(signal);
    if (signal == SIGINT) EXPECT_THROW(run_import_command(arguments, {dir.path(), out, err}), RunCancelled);
    else EXPECT_THROW(run_import_command(arguments, {dir.path(), out, err}), RunSignalled);
    clear_signal_flags();
    EXPECT_NE(err.str().find("stopped by a signal; nothing was written"), std::string::npos) << err.str();
    EXPECT_TRUE(files_in(dir) == before);
  }
}

// While a run holds the directory, hl import refuses with the in-use error and writes
// nothing (before, both ended with status 0 and the last one won).
TEST(ImportFaults, ARunHoldingTheDirectoryKeepsTheImportOut) {
  TestDir dir;
  write_exports(dir);
  const auto before = files_in(dir);
  hl::TestHost host;
  Store run(dir.path(), host);
  run.hold_directory();
  run.claim_directory("words.txt");
  const Outcome r = import(dir, files({"wos.txt", "scopus.csv"}), default_store_env());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("text.txt: in use by another run"), std::string::npos) << r.err;
  EXPECT_TRUE(files_in(dir) == before);
}

// Each call of the file access fails in turn, once, in an import over an earlier one (with
// --force, and duplicates, so that the scratch files are read back): the error is shown
// with status 1 and the earlier text.txt and records.csv stay, both; or the import went
// past the failure (a close) and the files are those of an undisturbed import.
TEST(ImportFaults, EachCallOfTheFileAccessFailingInTurnShowsTheErrorOrChangesNothing) {
  const auto prepare = [](const TestDir& dir) {
    write_exports(dir);
    dir.write("text.txt", "the earlier text\n");
    dir.write("records.csv", "the earlier records\n");
  };
  ImportOptions options = files({"wos.txt", "scopus.csv"});
  options.force = true;
  TestDir clean;
  prepare(clean);
  const auto before = files_in(clean);
  hl::testing::FaultEnv counting;
  ASSERT_EQ(import(clean, options, counting).status, 0);
  const auto undisturbed = files_in(clean);
  ASSERT_GT(counting.calls, 20);

  std::map<std::string, int> shown;
  for (int k = 1; k <= counting.calls; ++k) {
    TestDir dir;
    prepare(dir);
    hl::testing::FaultEnv env;
    env.fail_at = k;
    const Outcome r = import(dir, options, env);
    ASSERT_FALSE(env.failed.empty()) << "call " << k << " is reached";
    const std::string where = "call " + std::to_string(k) + " (" + env.failed + "): " + r.err;
    auto after = files_in(dir);
    if (env.failed == "unlink")  // a scratch file that could not be removed stays, as in hl
      std::erase_if(after, [](const auto& f) { return f.first.find(".hl-new") != std::string::npos; });
    if (r.status != 0) {
      EXPECT_EQ(r.status, 1) << where;
      EXPECT_TRUE(after == before) << where;
      ++shown[env.failed];
    } else {
      EXPECT_TRUE(after == undisturbed) << where;
    }
  }
  for (const char* call : {"open", "read", "pread", "pwrite", "rename"}) EXPECT_GT(shown[call], 0) << call;
}

}  // namespace
}  // namespace hl::import
