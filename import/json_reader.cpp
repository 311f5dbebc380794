/*
 * Turns OpenAlex and Crossref JSON into Records and hands them to the sinks. json_kind_of picks a
 * JsonKind from the start of the input, and read_json chooses the reader by it. JSON lines are
 * parsed one at a time from the source's own buffer, while a page or a Crossref document is first
 * read whole into memory. Both OpenAlex paths share read_openalex_work and the on-demand parser;
 * Crossref goes through CrossrefReader and a DOM. A reader refills one Record for successive
 * works, and string views point into parser memory, so text is copied into the Record before the
 * next parse.
 */
#include "import/json_reader.h"

#include <simdjson.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hl::import {

namespace {

// read_openalex_lines parses lines in place and promises simdjson kPadding spare bytes after them;
// with less than the parser reads ahead, it could run past the buffer.
static_assert(TextSource::kPadding >= simdjson::SIMDJSON_PADDING);

using simdjson::dom::element;

// The view points into the parser's memory and lasts until its next parse. A value that is not a
// string gives an empty view, so callers treat it like a missing one.
std::string_view string_of(element e) {
  std::string_view s;
  if (e.get_string().get(s) != simdjson::SUCCESS) return {};
  return s;
}

std::string_view field_string(element object, std::string_view name) {
  element e;
  if (object[name].get(e) != simdjson::SUCCESS) return {};
  return string_of(e);
}

// Names from a list of strings or of objects with a display name, joined with "; ".
void join_names(element list, std::string* out) {
  simdjson::dom::array items;
  if (list.get_array().get(items) != simdjson::SUCCESS) return;
  for (element item : items) {
    std::string_view name = string_of(item);
    // string_of gives nothing for an object, which leads here; an item without a name either way
    // adds no separator.
    if (name.empty()) name = field_string(item, "display_name");
    if (name.empty()) continue;
    if (!out->empty()) out->append("; ");
    out->append(name);
  }
}

class CrossrefReader {
 public:
  explicit CrossrefReader(const Sinks& sinks) : sinks_(sinks) {}

  // Clears the record first because the sink may have taken or changed the contents of the
  // previous one.
  void crossref(element work, int64_t line) {
    record_.clear();
    record_.line = line;
    element e;
    if (work["title"].get(e) == simdjson::SUCCESS) {
      simdjson::dom::array titles;
      if (e.get_array().get(titles) == simdjson::SUCCESS) {
        // Only the first title of the list is kept; an empty list leaves the title empty.
        for (element t : titles) {
          record_.title = string_of(t);
          break;
        }
      } else {
        record_.title = string_of(e);
      }
    }
    int64_t year;
    // The first date with an integer year wins, so the order is a preference. With issued [[null]]
    // and created [[2021, 3, 4]], get_int64 fails on the null, the loop goes on and the year is
    // "2021".
    for (std::string_view date : {"issued", "published", "published-print", "published-online", "created"}) {
      if (work.at_pointer(std::string("/") + std::string(date) + "/date-parts/0/0").get(e) == simdjson::SUCCESS &&
          e.get_int64().get(year) == simdjson::SUCCESS) {
        record_.year = std::to_string(year);
        break;
      }
    }
    record_.doi = field_string(work, "DOI");
    if (sinks_.needs.abstract) {
      record_.abstract = field_string(work, "abstract");
      // A JATS abstract often opens with its heading, <jats:title>Abstract</jats:title>.
      if (record_.abstract.starts_with("<jats:title>")) {
        const size_t end = record_.abstract.find("</jats:title>");
        // 13 is the length of the closing tag. Without a closing tag the abstract stays as it is.
        if (end != std::string::npos) record_.abstract.erase(0, end + 13);
      }
    }
    if (sinks_.needs.keywords && work["subject"].get(e) == simdjson::SUCCESS) join_names(e, &record_.keywords);
    sinks_.record(record_);
  }

