// Every reader on its own fixture (tests/fixtures/import), written in the format's
// documented layout with its quirks; and the detection of formats from content alone.
#include "import/format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/bibtex_reader.h"
#include "import/text.h"
#include "platform/testing/test_dir.h"

namespace hl::import {
namespace {

const std::filesystem::path kFixtures = HL_IMPORT_FIXTURES;

// What one complete read of a file gave: the records, the reports and what the source found out
// about its encoding.
struct Read {
  Format format = Format::kWosPlain;
  std::vector<Record> records;
  std::vector<int64_t> malformed;  // the lines reported
  Encoding encoding = Encoding::kUtf8;
  int64_t windows1252_lines = 0;
};

Read read_file(const std::filesystem::path& path, Needs needs = {true, true}) {
  Read r;
  std::unique_ptr<TextSource> probe = TextSource::open(default_store_env(), path);
  EXPECT_TRUE(probe) << path;
  Detected detected;
  EXPECT_TRUE(detect_format(*probe, &detected)) << path;
  r.format = detected.format;
  std::unique_ptr<TextSource> source = TextSource::open(default_store_env(), path);
  Sinks sinks;
  sinks.needs = needs;
  sinks.record = [&](Record& record) { r.records.push_back(record); };
  sinks.malformed = [&](int64_t line, std::string_view) { r.malformed.push_back(line); };
  read_records(*source, detected, sinks);
  r.encoding = source->encoding();
  r.windows1252_lines = source->windows1252_lines();
  return r;
}

// The first record of each fixture and what the file holds in all.
TEST(Formats, EachFixtureReadsWithItsQuirks) {
  // The expected values are what the readers deliver before any normalising. The same DOI is in
  // capitals from Web of Science and in small letters from Scopus, OpenAlex keeps its https
  // prefix, and one title keeps its <i> tags. The malformed lists hold line numbers, and a file
  // can have reports and still give records.
  const struct {
    std::string_view file;
    Format format;
    size_t records;
    std::vector<int64_t> malformed;
    std::string_view title, year, doi, key;
  } cases[] = {
      // CR LF, continuation lines of three spaces, a record without ER (line 25)
      {"wos.txt", Format::kWosPlain, 3, {25}, "Co-word analysis of social network research fronts", "2019",
       "10.1007/S11192-019-0001-1", "WOS:000000000000001"},
      // UTF-16 with a byte order mark
      {"wos-tab.txt", Format::kWosTab, 2, {}, "Social network analysis of Z\xc3\xbcrich citations", "2017",
       "10.1000/zurich", "WOS:000000000000010"},
      // UTF-8 byte order mark, quoted commas and a doubled quote
      {"scopus.csv", Format::kScopus, 3, {}, "Co-word analysis of social network research fronts: a longer version",
       "2019", "10.1007/s11192-019-0001-1", "2-s2.0-1"},
      {"scopus-old.csv", Format::kScopus, 1, {}, "Citation analysis of open access journals", "2015", "", "2-s2.0-9"},
      // CR-only line ends, the year from DA, a record without ER at the end
      {"refs.ris", Format::kRis, 2, {15}, "Topic modelling of patent abstracts", "2022", "10.1000/patents", ""},
      {"refs.bib", Format::kBibtex, 3, {19}, "Word Co-occurrence in \xc3\x9c" "bersetzungen & Science", "2018",
       "10.1000/MUELLER", ""},
      {"pubmed.nbib", Format::kMedline, 2, {}, "Co-word analysis of COVID vaccine hesitancy studies.", "2019",
       "10.1000/vaccine.2019", "30000001"},
      {"works.jsonl", Format::kOpenAlexLines, 3, {3}, "Citation networks of <i>Drosophila</i> genetics", "2010",
       "https://doi.org/10.1000/W100", "W100"},
      {"works-page.json", Format::kOpenAlexPage, 2, {}, "Altmetrics of tweets", "2015", "https://doi.org/10.1000/w200",
       "W200"},
      {"works.csv", Format::kOpenAlexCsv, 2, {}, "Gender gaps in citations", "2019", "https://doi.org/10.1000/w300",
       "https://openalex.org/W300"},
      // a line of notes before the header
      {"dimensions.csv", Format::kDimensions, 2, {}, "Research fronts in chemistry", "2021", "10.1000/dim1",
       "pub.1000001"},
      {"lens.csv", Format::kLens, 2, {}, "Patent citations to science", "2017", "10.1000/lens1", "000-111-222-333-444"},
      {"crossref.json", Format::kCrossref, 2, {}, "Science of science: a review", "2021", "10.1000/XREF1", ""},
  };
  for (const auto& c : cases) {
    // Names the fixture in each failure message, as all of them share the checks below.
    SCOPED_TRACE(std::string(c.file));
    const Read r = read_file(kFixtures / c.file);
    // Compared by name so that a failure prints readable text instead of an enum value.
    EXPECT_EQ(format_name(r.format), format_name(c.format));
    // Stops the test on a wrong count, since with no records the access to the first one below
    // would be out of range.
    ASSERT_EQ(r.records.size(), c.records);
    EXPECT_EQ(r.malformed, c.malformed);
    const Record& first = r.records[0];
    EXPECT_EQ(first.title, c.title);
    EXPECT_EQ(first.year, c.year);
    EXPECT_EQ(first.doi, c.doi);
    EXPECT_EQ(first.key, c.key);
  }
}

// Real exports (tests/fixtures/exports, SOURCES.md names each one's origin), or their
// first records, and fixtures that reproduce a layout seen in a file that may not be
// copied: each reads whole, with the first and last record's title, year and DOI as the
// file holds them.
TEST(Formats, RealExportsReadWhole) {
  const std::filesystem::path exports = kFixtures.parent_path() / "exports";
  const struct {
    std::string_view file;
    Format format;
    size_t records;
    std::string_view first_title, first_year, first_doi, last_title;
  } cases[] = {
      // a byte order mark, blank lines, `@inproceedings{ WOS:...` with a space before the key
      {"colrev-wos.bib", Format::kBibtex, 2, "Inproceedings Title", "2017", "10.1007/999-9-999-99999-9_3",
       "A dummy title's"},
      // field names with parentheses, doubly braced values
      {"wos-layout.bib", Format::kBibtex, 2,
       "Citation mining: Integrating text mining and bibliometrics for research user profiling", "2001",
       "10.1002/asi.1181", "Co-word analysis as a tool for describing the network of interactions"},
      // keys with spaces and letters beyond ASCII, `key words` as a field name
      {"colrev-scopus.bib", Format::kBibtex, 11,
       "Article classified as document_type Article, NO Volume, NO Number, NO art_number", "2022",
       "10.1111/88888888.2022.7777777", "Conference classified as document_type Conference Review"},
      // a byte order mark, `Scopus` and the export date before the first entry
      {"scopus-layout.bib", Format::kBibtex, 3, "On the geometric mean method for incomplete pairwise comparisons",
       "2019", "10.3390/math8111873", "Ranking by pairwise comparisons"},
      // CR LF; CR LF with a lone CR before each TY
      {"colrev-ieee.ris", Format::kRis, 2, "Title of a conference paper", "2020", "10.1234/random-name55555.2020.00050",
       "Title of a journal paper"},
      {"ieee-mixed.ris", Format::kRis, 3, "An ADPLL-Centric Bluetooth Low-Energy Transceiver", "2018",
       "10.1109/isscc.2018.8310375", "A Third Paper"},
      // numbered records, NL and a link line after ER; the DOI given twice
      {"asreview-ovid-psycinfo.ris", Format::kRis, 2,
       "The influence of self-criticism on depression symptoms among ambulatory patients with inflammatory bowel "
       "disease.",
       "2019", "10.1002/cpp.2398",
       "Gender differences in inflammatory bowel disease: Explaining body image dissatisfaction."},
      // lines about the export before the first record
      {"colrev-psycinfo.ris", Format::kRis, 1, "Primary Title", "2020", "10.1011/hea0004444", "Primary Title"},
      {"colrev-jstor.ris", Format::kRis, 4, "This is the title - charset UTF-8 used", "2016", "",
       "This title is of type RPRT"},
      {"rispy-extraneous.ris", Format::kRis, 2, "Title of reference", "2014", "", "The title of the reference"},
      {"asreview-wos.ris", Format::kRis, 3, "Holding Yourself Captive: Perceptions of Custody During Interviews and Interrogations",
       "2018", "10.1016/j.jarmac.2018.03.001",
       "Enhancing Cooperation and Disclosure by Manipulating Affiliation and Developing Rapport in Investigative "
       "Interviews"},
      {"rispy-wos.txt", Format::kWosPlain, 2,
       "Interactions stabilizing the structure of the core light-harvesting complex (LHl) of photosynthetic "
       "bacteria and its subunit (B820)",
       "2004", "10.1021/bi049798f",
       "Proximal and distal influences on ligand binding kinetics in microperoxidase and heme model compounds"},
      // entities escaped twice and three times
      {"crossref-entities.json", Format::kCrossref, 1, "Science of science & policy", "2022", "10.1000/xref.nbsp",
       "Science of science & policy"},
      // `json.dump` of a list of works, on one line and indented
      {"openalex-array.json", Format::kOpenAlexPage, 2, "Co-word maps of climate research", "2020",
       "10.1000/arr1", "Second work of the array"},
      {"openalex-array-indented.json", Format::kOpenAlexPage, 2, "Pretty printed array work", "2019", "",
       "Another pretty work"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file));
    const Read r = read_file(exports / c.file);
    EXPECT_EQ(format_name(r.format), format_name(c.format));
    ASSERT_EQ(r.records.size(), c.records);
    EXPECT_EQ(r.malformed, std::vector<int64_t>{});
    auto cleaned = [](std::string_view text) {
      std::string out;
      clean_text(text, &out);
      return out;
    };
    EXPECT_EQ(cleaned(r.records.front().title), c.first_title);
    EXPECT_EQ(r.records.front().year, c.first_year);
    EXPECT_EQ(normalize_doi(r.records.front().doi), c.first_doi);
    EXPECT_EQ(cleaned(r.records.back().title), c.last_title);
  }
}

// A malformed BibTeX entry is skipped with the field and the line at fault.
TEST(Bibtex, SkippedEntriesSayWhichFieldAndLine) {
  hl::testing::TestDir dir;
  dir.write("bad.bib",
            "@article{good, title = {Fine}, year = 2020}\n"
            "@article{open,\n  year = 2020,\n  title = {Never {closed},\n  doi = {10.1/x}\n}\n"
            "@article{noeq,\n  title {No equals}\n}\n"
            "@article{key without comma\n  title = {x}\n}\n");
  std::vector<std::string> what;
  std::unique_ptr<TextSource> source = TextSource::open(default_store_env(), dir / "bad.bib");
  Sinks sinks;
  size_t records = 0;
  sinks.record = [&](Record&) { ++records; };
  sinks.malformed = [&](int64_t line, std::string_view w) { what.push_back(std::to_string(line) + ": " + std::string(w)); };
  read_bibtex(*source, sinks);
  EXPECT_EQ(records, 1u);
  EXPECT_EQ(what, (std::vector<std::string>{"2: the braces of field title do not balance (line 4)",
                                            "7: no = after the field name title (line 8)",
                                            "10: the key ends before its comma (line 10)"}));
}

// Covers the fields and fallbacks that the first records do not show. Records are picked by their
// position in the fixture, so inserting one there shifts the indexes here. Keywords are expected
// with "; " between them whether they come from Web of Science, RIS or MEDLINE.
TEST(Formats, FieldsBeyondTheTitle) {
  const Read wos = read_file(kFixtures / "wos.txt");
  EXPECT_EQ(wos.records[0].author_keywords, "co-word analysis; social networks; research fronts");
  EXPECT_EQ(wos.records[0].keywords, "SCIENCE");
  EXPECT_EQ(wos.records[1].year, "2021");  // EA for early access
  EXPECT_EQ(wos.records[2].year, "2018");  // PD
  const Read scopus = read_file(kFixtures / "scopus.csv");
  EXPECT_EQ(scopus.records[1].title, "Knowledge maps\nacross two lines");  // a quoted line break
  // In the file each of these quotes is doubled; split_csv_row turns a pair into one.
  EXPECT_EQ(scopus.records[1].abstract, "An abstract with \"quotes\".");
  // A record without a year is still delivered, with the field empty.
  EXPECT_EQ(scopus.records[2].year, "");
  const Read ris = read_file(kFixtures / "refs.ris");
  EXPECT_EQ(ris.records[0].author_keywords, "topic models; patents");
  EXPECT_EQ(ris.records[1].title, "Co-authorship networks in physics");  // T1, Y1, N2
  EXPECT_EQ(ris.records[1].year, "2014");
  EXPECT_EQ(ris.records[1].abstract, "Networks of authors.");
  const Read bib = read_file(kFixtures / "refs.bib");
  // The literal is split after \xb1 because a hex escape takes in every hex digit that follows,
  // and the "a" of "ales" is one. The same goes for the "e" after \x9f below.
  EXPECT_EQ(bib.records[1].title, "Se\xc3\xb1" "ales de la ciencia abierta");  // # concatenation
  EXPECT_EQ(bib.records[1].abstract, "Un resumen con llaves anidadas.");
  EXPECT_EQ(bib.records[2].title, "Stra\xc3\x9f" "e und \xc3\x98resund: na\xc3\xafve maps");
  const Read pubmed = read_file(kFixtures / "pubmed.nbib");
  EXPECT_EQ(pubmed.records[0].author_keywords, "vaccine hesitancy; co-word");
  EXPECT_EQ(pubmed.records[1].doi, "10.1000/nursing");  // from AID
  const Read works = read_file(kFixtures / "works.jsonl");
  // OpenAlex gives an abstract as an index from words to positions. Counting from 0, "cite" stands
  // at 1 and 3, so one entry has to fill two places.
  EXPECT_EQ(works.records[0].abstract, "Flies cite and cite cite.");  // every position filled
  EXPECT_EQ(works.records[1].doi, "");                                // null
  EXPECT_EQ(works.records[2].title, "Open access and citation advantage");  // "title" only
  const Read crossref = read_file(kFixtures / "crossref.json");
  EXPECT_EQ(crossref.records[0].keywords, "Library and Information Sciences");
  std::string abstract;
  // The reader leaves the markup in the abstract, so the text is compared only after cleaning.
  clean_text(crossref.records[0].abstract, &abstract);
  EXPECT_EQ(abstract, "Science studies & metrics.");  // the JATS heading left out
}

// The curly quotes tell Windows-1252 from Latin-1, which has control characters at those two
// bytes. The title holds three characters outside ASCII but the count is 1, since it counts lines.
TEST(Formats, WindowsCodePageLinesAreCounted) {
  const Read r = read_file(kFixtures / "latin1.ris");
  ASSERT_EQ(r.records.size(), 1u);
  EXPECT_EQ(r.records[0].title, "R\xc3\xa9seaux de co-mots et \xe2\x80\x9cscience\xe2\x80\x9d");
  EXPECT_EQ(r.windows1252_lines, 1);
  EXPECT_EQ(read_file(kFixtures / "wos-tab.txt").encoding, Encoding::kUtf16Le);
  EXPECT_EQ(read_file(kFixtures / "scopus.csv").encoding, Encoding::kUtf8Bom);
}

// Content decides, never the name: the same bytes under misleading names, and files that
// are none of the formats.
TEST(Formats, DetectionLooksAtContentOnly) {
  hl::testing::TestDir dir;
  dir.write("looks.csv", "PMID- 1\nTI  - A title\n");
  dir.write("big-endian.txt", std::string("\xfe\xff\0T\0Y\0 \0 \0-\0 \0J\0\n\0T\0I\0 \0 \0-\0 \0X\0\n\0E\0R\0 \0 \0-\0\n", 40));
  const struct {
    std::string_view name;
    bool found;
    Format format;
  } cases[] = {{"looks.csv", true, Format::kMedline}, {"big-endian.txt", true, Format::kRis}};
  for (const auto& c : cases) {
    std::unique_ptr<TextSource> source = TextSource::open(default_store_env(), dir / c.name);
    Detected detected;
    ASSERT_EQ(detect_format(*source, &detected), c.found) << c.name;
    EXPECT_EQ(format_name(detected.format), format_name(c.format)) << c.name;
  }
  for (std::string_view bytes : {std::string_view("Just titles\none a line\n"), std::string_view(""),
                                 std::string_view("a,b,c\n1,2,3\n"), std::string_view("{\"x\": 1}\n")}) {
    dir.write("other.txt", bytes);
    std::unique_ptr<TextSource> source = TextSource::open(default_store_env(), dir / "other.txt");
    Detected detected;
    EXPECT_FALSE(detect_format(*source, &detected)) << bytes;
  }
}

// An accent must work with the braces around the whole command, around the letter only, or absent.
// The empty group in \ss{} ends the command name and vanishes, while the space after it stays.
// \emph loses its name but keeps its argument, and braces that only group are dropped.
TEST(Bibtex, LatexAccentsAndEscapes) {
  const struct {
    std::string_view in, out;
  } cases[] = {
      {"{\\\"u}ber", "\xc3\xbc" "ber"},
      {"\\\"{o}l", "\xc3\xb6l"},
      {"\\'e t\\'{e}", "\xc3\xa9 t\xc3\xa9"},
      {"\\c{c}a", "\xc3\xa7" "a"},
      {"\\ss{} \\o", "\xc3\x9f \xc3\xb8"},
      {"R\\&D 5\\% a\\_b", "R&D 5% a_b"},
      {"{Nested {Braces}}", "Nested Braces"},
      {"\\emph{word}", "word"},
  };
  for (const auto& c : cases) EXPECT_EQ(latex_to_text(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace hl::import
