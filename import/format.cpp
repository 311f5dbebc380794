/*
 * Recognises an export's format from its first non-empty lines and hands the text to the reader
 * for that format. detect_format() fills a Detected, and read_records() chooses the reader by it;
 * the header's line number in it matters only to the tables. Detection moves the source forward by
 * the lines it samples and does not put it back, which matters to a caller that passes the same
 * source on to read_records().
 */
#include "import/format.h"

#include <vector>

#include "import/bibtex_reader.h"
#include "import/delimited_reader.h"
#include "import/json_reader.h"
#include "import/tagged_reader.h"

namespace hl::import {

namespace {

struct FormatInfo {
  Format format;
  std::string_view name;
  std::string_view id;
};
// The order here is the order in which all_format_names() lists the names, and the first row is
// also what info() falls back on.
constexpr FormatInfo kFormats[] = {
    {Format::kWosPlain, "Web of Science plain text", "wos"},
    {Format::kWosTab, "Web of Science tab-delimited", "wos-tab"},
    {Format::kScopus, "Scopus CSV", "scopus"},
    {Format::kRis, "RIS", "ris"},
    {Format::kBibtex, "BibTeX", "bibtex"},
    {Format::kMedline, "PubMed MEDLINE", "medline"},
    {Format::kOpenAlexCsv, "OpenAlex CSV", "openalex-csv"},
    {Format::kOpenAlexLines, "OpenAlex JSON lines", "openalex-jsonl"},
    {Format::kOpenAlexPage, "OpenAlex JSON", "openalex-json"},
    {Format::kDimensions, "Dimensions CSV", "dimensions"},
    {Format::kLens, "Lens CSV", "lens"},
    {Format::kCrossref, "Crossref JSON", "crossref"},
};

// A format without a row gets the name and id of the first row, so a new Format needs its row
// here.
const FormatInfo& info(Format format) {
  for (const FormatInfo& f : kFormats)
    if (f.format == format) return f;
  return kFormats[0];
}

// Whichever limit is reached first ends the sample. Both are checked before a line is read, so the
// last line may carry the sample past 64 KiB.
constexpr int kSampleLines = 200;
constexpr size_t kSampleBytes = 64 * 1024;

// Goes with the table cases of read_records(), which map the other way; a new TableKind needs
// both.
Format table_format(TableKind kind) {
  switch (kind) {
    case TableKind::kScopus: return Format::kScopus;
    case TableKind::kOpenAlex: return Format::kOpenAlexCsv;
    case TableKind::kDimensions: return Format::kDimensions;
    case TableKind::kLens: return Format::kLens;
    case TableKind::kWosTab: break;
  }
  return Format::kWosTab;
}

}  // namespace

std::string_view format_name(Format format) { return info(format).name; }
std::string_view format_id(Format format) { return info(format).id; }

std::string all_format_names() {
  std::string names;
  for (const FormatInfo& f : kFormats) {
    if (!names.empty()) names += ", ";
    names += f.name;
  }
  return names;
}

// The tests run in a fixed order and the first match wins: JSON, BibTeX, the tagged formats, table
// headers, then a looser search further down. `header_line` is set only for a table. When the
// result is false, `detected` is left as it was.
bool detect_format(TextSource& source, Detected* detected) {
  std::vector<std::string> lines;  // the first non-empty lines
  std::string sample;
  std::vector<int> numbers;
  std::string_view line;
  while (lines.size() < kSampleLines && sample.size() < kSampleBytes && source.next_line(&line)) {
    // Blank lines do not count towards the limit, and since none is kept, `l[0]` below is there to
    // read.
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    lines.emplace_back(line);
    // The line's number in the source, which differs from its index in `lines` once a blank line
    // has been skipped.
    numbers.push_back(int(source.line_number()));
    sample.append(line);
    sample.push_back('\n');
  }
  if (lines.empty()) return false;
  const std::string& first = lines[0];
  JsonKind json;
  if (json_kind_of(first, sample, &json)) {
    detected->format = json == JsonKind::kOpenAlexLines ? Format::kOpenAlexLines
                       : json == JsonKind::kOpenAlexPage ? Format::kOpenAlexPage
                                                          : Format::kCrossref;
    return true;
  }
  // Only the first line that does not start with `%` is tested here; later ones wait for the last
  // loop, after the table headers have had their turn.
  for (const std::string& l : lines) {
    if (l[0] == '%') continue;  // BibTeX comments may come first
    if (bibtex_entry_line(l)) {
      detected->format = Format::kBibtex;
      return true;
    }
    break;
  }
  if (wos_tag_line(first) && (first.starts_with("FN ") || first.starts_with("VR ") || first.starts_with("PT "))) {
    detected->format = Format::kWosPlain;
    return true;
  }
  if (ris_tag_line(first) && first.starts_with("TY")) {
    detected->format = Format::kRis;
    return true;
  }
  if (medline_tag_line(first) && first.starts_with("PMID")) {
    detected->format = Format::kMedline;
    return true;
  }
  // Tables: the header is the first line, or the second after a line of notes.
  std::vector<std::string> cells;
  // Tells split_csv_row() that the file ends here, so a quoted cell still open at the line's end
  // is not carried on into the next line.
  auto no_more = [](std::string_view*) { return false; };
  for (size_t i = 0; i < lines.size() && i < 2; ++i) {
    TableKind kind;
    // One tab anywhere in the line makes it tab-delimited, and its quotes are then ordinary
    // characters.
    const char delimiter = lines[i].find('\t') != std::string::npos ? '\t' : ',';
    split_csv_row(lines[i], delimiter, delimiter == ',', no_more, &cells);
    // The columns alone do not decide: a comma-separated row with the Web of Science columns is
    // refused, and so is a tab-separated row with those of Scopus.
    if (table_kind_of(cells, &kind) && (delimiter == '\t') == (kind == TableKind::kWosTab)) {
      detected->format = table_format(kind);
      detected->header_line = numbers[i];
      return true;
    }
  }
  // Lines before the first record: Scopus's BibTeX opens with `Scopus` and its export
  // date, Ovid and JSTOR number their RIS records or open with lines about the export.
  for (const std::string& l : lines) {
    if (bibtex_entry_line(l)) {
      detected->format = Format::kBibtex;
      return true;
    }
    if (ris_tag_line(l)) {
      // The first line with a RIS tag settles it: if its tag is not TY, the search ends, even if a
      // BibTeX entry comes later in the sample.
      if (!l.starts_with("TY")) break;
      detected->format = Format::kRis;
      return true;
    }
  }
  return false;
}

void read_records(TextSource& source, const Detected& detected, const Sinks& sinks) {
  switch (detected.format) {
    case Format::kWosPlain: return read_wos_plain(source, sinks);
    case Format::kRis: return read_ris(source, sinks);
    case Format::kMedline: return read_medline(source, sinks);
    case Format::kBibtex: return read_bibtex(source, sinks);
    case Format::kOpenAlexLines: return read_json(source, sinks, JsonKind::kOpenAlexLines);
    case Format::kOpenAlexPage: return read_json(source, sinks, JsonKind::kOpenAlexPage);
    case Format::kCrossref: return read_json(source, sinks, JsonKind::kCrossref);
    case Format::kWosTab: return read_table(source, sinks, TableKind::kWosTab, detected.header_line);
    case Format::kScopus: return read_table(source, sinks, TableKind::kScopus, detected.header_line);
    case Format::kOpenAlexCsv: return read_table(source, sinks, TableKind::kOpenAlex, detected.header_line);
    case Format::kDimensions: return read_table(source, sinks, TableKind::kDimensions, detected.header_line);
    case Format::kLens: return read_table(source, sinks, TableKind::kLens, detected.header_line);
  }
}

}  // namespace hl::import
