// The import when its files fail it: failed reads and writes, exports that change while
// read, inputs without end, signals, another command in the directory. Each ends with the
// error and status 1 (or 130/143 for a signal) and leaves text.txt and records.csv as they
// were, both of them, with no scratch file beside them.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "import/importer.h"
#include "platform/testing/fault_env.h"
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
