// Every command reads text.txt by the same line rules: the same titles written with other
// line ends give hl, hl run, hl map and hl terms the files of the titles with LF.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/hl_runner.h"

namespace hl::testing {
namespace {

constexpr std::string_view kKeys = "\n\n\n\nn\n\n\n";

// Titles of a small field, each used more than once so that hl terms finds terms in them.
std::vector<std::string> titles() {
  const char* kinds[] = {"Citation networks of journals", "Co-word analysis of citation networks",
                         "Journal citation maps", "Mapping science with co-word analysis",
                         "Collaboration networks and citation analysis"};
  std::vector<std::string> lines;
  for (int i = 0; i < 60; ++i) lines.push_back(std::string(kinds[i % 5]) + (i % 3 ? "" : " in bibliometrics"));
  // A long first title, so that a CR LF lies across the copy's 512-byte reads below.
  lines[0] += " " + std::string(400, 'x');
  return lines;
}

std::string joined(const std::vector<std::string>& lines, const std::vector<std::string>& ends,
                   bool final_end = true) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    text += lines[i];
    if (i + 1 < lines.size() || final_end) text += ends[i % ends.size()];
  }
  return text;
}

struct Variant {
  const char* name;
  std::string text;
};

std::vector<Variant> variants() {
  const std::vector<std::string> lines = titles();
  std::vector<Variant> v = {
      {"CR LF", joined(lines, {"\r\n"})},
      {"CR alone", joined(lines, {"\r"})},
      {"LF and CR LF mixed", joined(lines, {"\n", "\r\n", "\r\n"})},
      {"no final line end", joined(lines, {"\n"}, false)},
  };
  // A CR LF whose CR is byte 511: the first read of the copy ends between the two.
  std::string at_511 = joined(lines, {"\r\n"});
  const size_t first_end = at_511.find("\r\n");
  const size_t second_end = at_511.find("\r\n", first_end + 2);
  at_511.insert(first_end, std::string(511 - second_end, 'y'));  // the first title grows
  EXPECT_EQ(at_511.substr(511, 2), "\r\n");
  v.push_back({"CR at offset 511", at_511});
  return v;
}

// The LF text of a variant: the same lines (the one at offset 511 with its longer title).
std::string as_lf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += '\n';
    } else {
      out += text[i];
    }
  }
  if (!out.empty() && out.back() != '\n') out += '\n';
  return out;
}

constexpr const char* kWords = "citation\nnetwork\njournal\nco-word\nmapping\ncollaboration\n";

const char* const kRunFiles[] = {"documents.csv", "word_statistics.csv", "matrix.mtx",
                                 "cosine.dbf", "coocc.dbf", "clusters.csv", "cosine.net"};

TEST(LineEnds, EveryCommandReadsTheTitlesOfEveryLineEndAlike) {
  for (const Variant& v : variants()) {
    SCOPED_TRACE(v.name);
    HlRunner lf, other;
    lf.write_file("text.txt", as_lf(v.text));
    other.write_file("text.txt", v.text);
    for (HlRunner* hl : {&lf, &other}) hl->write_file("words.txt", kWords);

    // hl run without the per-title tables, then hl map on it.
    for (HlRunner* hl : {&lf, &other}) {
      const HlRunner::Result r = hl->run("", std::vector<std::string>{"run", "--tables", "words"});
      ASSERT_EQ(r.status, 0) << r.err;
    }
    for (const char* file : kRunFiles) EXPECT_TRUE(lf.read_file(file) == other.read_file(file)) << file;
    for (HlRunner* hl : {&lf, &other})
      ASSERT_EQ(hl->run("", std::vector<std::string>{"map", "--normalization", "jaccard"}).status, 0);
    for (const char* file : {"documents.csv", "clusters.csv", "cosine.graphml"})
      EXPECT_TRUE(lf.read_file(file) == other.read_file(file)) << "hl map: " << file;
    EXPECT_NE(lf.read_file("documents.csv").find("\n60,"), std::string::npos);

    // hl, the interactive run, with every table.
    for (HlRunner* hl : {&lf, &other}) ASSERT_EQ(hl->run(kKeys).status, 0);
    for (const char* file : {"hl.dbf", "matrix.dbf", "word_statistics.csv", "documents.csv"})
      EXPECT_TRUE(lf.read_file(file) == other.read_file(file)) << "hl: " << file;

    // hl terms, in directories of their own.
    HlRunner lf_terms, other_terms;
    lf_terms.write_file("text.txt", lf.read_file("text.txt"));
    other_terms.write_file("text.txt", other.read_file("text.txt"));
    for (HlRunner* hl : {&lf_terms, &other_terms}) {
      const HlRunner::Result r = hl->run("", std::vector<std::string>{"terms", "--min-occurrences", "2"});
      ASSERT_EQ(r.status, 0) << r.err;
    }
    EXPECT_FALSE(lf_terms.read_file("words.txt").empty());
    for (const char* file : {"words.txt", "terms.csv"})
      EXPECT_TRUE(lf_terms.read_file(file) == other_terms.read_file(file)) << "hl terms: " << file;
  }
}

}  // namespace
}  // namespace hl::testing