 private:
  // Held by reference, so the sinks must outlive the reader.
  const Sinks& sinks_;
  Record record_;
};

// Every element of `list`, with the line of the file where the document starts.
template <typename Each>
void each_item(element list, Each each) {
  simdjson::dom::array items;
  if (list.get_array().get(items) != simdjson::SUCCESS) return;
  for (element item : items) each(item);
}

namespace od = simdjson::ondemand;

// One OpenAlex work through simdjson's on-demand parser: only the fields wanted are
// decoded, and the abstract's index is skipped unless the abstract is asked for.
simdjson::error_code read_openalex_work(od::object work, const Needs& needs, Record* record,
                                        std::vector<std::string_view>* words) {
  // display_name wins over title wherever the two stand in the object, so title is held back until
  // the walk ends.
  std::string_view title_fallback;
  // Once the title, year, DOI and id are in, the rest (the abstract's index, the
  // authors, the references) is not walked unless the abstract or keywords are wanted.
  int seen = 0;
  const bool more = needs.abstract || needs.keywords;
  for (auto field : work) {
    // Keys are counted even when their value is null, so a work without a DOI value can still end
    // the walk early.
    if (seen == 4 && !more) break;
    std::string_view key;
    if (auto error = field.unescaped_key().get(key)) return error;
    od::value value;
    if (auto error = field.value().get(value)) return error;
    std::string_view text;
    if (key == "display_name" || key == "publication_year" || key == "doi" || key == "id") ++seen;
    if (key == "display_name") {
      if (value.get_string().get(text) == simdjson::SUCCESS) record->title = text;
    } else if (key == "title") {
      if (value.get_string().get(text) == simdjson::SUCCESS) title_fallback = text;
    } else if (key == "publication_year") {
      int64_t year;
      // A null, zero or negative year leaves the field empty.
      if (value.get_int64().get(year) == simdjson::SUCCESS && year > 0) record->year = std::to_string(year);
    } else if (key == "doi") {
      if (value.get_string().get(text) == simdjson::SUCCESS) record->doi = text;
    } else if (key == "id") {
      if (value.get_string().get(text) == simdjson::SUCCESS) record->key = text;
    } else if (key == "abstract_inverted_index" && needs.abstract) {
      // Each word at every one of its positions.
      od::object index;
      if (value.get_object().get(index) != simdjson::SUCCESS) continue;
      // The vector is shared between works to reuse its memory; what it holds from an earlier work
      // are views into text already parsed over.
      words->clear();
      for (auto entry : index) {
        std::string_view word;
        od::array positions;
        if (entry.unescaped_key().get(word) || entry.value().get_array().get(positions)) return simdjson::TAPE_ERROR;
        for (auto p : positions) {
          uint64_t at;
          // The cap bounds the vector at 1000001 entries, so one huge position in the input cannot
          // demand memory for itself.
          if (p.get_uint64().get(at) != simdjson::SUCCESS || at > 1000000) continue;
          // Growing fills the gaps with empty views, which the joining loop skips. {"the": [0, 2],
          // "cell": [1]} puts the words at 0, 1 and 2 and gives "the cell the".
          if (at >= words->size()) words->resize(at + 1);
          (*words)[at] = word;
        }
      }
      for (std::string_view w : *words) {
        if (w.empty()) continue;
        if (!record->abstract.empty()) record->abstract.push_back(' ');
        record->abstract.append(w);
      }
    } else if (key == "keywords" && needs.keywords) {
      od::array list;
      if (value.get_array().get(list) != simdjson::SUCCESS) continue;
      for (auto item : list) {
        od::object object;
        // An item may be a plain string or an object with a display_name; one that is neither is
        // skipped without failing the work.
        if (item.get_string().get(text) != simdjson::SUCCESS &&
            (item.get_object().get(object) || object["display_name"].get_string().get(text)))
          continue;
        if (!record->keywords.empty()) record->keywords += "; ";
        record->keywords.append(text);
      }
    }
  }
  if (record->title.empty()) record->title = title_fallback;
  // 21 is the length of the prefix, so the key keeps just the id after it, such as W42.
  if (record->key.starts_with("https://openalex.org/")) record->key.erase(0, 21);
  return simdjson::SUCCESS;
}

// One work a line; a line that is not valid UTF-8 is parsed again as Windows-1252.
void read_openalex_lines(TextSource& source, const Sinks& sinks) {
  od::parser parser;
  Record record;
  std::vector<std::string_view> words;
  // simdjson checks UTF-8 itself, so checking in next_line too would be double work; UTF8_ERROR
  // below takes over the fallback.
  source.set_validation(false);
  auto parse = [&](std::string_view line) -> simdjson::error_code {
    record.clear();
    record.line = source.line_number();
    od::document doc;
    // Wraps the line without a copy; the third argument is the capacity, counting the padding the
    // source keeps behind the line.
    const simdjson::padded_string_view view(line.data(), line.size(), line.size() + TextSource::kPadding);
    if (auto error = parser.iterate(view).get(doc)) return error;
    od::object work;
    if (auto error = doc.get_object().get(work)) return error;
    return read_openalex_work(work, sinks.needs, &record, &words);
  };
  std::string_view line;
  while (source.next_line(&line)) {
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    simdjson::error_code error = parse(line);
    // parse clears the record first, so nothing from the failed attempt remains. windows1252_line
    // converts the line last returned, so it must come before the next next_line.
    if (error == simdjson::UTF8_ERROR) error = parse(source.windows1252_line());
    if (error != simdjson::SUCCESS) {
      sinks.malformed(source.line_number(), "the line is not a JSON object");
      continue;
    }
    sinks.record(record);
  }
}

// A page of works, {"results": [...]}, or a bare array of them.
void read_openalex_page(TextSource& source, const Sinks& sinks) {
  // Validation is still on here, so read_rest has already converted lines that are not UTF-8. The
  // text must outlive the document, which is decoded from it during the loop.
  const simdjson::padded_string text(source.read_rest());
  od::parser parser;
  od::document doc;
  od::array results;
  simdjson::error_code error = parser.iterate(text).get(doc);
  od::json_type type;
  // Each step runs only if those before it succeeded, so the first error is the one reported.
  if (!error) error = doc.type().get(type);
  if (!error) error = type == od::json_type::array ? doc.get_array().get(results) : doc["results"].get_array().get(results);
  if (error) {
    sinks.malformed(1, simdjson::error_message(error));
    return;
  }
  Record record;
  std::vector<std::string_view> words;
  for (auto item : results) {
    record.clear();
    record.line = 1;
    od::object work;
    // The on-demand parser meets errors as it advances, so works before a damaged one have already
    // been sent when the reading stops here.
    if ((error = item.get_object().get(work)) || (error = read_openalex_work(work, sinks.needs, &record, &words))) {
      sinks.malformed(1, simdjson::error_message(error));
      return;
    }
    sinks.record(record);
  }
}

}  // namespace

