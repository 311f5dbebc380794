/*
 * Turns a delimited table into records. read_table skips to the header, finds which columns hold
 * the fields of the given TableKind, then splits one row after another and lets fill_record fetch
 * its values through a lookup over the current cells. Header and rows go through the same
 * split_csv_row, which asks a callback for further lines while a quote is open. table_kind_of
 * judges a header that is already split, and its answer decides both the delimiter and the column
 * names used here. Cells and record are reused from row to row.
 */
#include "import/delimited_reader.h"

#include <algorithm>

#include "import/tagged_reader.h"

namespace hl::import {

namespace {

// The braces fill FieldNames by position, so moving a member there shifts these tables. Names are
// compared exactly, case included; where a field has several, each is an alternative heading for
// it.
const FieldNames& names_of(TableKind kind) {
  static const FieldNames scopus{{"Title", "Titles"}, {"Year", "Publication Year"}, {"Abstract"},
                                 {"Author Keywords"}, {"Index Keywords"}, {"DOI"}, {"EID"}};
  static const FieldNames openalex{{"display_name", "title", "Title"}, {"publication_year", "Year"},
                                   {"abstract"}, {"keywords"}, {"concepts"}, {"doi"}, {"id"}};
  static const FieldNames dimensions{{"Title"}, {"PubYear"}, {"Abstract"}, {"Keywords"}, {"MeSH terms"},
                                     {"DOI"}, {"Publication ID"}};
  static const FieldNames lens{{"Title"}, {"Publication Year"}, {"Abstract"}, {"Keywords"},
                               {"MeSH Terms"}, {"DOI"}, {"Lens ID"}};
  switch (kind) {
    case TableKind::kScopus: return scopus;
    case TableKind::kOpenAlex: return openalex;
    case TableKind::kDimensions: return dimensions;
    case TableKind::kLens: return lens;
    case TableKind::kWosTab: break;
  }
  return wos_field_names();
}

bool has(const std::vector<std::string>& header, std::string_view name) {
  return std::find(header.begin(), header.end(), name) != header.end();
}

}  // namespace

// Walks the line with two flags that outlive it, so a quoted cell resumes where it stopped. For
// example a,"b,""c""", gives three cells: a, then b,"c", then an empty one after the last comma.
// An empty line gives one empty cell. On false the cells read so far stay in the vector.
bool split_csv_row(std::string_view line, char delimiter, bool quotes,
                   const std::function<bool(std::string_view*)>& more, std::vector<std::string>* cells) {
  cells->clear();
  cells->emplace_back();
  std::string* cell = &cells->back();
  bool quoted = false;   // inside a quoted cell
  bool at_start = true;  // at the start of a cell
  for (;;) {
    for (size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (quoted) {
        if (c == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            cell->push_back('"');
            ++i;
          } else {
            // Text after the closing quote joins the same cell, so "a"b reads as ab.
            quoted = false;
          }
        } else {
          cell->push_back(c);
        }
      } else if (c == delimiter) {
        cells->emplace_back();
        // Growing the vector can move its strings, so the pointer is taken afresh.
        cell = &cells->back();
        at_start = true;
        // Skips the reset of at_start below; otherwise a quote right after a delimiter would count
        // as plain text.
        continue;
      } else if (c == '"' && quotes && at_start) {
        quoted = true;
      } else {
        cell->push_back(c);
      }
      at_start = false;
    }
    if (!quoted) return true;
    if (!more(&line)) return false;
    // Added only once a next line exists; the scan then starts again at its first character, still
    // quoted.
    cell->push_back('\n');
  }
}

bool table_kind_of(const std::vector<std::string>& header, TableKind* kind) {
  // The order matters: a Lens header with Title, Publication Year and DOI would also pass the
  // Scopus test at the end, so the more specific columns are tried first. When nothing fits, the
  // kind is left as it was.
  if (has(header, "PT") && has(header, "TI") && (has(header, "UT") || has(header, "AU"))) *kind = TableKind::kWosTab;
  else if (has(header, "Lens ID")) *kind = TableKind::kLens;
  else if (has(header, "PubYear") || has(header, "Dimensions URL")) *kind = TableKind::kDimensions;
  else if (has(header, "display_name") || has(header, "publication_year") ||
           (has(header, "id") && has(header, "doi")))
    *kind = TableKind::kOpenAlex;
  else if (has(header, "EID") || has(header, "Titles") ||
           ((has(header, "Title") || has(header, "Titles")) &&
            (has(header, "Year") || has(header, "Publication Year")) &&
            (has(header, "Source title") || has(header, "DOI"))))
    *kind = TableKind::kScopus;
  else return false;
  return true;
}

void read_table(TextSource& source, const Sinks& sinks, TableKind kind, int header_line) {
  const bool tabs = kind == TableKind::kWosTab;
  const char delimiter = tabs ? '\t' : ',';
  std::string_view line;
  std::vector<std::string> header, cells;
  auto more = [&](std::string_view* next) { return source.next_line(next); };
  // Leaves the header as the next line to read: with header_line 2 one line is dropped, with 1
  // none.
  while (source.line_number() < header_line - 1 && source.next_line(&line)) {
  }
  if (!source.next_line(&line)) return;
  // Quotes are off for tabs: there a quote is ordinary text and a row never runs on to the next
  // line.
  if (!split_csv_row(line, delimiter, !tabs, more, &header)) {
    sinks.malformed(header_line, "a quote is not closed");
    return;
  }
  for (std::string& h : header) {  // a byte order mark or spaces around a name
    while (!h.empty() && (h.back() == ' ' || h.back() == '\r')) h.pop_back();
    while (!h.empty() && h.front() == ' ') h.erase(0, 1);
  }
  const FieldNames& names = names_of(kind);
  std::vector<std::pair<std::string_view, size_t>> columns;
  // Only names found in the header get an entry; a heading that occurs twice counts at its first
  // position.
  for (const auto* list : {&names.title, &names.year, &names.abstract, &names.author_keywords,
                           &names.keywords, &names.doi, &names.key}) {
    for (std::string_view name : *list) {
      const auto at = std::find(header.begin(), header.end(), name);
      if (at != header.end()) columns.emplace_back(name, size_t(at - header.begin()));
    }
  }
  Record record;
  auto value = [&](std::string_view name) -> std::string_view {
    for (const auto& [n, index] : columns) {
      // A row shorter than the header yields an empty value instead of reading past the cells.
      if (n == name) return index < cells.size() ? std::string_view(cells[index]) : std::string_view();
    }
    return {};
  };
  while (source.next_line(&line)) {
    // Taken before the split, which moves the source on when a quoted cell spans lines.
    const int64_t start = source.line_number();
    if (line.empty()) continue;
    if (!split_csv_row(line, delimiter, !tabs, more, &cells)) {
      sinks.malformed(start, "a quote is not closed");
      // The open quote has swallowed the rest of the file, so no row is left to read.
      return;
    }
    record.clear();
    record.line = start;
    fill_record(names, value, sinks.needs, &record);
    sinks.record(record);
  }
}

}  // namespace hl::import
