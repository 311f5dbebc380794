#include "import/json_reader.h"

#include <simdjson.h>

#include <cstdint>
#include <string>
#include <vector>

namespace hl::import {

namespace {

static_assert(TextSource::kPadding >= simdjson::SIMDJSON_PADDING);

using simdjson::dom::element;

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

std::string year_of(element object, std::string_view name) {
  element e;
  if (object[name].get(e) != simdjson::SUCCESS) return {};
  int64_t year;
  if (e.get_int64().get(year) == simdjson::SUCCESS) return year > 0 ? std::to_string(year) : std::string();
  std::string_view s = string_of(e);
  return std::string(s.substr(0, 4));
}

// Names from a list of strings or of objects with a display name, joined with "; ".
void join_names(element list, std::string* out) {
  simdjson::dom::array items;
  if (list.get_array().get(items) != simdjson::SUCCESS) return;
  for (element item : items) {
    std::string_view name = string_of(item);
    if (name.empty()) name = field_string(item, "display_name");
    if (name.empty()) continue;
    if (!out->empty()) out->append("; ");
    out->append(name);
  }
}

// The abstract from OpenAlex's inverted index: each word at every one of its positions.
void rebuild_abstract(element index, std::string* out, std::vector<std::string_view>* words) {
  simdjson::dom::object object;
  if (index.get_object().get(object) != simdjson::SUCCESS) return;
  words->clear();
  for (auto [word, positions] : object) {
    simdjson::dom::array list;
    if (positions.get_array().get(list) != simdjson::SUCCESS) continue;
    for (element p : list) {
      uint64_t at;
      if (p.get_uint64().get(at) != simdjson::SUCCESS || at > 1000000) continue;
      if (at >= words->size()) words->resize(at + 1);
      (*words)[at] = word;
    }
  }
  for (std::string_view w : *words) {
    if (w.empty()) continue;
    if (!out->empty()) out->push_back(' ');
    out->append(w);
  }
}

class WorkReader {
 public:
  WorkReader(const Sinks& sinks) : sinks_(sinks) {}

  void openalex(element work, int64_t line) {
    record_.clear();
    record_.line = line;
    std::string_view title = field_string(work, "display_name");
    if (title.empty()) title = field_string(work, "title");
    record_.title = title;
    record_.year = year_of(work, "publication_year");
    record_.doi = field_string(work, "doi");
    record_.key = field_string(work, "id");
    if (record_.key.starts_with("https://openalex.org/")) record_.key.erase(0, 21);
    element e;
    if (sinks_.needs.abstract) {
      if (work["abstract_inverted_index"].get(e) == simdjson::SUCCESS) rebuild_abstract(e, &record_.abstract, &words_);
      if (record_.abstract.empty()) record_.abstract = field_string(work, "abstract");
    }
    if (sinks_.needs.keywords) {
      if (work["keywords"].get(e) == simdjson::SUCCESS) join_names(e, &record_.keywords);
      if (record_.keywords.empty() && work["concepts"].get(e) == simdjson::SUCCESS) join_names(e, &record_.keywords);
    }
    sinks_.record(record_);
  }

  void crossref(element work, int64_t line) {
    record_.clear();
    record_.line = line;
    element e;
    if (work["title"].get(e) == simdjson::SUCCESS) {
      simdjson::dom::array titles;
      if (e.get_array().get(titles) == simdjson::SUCCESS) {
        for (element t : titles) {
          record_.title = string_of(t);
          break;
        }
      } else {
        record_.title = string_of(e);
      }
    }
    int64_t year;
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
        if (end != std::string::npos) record_.abstract.erase(0, end + 13);
      }
    }
    if (sinks_.needs.keywords && work["subject"].get(e) == simdjson::SUCCESS) join_names(e, &record_.keywords);
    sinks_.record(record_);
  }

 private:
  const Sinks& sinks_;
  Record record_;
  std::vector<std::string_view> words_;
};

// Every element of `list`, with the line of the file where the document starts.
template <typename Each>
void each_item(element list, Each each) {
  simdjson::dom::array items;
  if (list.get_array().get(items) != simdjson::SUCCESS) return;
  for (element item : items) each(item);
}

}  // namespace

bool json_kind_of(std::string_view first_line, std::string_view sample, JsonKind* kind) {
  const size_t start = first_line.find_first_not_of(" \t");
  if (start == std::string_view::npos || (first_line[start] != '{' && first_line[start] != '[')) return false;
  simdjson::dom::parser parser;
  simdjson::padded_string line(first_line);
  element doc;
  if (parser.parse(line).get(doc) == simdjson::SUCCESS) {
    element e;
    if (doc["results"].get(e) == simdjson::SUCCESS) *kind = JsonKind::kOpenAlexPage;
    else if (doc["message"].get(e) == simdjson::SUCCESS || doc["items"].get(e) == simdjson::SUCCESS) *kind = JsonKind::kCrossref;
    else if (doc["display_name"].get(e) == simdjson::SUCCESS || doc["publication_year"].get(e) == simdjson::SUCCESS ||
             doc["abstract_inverted_index"].get(e) == simdjson::SUCCESS)
      *kind = JsonKind::kOpenAlexLines;
    else return false;
    return true;
  }
  // A document over many lines: its first keys tell.
  const size_t results = sample.find("\"results\"");
  const size_t items = std::min(sample.find("\"items\""), sample.find("\"message\""));
  if (results == std::string_view::npos && items == std::string_view::npos) return false;
  *kind = results < items ? JsonKind::kOpenAlexPage : JsonKind::kCrossref;
  return true;
}

void read_json(TextSource& source, const Sinks& sinks, JsonKind kind) {
  simdjson::dom::parser parser;
  WorkReader reader(sinks);
  element doc;
  if (kind == JsonKind::kOpenAlexLines) {
    std::string_view line;
    while (source.next_line(&line)) {
      if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
      if (parser.parse(line.data(), line.size(), false).get(doc) != simdjson::SUCCESS ||
          !doc.is_object()) {
        sinks.malformed(source.line_number(), "the line is not a JSON object");
        continue;
      }
      reader.openalex(doc, source.line_number());
    }
    return;
  }
  const simdjson::padded_string text(source.read_rest());
  if (const auto error = parser.parse(text).get(doc); error != simdjson::SUCCESS) {
    sinks.malformed(1, simdjson::error_message(error));
    return;
  }
  element list;
  if (kind == JsonKind::kOpenAlexPage) {
    if (doc["results"].get(list) == simdjson::SUCCESS)
      each_item(list, [&](element work) { reader.openalex(work, 1); });
    return;
  }
  element message = doc;
  if (doc["message"].get(message) != simdjson::SUCCESS) message = doc;
  if (message["items"].get(list) == simdjson::SUCCESS) each_item(list, [&](element work) { reader.crossref(work, 1); });
  else if (message["DOI"].get(list) == simdjson::SUCCESS) reader.crossref(message, 1);
}

}  // namespace hl::import