namespace {
// The kind of export whose first work (or page, or message) is `doc`.
bool kind_of_document(element doc, JsonKind* kind) {
  simdjson::dom::array list;
  if (doc.get_array().get(list) == simdjson::SUCCESS) {  // a bare array: its first work tells
    // Runs at most once. The recursion must report a lone work (kOpenAlexLines), which becomes a
    // page because it sits in an array; a nested array or page is refused. An empty array tells
    // nothing.
    for (element work : list) {
      element e;
      if (work["DOI"].get(e) == simdjson::SUCCESS) *kind = JsonKind::kCrossref;
      else if (!kind_of_document(work, kind) || *kind != JsonKind::kOpenAlexLines) return false;
      else *kind = JsonKind::kOpenAlexPage;
      return true;
    }
    return false;
  }
  element e;
  if (doc["results"].get(e) == simdjson::SUCCESS) *kind = JsonKind::kOpenAlexPage;
  else if (doc["message"].get(e) == simdjson::SUCCESS || doc["items"].get(e) == simdjson::SUCCESS) *kind = JsonKind::kCrossref;
  else if (doc["display_name"].get(e) == simdjson::SUCCESS || doc["publication_year"].get(e) == simdjson::SUCCESS ||
           doc["abstract_inverted_index"].get(e) == simdjson::SUCCESS)
    *kind = JsonKind::kOpenAlexLines;
  else return false;
  return true;
}
constexpr size_t kParsedFirstLine = size_t{1} << 20;  // longer: one document, told from its start
}  // namespace

