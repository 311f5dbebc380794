/*
 * Reads three tagged formats with one loop, read_tagged(), steered by a Layout that gives the tag
 * column, the tags that open and close a record and the names of its fields. Lines gather in
 * Fields while a record is open; when it is complete, fill_record() looks its values up there and
 * the Record goes to the sink. A format with an end tag reports a record that lacks it as
 * malformed.
 */
#include "import/tagged_reader.h"

#include <utility>
#include <vector>

namespace hl::import {

namespace {

bool tag_char(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

struct Layout {
  bool (*tag_line)(std::string_view line);
  size_t tag_width;      // characters of the tag column
  size_t value_at;       // where the value starts
  std::string_view start;
  std::string_view end;  // empty: a blank line ends the record
  FieldNames names;
  std::string_view doi_marker;  // the DOI is the value of its tag that ends so
};

// One record's fields: each occurrence of a tag, continuation lines joined with a space.
class Fields {
 public:
  // The strings stay allocated and add() assigns over them, so only items below used_ are valid.
  void clear() { used_ = 0; }
  void add(std::string_view tag, std::string_view value) {
    if (used_ == items_.size()) items_.emplace_back();
    items_[used_].first.assign(tag);
    items_[used_].second.assign(value);
    ++used_;
  }
  void continue_last(std::string_view text) {
    if (used_ == 0) return;
    std::string& v = items_[used_ - 1].second;
    if (!v.empty()) v.push_back(' ');
    v.append(text);
  }
  bool empty() const { return used_ == 0; }
  // The first occurrence of the tag whose value ends in `marker`, without it ("10.1/x [doi]").
  std::string_view marked(std::string_view tag, std::string_view marker) {
    for (size_t i = 0; i < used_; ++i) {
      const std::string& v = items_[i].second;
      if (items_[i].first == tag && v.ends_with(marker)) {
        joined_.assign(v, 0, v.size() - marker.size());
        return joined_;
      }
    }
    return {};
  }
  // Every occurrence of the tag, joined with "; ".
  std::string_view value(std::string_view tag) {
    joined_.clear();
    for (size_t i = 0; i < used_; ++i) {
      if (items_[i].first != tag) continue;
      // An empty first occurrence adds no separator: "" and "a" give "a", while "a" and "b" give
      // "a; b".
      if (!joined_.empty()) joined_ += "; ";
      joined_ += items_[i].second;
    }
    return joined_;
  }

 private:
  std::vector<std::pair<std::string, std::string>> items_;
  size_t used_ = 0;
  // Backs the results of both marked() and value(), so a view lasts only until the next call of
  // either; fill_record() copies each one before it looks up another.
  std::string joined_;
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}

void read_tagged(TextSource& source, const Sinks& sinks, const Layout& layout) {
  Fields fields;
  Record record;
  bool open = false;
  int64_t start = 0;
  auto finish = [&] {
    // The sink may have swapped old contents in, and fill_record() leaves fields that are not
    // needed, or a year not found, untouched.
    record.clear();
    record.line = start;
    fill_record(layout.names,
                [&](std::string_view tag) {
                  // With " [doi]" as the marker, a LID of "S01 [pii]" yields nothing and an AID of
                  // "10.1/x [doi]" yields "10.1/x".
                  if (!layout.doi_marker.empty() && (tag == "LID" || tag == "AID"))
                    return fields.marked(tag, layout.doi_marker);
                  return fields.value(tag);
                },
                sinks.needs, &record);
    sinks.record(record);
    open = false;
    fields.clear();
  };
  const std::string what = "no " + std::string(layout.end) + " at the end of the record";
  std::string_view line;
  while (source.next_line(&line)) {
    // Where there is an end tag, blank lines are skipped and the record stays open.
    if (trim(line).empty()) {
      if (open && layout.end.empty()) finish();
      continue;
    }
    // Text without a tag continues the last field; outside a record it is dropped.
    if (!layout.tag_line(line)) {
      if (open) fields.continue_last(trim(line));
      continue;
    }
    const std::string_view tag = trim(line.substr(0, layout.tag_width));
    // The length test matters for a bare tag such as "ER": substr() past the end would throw.
    const std::string_view value = line.size() > layout.value_at ? trim(line.substr(layout.value_at)) : std::string_view();
    if (tag == layout.start) {
      // Must come before start is overwritten, as both outcomes use the line where the earlier
      // record began.
      if (open) {
        if (layout.end.empty()) finish();
        else sinks.malformed(start, what);
      }
      open = true;
      start = source.line_number();
      fields.clear();
      // The start tag is kept as a field because it can carry data: PMID is also the key in
      // MEDLINE.
      fields.add(tag, value);
    } else if (!layout.end.empty() && tag == layout.end) {
      if (open) finish();
    } else if (open) {
      fields.add(tag, value);
    }
  }
  // The end of the file completes a record only where no end tag is expected.
  if (open) {
    if (layout.end.empty()) finish();
    else sinks.malformed(start, what);
  }
}

}  // namespace

bool wos_tag_line(std::string_view line) {
  // Continuation lines start with spaces and so fail the test.
  return line.size() >= 2 && tag_char(line[0]) && tag_char(line[1]) &&
         (line.size() == 2 || line[2] == ' ');
}

bool ris_tag_line(std::string_view line) {
  // Accepts "TY  - JOUR" and a bare "ER  -"; the value starts at column 6.
  return line.size() >= 5 && line[0] >= 'A' && line[0] <= 'Z' && tag_char(line[1]) &&
         line.substr(2, 3) == "  -" && (line.size() == 5 || line[5] == ' ');
}

bool medline_tag_line(std::string_view line) {
  if (line.size() < 5 || line[4] != '-' || !tag_char(line[0])) return false;
  size_t i = 1;
  while (i < 4 && tag_char(line[i])) ++i;
  while (i < 4 && line[i] == ' ') ++i;
  return i == 4 && (line.size() == 5 || line[5] == ' ');
}

const FieldNames& wos_field_names() {
  // The lists are positional and must follow the order of the members of FieldNames.
  static const FieldNames names{{"TI"}, {"PY", "EA", "PD"}, {"AB"}, {"DE"}, {"ID"}, {"DI"}, {"UT"}};
  return names;
}

void read_wos_plain(TextSource& source, const Sinks& sinks) {
  static const Layout layout{&wos_tag_line, 2, 3, "PT", "ER", wos_field_names(), ""};
  read_tagged(source, sinks, layout);
}

void read_ris(TextSource& source, const Sinks& sinks) {
  // The empty list leaves keywords empty, as KW fills author_keywords.
  static const Layout layout{&ris_tag_line, 2, 6, "TY", "ER",
                             FieldNames{{"TI", "T1"}, {"PY", "Y1", "DA"}, {"AB", "N2"}, {"KW"}, {},
                                        {"DO"}, {"AN"}},
                             ""};
  read_tagged(source, sinks, layout);
}

void read_medline(TextSource& source, const Sinks& sinks) {
  // With no end tag, a blank line, the next PMID or the end of the file completes the record.
  static const Layout layout{&medline_tag_line, 4, 6, "PMID", "",
                             FieldNames{{"TI"}, {"DP"}, {"AB"}, {"OT"}, {"MH"}, {"LID", "AID"}, {"PMID"}},
                             " [doi]"};
  read_tagged(source, sinks, layout);
}

}  // namespace hl::import
