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

// One OpenAlex work a line, through simdjson's on-demand parser: only the fields wanted
// are decoded, and the abstract's index is skipped unless the abstract is asked for. A
// line that is not valid UTF-8 is parsed again as Windows-1252.
void read_openalex_lines(TextSource& source, const Sinks& sinks) {
  namespace od = simdjson::ondemand;
  od::parser parser;
  Record record;
  std::vector<std::string_view> words;
  source.set_validation(false);
  auto parse = [&](std::string_view line) -> simdjson::error_code {
    record.clear();
    record.line = source.line_number();
    od::document doc;
    const simdjson::padded_string_view view(line.data(), line.size(), line.size() + TextSource::kPadding);
    if (auto error = parser.iterate(view).get(doc)) return error;
    od::object work;
    if (auto error = doc.get_object().get(work)) return error;
    std::string_view title_fallback;
    // Once the title, year, DOI and id are in, the rest (the abstract's index, the
    // authors, the references) is not walked unless the abstract or keywords are wanted.
    int seen = 0;
    const bool more = sinks.needs.abstract || sinks.needs.keywords;
    for (auto field : work) {
      if (seen == 4 && !more) break;
      std::string_view key;
      if (auto error = field.unescaped_key().get(key)) return error;
      od::value value;
      if (auto error = field.value().get(value)) return error;
      std::string_view text;
      if (key == "display_name" || key == "publication_year" || key == "doi" || key == "id") ++seen;
      if (key == "display_name") {
        if (value.get_string().get(text) == simdjson::SUCCESS) record.title = text;
      } else if (key == "title") {
        if (value.get_string().get(text) == simdjson::SUCCESS) title_fallback = text;
      } else if (key == "publication_year") {
        int64_t year;
        if (value.get_int64().get(year) == simdjson::SUCCESS && year > 0) record.year = std::to_string(year);
      } else if (key == "doi") {
        if (value.get_string().get(text) == simdjson::SUCCESS) record.doi = text;
      } else if (key == "id") {
        if (value.get_string().get(text) == simdjson::SUCCESS) record.key = text;
      } else if (key == "abstract_inverted_index" && sinks.needs.abstract) {
        od::object index;
        if (value.get_object().get(index) != simdjson::SUCCESS) continue;
        words.clear();
        for (auto entry : index) {
          std::string_view word;
          od::array positions;
          if (entry.unescaped_key().get(word) || entry.value().get_array().get(positions)) return simdjson::TAPE_ERROR;
          for (auto p : positions) {
            uint64_t at;
            if (p.get_uint64().get(at) != simdjson::SUCCESS || at > 1000000) continue;
            if (at >= words.size()) words.resize(at + 1);
            words[at] = word;
          }
        }
        for (std::string_view w : words) {
          if (w.empty()) continue;
          if (!record.abstract.empty()) record.abstract.push_back(' ');
          record.abstract.append(w);
        }
      } else if (key == "keywords" && sinks.needs.keywords) {
        od::array list;
        if (value.get_array().get(list) != simdjson::SUCCESS) continue;
        for (auto item : list) {
          od::object object;
          if (item.get_string().get(text) != simdjson::SUCCESS &&
              (item.get_object().get(object) || object["display_name"].get_string().get(text)))
            continue;
          if (!record.keywords.empty()) record.keywords += "; ";
          record.keywords.append(text);
        }
      }
    }
    if (record.title.empty()) record.title = title_fallback;
    if (record.key.starts_with("https://openalex.org/")) record.key.erase(0, 21);
    return simdjson::SUCCESS;
  };
  std::string_view line;
  while (source.next_line(&line)) {
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    simdjson::error_code error = parse(line);
    if (error == simdjson::UTF8_ERROR) error = parse(source.windows1252_line());
    if (error != simdjson::SUCCESS) {
      sinks.malformed(source.line_number(), "the line is not a JSON object");
      continue;
    }
    sinks.record(record);
  }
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
  if (kind == JsonKind::kOpenAlexLines) return read_openalex_lines(source, sinks);
  simdjson::dom::parser parser;
  WorkReader reader(sinks);
  element doc;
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