bool json_kind_of(std::string_view first_line, std::string_view sample, JsonKind* kind) {
  const size_t start = first_line.find_first_not_of(" \t");
  if (start == std::string_view::npos || (first_line[start] != '{' && first_line[start] != '[')) return false;
  if (first_line.size() <= kParsedFirstLine) {
    simdjson::dom::parser parser;
    simdjson::padded_string line(first_line);
    element doc;
    // A first line that parses decides alone, also when the answer is no; the sample is searched
    // only when it is too long or incomplete.
    if (parser.parse(line).get(doc) == simdjson::SUCCESS) return kind_of_document(doc, kind);
  }
  // A document over many lines (or a long one): its first keys tell.
  sample = sample.substr(0, kParsedFirstLine);
  const size_t results = sample.find("\"results\"");
  // find returns npos, the largest size_t, for a missing key, so min picks whichever key is
  // present and the comparisons below need no extra test.
  const size_t items = std::min(sample.find("\"items\""), sample.find("\"message\""));
  const size_t work = std::min(sample.find("\"display_name\""), sample.find("\"publication_year\""));
  const size_t doi = sample.find("\"DOI\"");
  // With display_name at 20 and no DOI, 20 < npos makes it a page; a DOI standing before both work
  // keys makes it Crossref below.
  if (first_line[start] == '[' && work != std::string_view::npos && work < doi) {
    *kind = JsonKind::kOpenAlexPage;  // a bare array of works
    return true;
  }
  if (first_line[start] == '[' && doi != std::string_view::npos) {
    *kind = JsonKind::kCrossref;
    return true;
  }
  // The earlier key wins: results at 2 and items at 900 mean a page.
  if (results == std::string_view::npos && items == std::string_view::npos) return false;
  *kind = results < items ? JsonKind::kOpenAlexPage : JsonKind::kCrossref;
  return true;
}

void read_json(TextSource& source, const Sinks& sinks, JsonKind kind) {
  if (kind == JsonKind::kOpenAlexLines) return read_openalex_lines(source, sinks);
  if (kind == JsonKind::kOpenAlexPage) return read_openalex_page(source, sinks);
  // The elements below refer to this parser's memory, so it has to live until the last work is
  // read.
  simdjson::dom::parser parser;
  CrossrefReader reader(sinks);
  element doc;
  const simdjson::padded_string text(source.read_rest());
  if (const auto error = parser.parse(text).get(doc); error != simdjson::SUCCESS) {
    sinks.malformed(1, simdjson::error_message(error));
    return;
  }
  element list;
  element message = doc;
  // A failed lookup must leave message at the document itself, so that a bare items list or a
  // single work is found by the same tests.
  if (doc["message"].get(message) != simdjson::SUCCESS) message = doc;
  if (doc.is_array()) each_item(doc, [&](element work) { reader.crossref(work, 1); });
  else if (message["items"].get(list) == simdjson::SUCCESS) each_item(list, [&](element work) { reader.crossref(work, 1); });
  else if (message["DOI"].get(list) == simdjson::SUCCESS) reader.crossref(message, 1);
}

}  // namespace hl::import
