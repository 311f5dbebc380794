// Whole runs against the file system: calls that fail, protected files of output names, a
// directory renamed under the run.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/run.h"
#include "platform/formats/dbf_header.h"
#include "platform/testing/fault_env.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/store_test_util.h"
#include "platform/testing/test_dir.h"
#include "platform/testing/test_display.h"

namespace hl {
namespace {

using testing::TestDir;
using testing::FaultEnv;
using testing::TestEnv;

// The introduction, the default word file, the stages' screens, "y" for the observed /
// expected routine and its screens; on an error screen Enter takes Quit.
constexpr std::string_view kKeys = "x\r\r\ry\r\r\r\r\r";

void write_inputs(const TestDir& dir) {
  dir.write("words.txt", "network\nanalysis\nscience\n");
  dir.write("text.txt",
            "Social network analysis\r\nNetwork science\r\nAnalysis of science\r\n"
            "Network analysis in science\r\n");
}

// Every file of the directory and its bytes.
std::map<std::string, std::string> files_in(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.is_regular_file())
      files[entry.path().filename().string()] = testing::read_file(entry.path());
  return files;
}

// What is wrong with a table's bytes: "" when its header is whole and counts exactly the
// records that follow it (the end byte after them may be missing).
std::string table_fault(const std::string& bytes) {
  std::optional<size_t> length = decode_header_length(bytes);
  if (!length || bytes.size() < *length) return "no header";
  std::optional<DecodedHeader> header = decode_header(std::string_view(bytes).substr(0, *length));
  if (!header) return "a bad header";
  const size_t end = *length + size_t(header->record_count) * header->layout.record_length;
  if (bytes.size() != end && bytes.size() != end + 1) return "records not as counted";
  return "";
}

struct RunOutcome {
  int status = 0;
  bool error_screen = false;
  std::string trace;
};

RunOutcome run_with(const std::filesystem::path& dir, StoreEnv& env, TestDisplay& display,
                    std::string_view typed = kKeys) {
  ScriptedKeys keys;
  keys.type(typed);
  std::ostringstream errors;
  Console console(keys, display, errors);
  RunOutcome outcome;
  outcome.status = run_hl(dir, console, env);
  for (const Screen& screen : display.waits)
    if (screen.plain_text().find("error") != std::string::npos) outcome.error_screen = true;
  outcome.trace = errors.str();
  return outcome;
}

RunOutcome run_with(const TestDir& dir, StoreEnv& env) {
  TestDisplay display;
  return run_with(dir.path(), env, display);
}

// Each call of the file access fails in turn, once, in a whole run. A failure the run
// cannot go past shows the error screen, whose Quit ends the run with status 1; one it
// can go past leaves the same files as an undisturbed run. Either way every table in the
// directory is whole and no scratch file is left.
TEST(RunFiles, EachCallOfTheFileAccessFailingInTurnShowsTheErrorOrChangesNothing) {
  TestDir clean;
  write_inputs(clean);
  FaultEnv counting;
  ASSERT_EQ(run_with(clean, counting).status, 0);
  const std::map<std::string, std::string> undisturbed = files_in(clean.path());
  ASSERT_TRUE(undisturbed.count("chisq.dbf")) << "the run reaches its end";
  ASSERT_GT(counting.calls, 100);

  std::map<std::string, int> shown;
  for (int k = 1; k <= counting.calls; ++k) {
    TestDir dir;
    write_inputs(dir);
    FaultEnv env;
    env.fail_at = k;
    const RunOutcome outcome = run_with(dir, env);
    ASSERT_FALSE(env.failed.empty()) << "call " << k << " is reached";
    const std::string where = "call " + std::to_string(k) + " (" + env.failed + ")";
    const std::map<std::string, std::string> files = files_in(dir.path());
    for (const auto& [name, bytes] : files) {
      // Only a failed removal of a scratch file leaves it.
      if (env.failed != "unlink") {
        EXPECT_EQ(name.find(".hl-new"), std::string::npos) << where << ": " << name;
      }
      if (name.size() > 4 && name.substr(name.size() - 4) == ".dbf") {
        EXPECT_EQ(table_fault(bytes), "") << where << ": " << name;
      }
    }
    if (outcome.error_screen) {
      EXPECT_EQ(outcome.status, 1) << where;
      ++shown[env.failed];
    } else {
      EXPECT_EQ(outcome.status, 0) << where;
      std::map<std::string, std::string> results = files;
      if (env.failed == "unlink") std::erase_if(results, [](const auto& file) {
        return file.first.find(".hl-new") != std::string::npos;
      });
      EXPECT_TRUE(results == undisturbed) << where << " changed the results silently";
    }
  }
  for (const char* call : {"open", "pread", "pwrite", "rename", "read"})
    EXPECT_GT(shown[call], 0) << call;
}

// A file of the name of a table the run removes before it makes it anew, write-protected
// by the user: the run stops with the create error of that name and the file stays.
TEST(RunFiles, AWriteProtectedFileOfARemovedTableStopsTheRunWithTheCreateError) {
  for (const char* name : {"words2.dbf", "temp.dbf", "wftemp1.dbf", "obsexp.dbf"}) {
    TestDir dir;
    write_inputs(dir);
    dir.write(name, "the user's own");
    std::filesystem::permissions(dir.path() / name, std::filesystem::perms::owner_read);
    TestEnv env;
    TestDisplay display;
    const RunOutcome outcome = run_with(dir.path(), env, display);
    EXPECT_EQ(outcome.status, 1) << name;
    bool shown = false;
    for (const Screen& screen : display.waits) {
      const std::string text = screen.plain_text();
      shown |= text.find("Create error") != std::string::npos &&
               text.find(name) != std::string::npos;
    }
    EXPECT_TRUE(shown) << name;
    EXPECT_EQ(dir.read(name), "the user's own") << name;
  }
}

// At the summary screen the user renames the directory and puts another analysis at its
// old name. The run goes on in its own directory and ends as an undisturbed run does; the
// other analysis is not touched.
TEST(RunFiles, ARunWhoseDirectoryIsRenamedEndsItsWorkInItsOwnDirectory) {
  TestDir clean;
  write_inputs(clean);
  TestEnv env;
  ASSERT_EQ(run_with(clean, env).status, 0);
  const std::map<std::string, std::string> undisturbed = files_in(clean.path());

  TestDir parent;
  const std::filesystem::path run = parent.path() / "run";
  const std::filesystem::path moved = parent.path() / "moved";
  const std::filesystem::path other = parent.path() / "other";
  for (const auto& at : {run, other}) std::filesystem::create_directory(at);
  for (const auto& [name, bytes] : undisturbed) testing::write_file(other / name, "other " + name);

  struct RenamingDisplay : TestDisplay {
    std::filesystem::path run, moved, other;
    bool renamed = false;
    void awaiting_key(const Screen& screen) override {
      TestDisplay::awaiting_key(screen);
      if (renamed || screen.plain_text().find("Pearson's r") == std::string::npos) return;
      std::filesystem::rename(run, moved);
      std::filesystem::rename(other, run);
      renamed = true;
    }
  } display;
  display.run = run;
  display.moved = moved;
  display.other = other;
  testing::write_file(run / "words.txt", testing::read_file(clean.path() / "words.txt"));
  testing::write_file(run / "text.txt", testing::read_file(clean.path() / "text.txt"));
  const std::map<std::string, std::string> other_before = files_in(other);

  const RunOutcome outcome = run_with(run, env, display);
  ASSERT_TRUE(display.renamed);
  EXPECT_EQ(outcome.status, 0) << outcome.trace;
  EXPECT_TRUE(files_in(run) == other_before) << "the other analysis is changed";
  const std::map<std::string, std::string> finished = files_in(moved);
  EXPECT_TRUE(finished == undisturbed);
  for (const auto& [name, bytes] : undisturbed)
    EXPECT_EQ(finished.count(name) ? finished.at(name) : "(none)", bytes) << name;
}

// The file access that notes every name opened for writing.
class OpenedEnv : public TestEnv {
 public:
  std::vector<std::string> written;
  using TestEnv::open;
  int open(int dir, const std::filesystem::path& name, int flags) override {
    if ((flags & (O_WRONLY | O_RDWR)) != 0) written.push_back(name.filename().string());
    return TestEnv::open(dir, name, flags);
  }
};

// A run that keeps no table with a row per title never writes one, not even for a moment:
// with the observed/expected routine, neither the matrices, the chi-square tables, the
// ratio tables nor their copies and exports are ever opened for writing.
TEST(RunFiles, ARunWithoutPerTitleTablesNeverWritesOne) {
  TestDir dir;
  write_inputs(dir);
  OpenedEnv env;
  TestDisplay display;
  ScriptedKeys keys;
  keys.type("x\r\ry\r\r\r\r\r");  // the introduction, the word file, the summary, y
  std::ostringstream errors;
  Console console(keys, display, errors);
  RunOptions options;
  options.keep_title_tables = false;
  ASSERT_EQ(run_hl(dir.path(), console, env, options), 0) << errors.str();
  std::string names;
  for (const auto& [name, bytes] : files_in(dir.path())) names += name + " ";
  ASSERT_TRUE(dir.exists("cos_oe.dat")) << "the routine ran: " << names;
  const char* per_title[] = {"hl.dbf", "title.dbf", "t.txt", "matrix.dbf", "matrix2.dbf",
                             "matrix.txt", "chisq.dbf", "expected.dbf", "obs_exp.dbf",
                             "tfidf.dbf", "obsexp.dbf", "obsexp2.dbf", "obsexp.txt"};
  for (const std::string& name : env.written)
    for (const char* file : per_title)
      EXPECT_NE(name.rfind(file, 0), 0u) << name << " was opened for writing";
  EXPECT_FALSE(env.written.empty());
}

}  // namespace
}  // namespace hl
