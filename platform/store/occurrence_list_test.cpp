#include "platform/store/occurrence_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/testing/store_fixture.h"

namespace hl::testing {
namespace {

struct Title {
  int64_t line;
  std::vector<Occurrence> words;
  bool operator==(const Title&) const = default;
};

// Titles on increasing lines, some without words, of up to `words` words each.
std::vector<Title> random_titles(size_t n, int words, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<Title> titles;
  int64_t line = 0;
  for (size_t i = 0; i < n; ++i) {
    Title t;
    line += 1 + static_cast<int64_t>(random() % 3);
    t.line = line;
    for (int w = 0; w < words; ++w)
      if (random() % 9 == 0) t.words.push_back(Occurrence{static_cast<uint16_t>(w), static_cast<uint16_t>(1 + random() % 300)});
    titles.push_back(t);
  }
  return titles;
}

std::vector<Title> read_back(const OccurrenceList& list) {
  std::vector<Title> titles;
  OccurrenceList::Reader reader = list.read();
  for (ListedTitle t; reader.next(t);) {
    EXPECT_EQ(t.row, static_cast<int64_t>(titles.size()));
    titles.push_back(Title{t.line, {t.words.begin(), t.words.end()}});
  }
  return titles;
}

using OccurrenceListTest = StoreFixture;

// Held in memory or spilled to its scratch file block by block, the list gives back every
// title in order, with the same sums; the scratch file goes with the list.
TEST_F(OccurrenceListTest, SpilledListReadsBackAsTheOneInMemory) {
  const std::vector<Title> titles = random_titles(60000, 40, 7);
  OccurrenceList held(store, 40);
  OccurrenceList spilled(store, 40, /*memory_bound=*/4096);
  for (const Title& t : titles) {
    held.add(t.line, t.words);
    spilled.add(t.line, t.words);
  }
  EXPECT_FALSE(held.spilled());
  EXPECT_TRUE(spilled.spilled());
  EXPECT_EQ(read_back(held), titles);
  EXPECT_EQ(read_back(spilled), titles);
  EXPECT_EQ(held.column_sums(), spilled.column_sums());
  EXPECT_EQ(held.documents(), spilled.documents());
  EXPECT_EQ(spilled.titles(), 60000);
  // Read twice: the blocks come back from the file each time.
  EXPECT_EQ(read_back(spilled), titles);
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 1u);
  { OccurrenceList gone = std::move(spilled); }
  files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) files += e.is_regular_file();
  EXPECT_EQ(files, 0u);
}

// matrix.mtx holds every entry once, 1-based, with its size line and comments; read back
// it is the same list, labels included, and titles without words still count.
TEST_F(OccurrenceListTest, MatrixMarketFileRoundTrips) {
  OccurrenceList list(store, 3);
  list.add(1, std::vector<Occurrence>{{0, 2}, {2, 1}});
  list.add(2, {});
  list.add(4, std::vector<Occurrence>{{1, 1}});
  list.set_lines(5);
  list.labels = {"co-word", "", "back\\slash \x01"};
  list.write_matrix_market("matrix.mtx", "words.txt", "text.txt");
  const std::string text = file("matrix.mtx");
  EXPECT_EQ(text.substr(0, text.find('\n')), "%%MatrixMarket matrix coordinate integer general");
  EXPECT_NE(text.find("\n% words: words.txt\n% titles: text.txt\n% titles kept: 3\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n5 3 3\n1 1 2\n1 3 1\n4 2 1\n"), std::string::npos) << text;

  std::string problem;
  const auto read = OccurrenceList::read_matrix_market(store, "matrix.mtx", &problem);
  ASSERT_NE(read, nullptr) << problem;
  EXPECT_EQ(read->titles(), 3);
  EXPECT_EQ(read->lines(), 5);
  EXPECT_EQ(read->labels, list.labels);
  EXPECT_EQ(read->column_sums(), list.column_sums());
  const std::vector<Title> expected = {{1, {{0, 2}, {2, 1}}}, {4, {{1, 1}}}};
  EXPECT_EQ(read_back(*read), expected);
}

TEST_F(OccurrenceListTest, FilesThatAreNotAListAreRefusedWithTheReason) {
  const struct {
    const char* text;
    const char* reason;
  } cases[] = {
      {"%%MatrixMarket matrix array real general\n2 2\n", "not a Matrix Market coordinate file of integers"},
      {"%%MatrixMarket matrix coordinate integer general\n% only comments\n", "no size line"},
      {"%%MatrixMarket matrix coordinate integer general\n2 2000 1\n1 1 1\n", "at most 1024 columns"},
      {"%%MatrixMarket matrix coordinate integer general\n2 2 2\n1 1 1\n", "fewer entries"},
      {"%%MatrixMarket matrix coordinate integer general\n2 2 1\n3 1 1\n", "outside the matrix"},
      {"%%MatrixMarket matrix coordinate integer general\n2 2 2\n2 1 1\n1 1 1\n", "not in the order"},
      {"%%MatrixMarket matrix coordinate integer general\n2 2 1\n1 x 1\n", "not three whole numbers"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    write_file(dir.path() / "matrix.mtx", c.text);
    std::string problem;
    EXPECT_EQ(OccurrenceList::read_matrix_market(store, "matrix.mtx", &problem), nullptr);
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
  }
  std::string problem;
  EXPECT_EQ(OccurrenceList::read_matrix_market(store, "missing.mtx", &problem), nullptr);
  EXPECT_NE(problem.find("missing.mtx"), std::string::npos);
}

// A failed write of the scratch file shows the write error; Retry writes the block whole.
TEST_F(OccurrenceListTest, AFailedSpillIsRetried) {
  const std::vector<Title> titles = random_titles(20000, 30, 3);
  env.failing_writes = 1;
  host.answers = {ErrorChoice::kRetry};
  OccurrenceList spilled(store, 30, 1024);
  for (const Title& t : titles) spilled.add(t.line, t.words);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0].kind, ErrorKind::kWrite);
  EXPECT_EQ(read_back(spilled), titles);
}

// A quiet reader, for another thread, gives up at a failed read of the scratch file and says
// so; the reader of the store's thread shows the read error and reads again on Retry.
TEST_F(OccurrenceListTest, AFailedReadEndsAQuietReaderAndIsRetriedOnTheStoresThread) {
  struct FailingReads : TestEnv {
    int failures = 0;
    ssize_t pread(int fd, char* data, size_t size, int64_t offset) override {
      if (failures > 0) {
        --failures;
        errno = EIO;
        return -1;
      }
      return TestEnv::pread(fd, data, size, offset);
    }
  } failing;
  Store failing_store(dir.path(), host, failing);
  const std::vector<Title> titles = random_titles(20000, 30, 9);
  OccurrenceList spilled(failing_store, 30, 1024);
  for (const Title& t : titles) spilled.add(t.line, t.words);
  ASSERT_TRUE(spilled.spilled());
  failing.failures = 1;
  OccurrenceList::Reader quiet = spilled.read(/*quiet=*/true);
  size_t read = 0;
  for (ListedTitle t; quiet.next(t);) ++read;
  EXPECT_TRUE(quiet.failed());
  EXPECT_LT(read, titles.size());
  EXPECT_TRUE(host.errors.empty());
  failing.failures = 1;
  host.answers = {ErrorChoice::kRetry};
  EXPECT_EQ(read_back(spilled), titles);
  ASSERT_EQ(host.errors.size(), 1u);
  EXPECT_EQ(host.errors[0].kind, ErrorKind::kRead);
}

}  // namespace
}  // namespace hl::testing
