// The import as a whole, in a temporary directory: the two outputs, duplicates, the
// thesaurus, the counts of the summary, and the refusals that leave nothing written.
#include "import/importer.h"

#include <gtest/gtest.h>

#include <sstream>

#include "import/duplicates.h"
#include "import/thesaurus.h"
#include "platform/formats/thesaurus_format.h"
#include "platform/testing/test_dir.h"

namespace hl::import {
namespace {

const std::filesystem::path kFixtures = HL_IMPORT_FIXTURES;

struct Outcome {
  int status;
  std::string err;
};

// No test here sets options.output, so the outputs land beside the inputs in the test's directory.
Outcome import(const hl::testing::TestDir& dir, ImportOptions options) {
  std::ostringstream err;
  const int status = run_import(options, dir.path(), err, default_store_env());
  return {status, err.str()};
}

ImportOptions files(std::vector<std::string> names) {
  ImportOptions options;
  options.files = std::move(names);
  return options;
}

// The importer looks names up in the test's directory and writes there, so the fixtures are copied
// and stay as they are.
void copy_fixture(const hl::testing::TestDir& dir, const std::string& name) {
  std::filesystem::copy_file(kFixtures / name, dir / name);
}

TEST(Import, WritesOneLineAndOneRowPerRecord) {
  hl::testing::TestDir dir;
  copy_fixture(dir, "pubmed.nbib");
  copy_fixture(dir, "lens.csv");
  const Outcome r = import(dir, files({"pubmed.nbib", "lens.csv"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("text.txt"),
            "Co-word analysis of COVID vaccine hesitancy studies.\n"
            "Mapping the literature of nursing informatics.\n"
            "Patent citations to science\n"
            "=Formula looking title\n");
  EXPECT_EQ(dir.read("records.csv"),
            "line,file,format,record,id,year,title,field\n"
            "1,pubmed.nbib,medline,1,10.1000/vaccine.2019,2019,Co-word analysis of COVID vaccine hesitancy studies.,title\n"
            "2,pubmed.nbib,medline,2,10.1000/nursing,2020,Mapping the literature of nursing informatics.,title\n"
            "3,lens.csv,lens,1,10.1000/lens1,2017,Patent citations to science,title\n"
            "4,lens.csv,lens,2,000-111-222-333-445,2018,'=Formula looking title,title\n");
  EXPECT_NE(r.err.find("pubmed.nbib: PubMed MEDLINE, 2 records, 0 without title, 0 duplicates dropped, 0 lines past 999 bytes"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("4 lines written"), std::string::npos) << r.err;
}

// The first WoS record and the first Scopus record share a DOI (in two cases); Scopus's
// title is the longer, so it stays, and the WoS line is gone from both outputs.
TEST(Import, DuplicatesAcrossFilesKeepTheLongerText) {
  hl::testing::TestDir dir;
  copy_fixture(dir, "wos.txt");
  copy_fixture(dir, "scopus.csv");
  Outcome r = import(dir, files({"wos.txt", "scopus.csv"}));
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string text = dir.read("text.txt");
  EXPECT_EQ(text,
            "Mapping cafe culture in science studies\n"
            "Bibliometric indicators for small countries\n"
            "Co-word analysis of social network research fronts: a longer version\n"
            "Knowledge maps across two lines\n"
            "Science policy without a year\n");
  const std::string rows = dir.read("records.csv");
  EXPECT_NE(rows.find("\n1,wos.txt,wos,2,10.1000/cafe.2021,2021,Mapping caf\xc3\xa9 culture in science studies,title\n"),
            std::string::npos)
      << rows;
  EXPECT_NE(rows.find("\n3,scopus.csv,scopus,1,10.1007/s11192-019-0001-1,2019,"), std::string::npos) << rows;
  EXPECT_NE(r.err.find("wos.txt: Web of Science plain text, 3 records, 0 without title, 1 duplicate dropped"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("wos.txt:25: record skipped: no ER"), std::string::npos) << r.err;

  ImportOptions keep = files({"wos.txt", "scopus.csv"});
  keep.keep_duplicates = true;
  keep.force = true;
  r = import(dir, keep);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("text.txt").find("Co-word analysis of social network research fronts\n"), 0u);
  EXPECT_NE(r.err.find("6 lines written"), std::string::npos) << r.err;
}

// The Scopus CSV and Web of Science tab-delimited exports of one search: the transceiver
// paper has a DOI in Scopus only (title and year make it one), the co-word paper the same
// DOI in both; the two editorials have two DOIs and stay two. The summary counts the pairs
// by database; keywords come out whole, separated by "; ", and records.csv says so.
TEST(Import, DuplicatesAcrossDatabasesAndKeywords) {
  hl::testing::TestDir dir;
  const std::filesystem::path exports = kFixtures.parent_path() / "exports";
  for (const char* name : {"search-scopus.csv", "search-wos.txt"})
    std::filesystem::copy_file(exports / name, dir / name);
  Outcome r = import(dir, files({"search-scopus.csv", "search-wos.txt"}));
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("text.txt"),
            "An ADPLL-Centric Bluetooth Low-Energy Transceiver with 2.3mW Interference-Tolerant Hybrid-Loop Receiver\n"
            "Editorial\n"
            "Mapping co-word networks of radio design\n"
            "Only in Scopus\n"
            "Editorial\n"
            "Only in Web of Science\n");
  EXPECT_NE(r.err.find("merged: 2 duplicates between Scopus CSV and Web of Science tab-delimited\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("search-wos.txt: Web of Science tab-delimited, 4 records, 0 without title, 2 duplicates"),
            std::string::npos)
      << r.err;

  ImportOptions keywords = files({"search-scopus.csv", "search-wos.txt"});
  keywords.field = Field::kKeywords;
  keywords.force = true;
  r = import(dir, keywords);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("text.txt"), "ADPLL; Bluetooth low energy\nco-word; radios\n");
  EXPECT_NE(dir.read("records.csv").find(",2018,An ADPLL-Centric Bluetooth Low-Energy Transceiver with 2.3mW "
                                         "Interference-Tolerant Hybrid-Loop Receiver,keywords\n"),
            std::string::npos);
  EXPECT_NE(r.err.find("each line holds a record's keywords, separated by '; ' (records.csv: field keywords)"),
            std::string::npos)
      << r.err;
}

// By default a file that cannot be read writes nothing and the message names the ones that
// read well; --skip-unreadable imports those and names the ones left out.
TEST(Import, UnreadableFilesStopTheImportOrAreSkipped) {
  hl::testing::TestDir dir;
  copy_fixture(dir, "lens.csv");
  copy_fixture(dir, "unknown.txt");
  ImportOptions options = files({"lens.csv", "missing.ris", "unknown.txt"});
  Outcome r = import(dir, options);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("missing.ris: No such file or directory\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("nothing was written; these files read well: lens.csv (--skip-unreadable imports them "
                       "without missing.ris, unknown.txt)"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(dir.exists("text.txt"));
  options.skip_unreadable = true;
  r = import(dir, options);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("skipped, as they could not be read: missing.ris, unknown.txt\n"), std::string::npos) << r.err;
  EXPECT_EQ(dir.read("text.txt"), "Patent citations to science\n=Formula looking title\n");
  EXPECT_EQ(import(dir, files({"missing.ris"})).status, 1);
}

TEST(Import, SameTitleAndYearWithoutDoiIsOneRecord) {
  hl::testing::TestDir dir;
  // Without a DOI, title and year make the identity. The two titles of 2020 differ only in case
  // and punctuation; they have 22 and 24 characters, so the second one stays.
  dir.write("a.ris", "TY  - JOUR\nTI  - Science Maps: a Review\nPY  - 2020\nER  - \n"
                     "TY  - JOUR\nTI  - science maps - a review.\nPY  - 2020\nER  - \n"
                     "TY  - JOUR\nTI  - Science maps: a review\nPY  - 2021\nER  - \n");
  const Outcome r = import(dir, files({"a.ris"}));
  ASSERT_EQ(r.status, 0) << r.err;
  // The second has one character more, so it stays; another year is another record.
  EXPECT_EQ(dir.read("text.txt"), "science maps - a review.\nScience maps: a review\n");
}

TEST(Import, FieldsMissingRecordsAndLongLinesAreCounted) {
  hl::testing::TestDir dir;
  dir.write("long.ris", "TY  - JOUR\nTI  - " + std::string(1000, 'x') + "\nAB  - short\nER  - \n"
                        "TY  - JOUR\nTI  - No abstract here\nER  - \n");
  ImportOptions options = files({"long.ris"});
  Outcome r = import(dir, options);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("2 records, 0 without title, 0 duplicates dropped, 1 line past 999 bytes"), std::string::npos) << r.err;
  options.field = Field::kAbstract;
  options.force = true;
  r = import(dir, options);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("text.txt"), "short\n");
  EXPECT_NE(r.err.find("2 records, 1 without abstract, 0 duplicates dropped, 0 lines past 999 bytes"), std::string::npos) << r.err;
}

TEST(Import, KeepAccentsAndThesaurus) {
  hl::testing::TestDir dir;
  dir.write("t.ris", "TY  - JOUR\nTI  - Neural Nets for caf\xc3\xa9 maps and neural networks\nER  - \n"
                     "TY  - JOUR\nTI  - Big data in science\nER  - \n");
  // "neural" is a label by itself and the start of a longer one, and it also occurs in a
  // replacement. The capitals of NEURONAL show where the short rule applied: text put in by a
  // replacement is not searched again, or "neural networks" would have changed as well.
  dir.write("thesaurus.txt", "label\treplace by\nneural nets\tneural networks\nneural\tNEURONAL\nbig data\t\n"
                             "cafe\tcoffee\n");
  ImportOptions options = files({"t.ris"});
  options.thesaurus = "thesaurus.txt";
  Outcome r = import(dir, options);
  ASSERT_EQ(r.status, 0) << r.err;
  // Longest label first, whole words, any case; an empty replacement deletes.
  EXPECT_EQ(dir.read("text.txt"), "neural networks for coffee maps and NEURONAL networks\nin science\n");
  options.keep_accents = true;
  options.force = true;
  options.thesaurus.clear();
  r = import(dir, options);
  ASSERT_EQ(r.status, 0) << r.err;
  // With neither folding nor a thesaurus, the accent survives as its two UTF-8 bytes.
  EXPECT_EQ(dir.read("text.txt"), "Neural Nets for caf\xc3\xa9 maps and neural networks\nBig data in science\n");
}

// Each refusal names its cause, leaves the directory as it was and returns 1.
TEST(Import, RefusalsWriteNothing) {
  hl::testing::TestDir dir;
  copy_fixture(dir, "unknown.txt");
  copy_fixture(dir, "lens.csv");
  dir.write("empty.ris", "TY  - JOUR\nTI  - never closed\n");
  dir.write("bad-thesaurus.txt", "label\treplace by\nno tab here\n");
  ImportOptions bad_thesaurus = files({"lens.csv"});
  bad_thesaurus.thesaurus = "bad-thesaurus.txt";
  const struct {
    ImportOptions options;
    std::string_view message;
  } cases[] = {
      {files({"lens.csv", "unknown.txt"}), "unknown.txt: not an export hl can read (tried Web of Science plain text"},
      {files({"missing.csv"}), "missing.csv: No such file or directory"},
      {files({"lens.csv", "empty.ris"}),
       "empty.ris: no record could be read\nhl import: nothing was written; these files read well: lens.csv "
       "(--skip-unreadable imports them without empty.ris)"},
      {bad_thesaurus, "bad-thesaurus.txt: line 2: no tab"},
  };
  for (const auto& c : cases) {
    const Outcome r = import(dir, c.options);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(dir.exists("text.txt"));
    EXPECT_FALSE(dir.exists("records.csv"));
  }
  size_t entries = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) entries += !e.path().empty();
  EXPECT_EQ(entries, 4u);  // no scratch file left behind

  ImportOptions stopped = files({"lens.csv"});
  stopped.stop_requested = [] { return true; };  // a signal arrived
  const Outcome s = import(dir, stopped);
  EXPECT_EQ(s.status, 1);
  EXPECT_NE(s.err.find("stopped by a signal; nothing was written"), std::string::npos) << s.err;
  EXPECT_FALSE(dir.exists("text.txt"));

  dir.write("records.csv", "old");
  const Outcome r = import(dir, files({"lens.csv"}));
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("records.csv exists; nothing was written (--force replaces it)"), std::string::npos) << r.err;
  EXPECT_EQ(dir.read("records.csv"), "old");
  EXPECT_FALSE(dir.exists("text.txt"));
  ImportOptions force = files({"lens.csv"});
  force.force = true;
  EXPECT_EQ(import(dir, force).status, 0);
  EXPECT_EQ(dir.read("records.csv").substr(0, 5), "line,");
}

// One work: the same DOI, or the same title and year where at least one copy lacks a DOI.
// Two DOIs are two works even with one title; of a work the longest text stays, then the
// copy with a DOI, then the first.
TEST(Duplicates, WhichCopiesAreOneWorkAndWhichStays) {
  struct Line {
    std::string_view doi, title;
    uint32_t length;
  };
  const struct {
    std::string_view what;
    std::vector<Line> lines;
    std::vector<uint32_t> stays;
  } cases[] = {
      {"same DOI, the longer stays", {{"10.1/a", "x", 5}, {"10.1/a", "y", 9}}, {1, 1}},
      {"one DOI, one without: the title and year join them",
       {{"", "an adpll transceiver", 40}, {"10.1/b", "an adpll transceiver", 40}}, {1, 1}},
      {"two DOIs, one title: two works", {{"10.1/c", "editorial", 9}, {"10.1/d", "editorial", 9}}, {0, 1}},
      {"without DOIs, the first of equals", {{"", "maps", 4}, {"", "maps", 4}, {"", "maps", 3}}, {0, 0, 0}},
      {"a copy without DOI next to two DOIs joins the first",
       {{"10.1/e", "review", 6}, {"", "review", 6}, {"10.1/f", "review", 6}}, {0, 0, 2}},
      {"neither a DOI nor a title: never a copy", {{"", "", 1}, {"", "", 1}}, {0, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what));
    Duplicates d;
    for (const Line& l : c.lines)
      d.add(identity_hash(l.doi, {}, {}), identity_hash({}, l.title, l.title.empty() ? "" : "2018"));
    const std::vector<uint32_t> stays = d.resolve([&](const std::vector<uint32_t>& lines) {
      std::vector<uint32_t> lengths;
      for (uint32_t line : lines) lengths.push_back(c.lines[line].length);
      return lengths;
    });
    EXPECT_EQ(stays, c.stays);
  }
}

// Copies far apart, in different blocks: the same choice as comparing every line with
// every other one of its identity.
TEST(Duplicates, CopiesAcrossManyBlocks) {
  constexpr uint32_t kLines = 300000, kIdentities = 70000;
  auto identity = [](uint32_t line) { return line % 7 == 0 ? 0 : line % kIdentities + 1; };
  auto length = [](uint32_t line) { return (line * 2654435761u >> 16) % 5; };
  Duplicates d;
  for (uint32_t line = 0; line < kLines; ++line) d.add(identity(line) * 0x9E3779B97F4A7C15ULL, 0);
  std::vector<uint32_t> asked;
  const std::vector<uint32_t> stays = d.resolve([&](const std::vector<uint32_t>& lines) {
    asked = lines;
    std::vector<uint32_t> lengths;
    for (uint32_t line : lines) lengths.push_back(length(line));
    return lengths;
  });
  std::vector<int64_t> kept(kIdentities + 1, -1);  // per identity, the line kept
  for (uint32_t line = 0; line < kLines; ++line) {
    const uint32_t id = identity(line);
    if (id != 0 && (kept[id] < 0 || length(line) > length(uint32_t(kept[id])))) kept[id] = line;
  }
  size_t wrong = 0;
  for (uint32_t line = 0; line < kLines; ++line) {
    const uint32_t id = identity(line);
    wrong += stays[line] != (id == 0 ? line : uint32_t(kept[id]));
  }
  EXPECT_EQ(wrong, 0u);
  EXPECT_LT(asked.size(), size_t(kLines));  // only the lines with copies are measured
}

TEST(Thesaurus, HeaderIsRequired) {
  hl::testing::TestDir dir;
  dir.write("t.txt", "from\tto\n");
  Thesaurus t;
  std::string error;
  EXPECT_FALSE(t.load(default_store_env(), dir / "t.txt", {}, false, &error));
  EXPECT_EQ(error, "line 1: the header must be 'label<TAB>replace by'");
}

// The layout hl terms writes thesaurus.txt in is the one hl import reads: pairs written by
// the shared writer, labels with their odd bytes, come back and replace what they say.
TEST(Thesaurus, WhatTheWriterWritesTheReaderApplies) {
  std::string text;
  thesaurus_format::append_header(text);
  thesaurus_format::append_pair(text, "bluetooth low-energy", "bluetooth low energy");
  thesaurus_format::append_pair(text, "BLE", "bluetooth low energy");
  thesaurus_format::append_pair(text, "networks", "network");
  thesaurus_format::append_pair(text, "odd\tlabel", "kept\r");  // a tab would split the pair
  thesaurus_format::append_pair(text, "noise", "");
  hl::testing::TestDir dir;
  dir.write("thesaurus.txt", text);
  Thesaurus t;
  std::string error;
  ASSERT_TRUE(t.load(default_store_env(), dir / "thesaurus.txt", {}, false, &error)) << error;
  EXPECT_EQ(t.apply("BLE and Bluetooth Low-Energy networks of noise"),
            "bluetooth low energy and bluetooth low energy network of");
  EXPECT_EQ(t.apply("an odd label"), "an kept");
}

}  // namespace
}  // namespace hl::import
