#include "import/bibtex_reader.h"

#include <cctype>
#include <utility>
#include <vector>

#include "import/text.h"

namespace hl::import {

namespace {

// A number or a macro name (`2018`, `jan`), written without braces or quotes.
bool name_char(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ':' || c == '.';
}

// A field name as BibTeX allows it: any printable character but these, so that Web of
// Science's `Usage-Count-(Last-180-days)` is one.
bool field_name_char(char c) {
  return static_cast<unsigned char>(c) > ' ' && std::string_view("=,{}\"#").find(c) == std::string_view::npos;
}

// The combining mark of an accent command, as UTF-8.
std::string_view combining_mark(char accent) {
  switch (accent) {
    case '"': return "\u0308";
    case '\'': return "\u0301";
    case '`': return "\u0300";
    case '^': return "\u0302";
    case '~': return "\u0303";
    case '=': return "\u0304";
    case '.': return "\u0307";
    case 'u': return "\u0306";
    case 'v': return "\u030C";
    case 'H': return "\u030B";
    case 'c': return "\u0327";
    case 'k': return "\u0328";
    case 'r': return "\u030A";
    default: return {};
  }
}

std::string_view letter_command(std::string_view name) {
  // Whole names are compared, so `o` does not match `oe`; an unknown name gives an empty view.
  static constexpr std::pair<std::string_view, std::string_view> kLetters[] = {
      {"ss", "ß"}, {"o", "ø"}, {"O", "Ø"}, {"ae", "æ"}, {"AE", "Æ"}, {"oe", "œ"}, {"OE", "Œ"},
      {"aa", "å"}, {"AA", "Å"}, {"l", "ł"}, {"L", "Ł"}, {"i", "ı"}, {"j", "ȷ"}, {"textendash", "–"},
      {"textemdash", "—"}, {"textquoteright", "’"}};
  for (const auto& [n, text] : kLetters)
    if (n == name) return text;
  return {};
}

class Parser {
 public:
  explicit Parser(std::string_view text) : s_(text) {}
  size_t pos() const { return i_; }
  void skip_space() {
    while (i_ < s_.size() && (std::isspace(static_cast<unsigned char>(s_[i_])) != 0)) ++i_;
  }
  bool eat(char c) {
    skip_space();
    if (i_ < s_.size() && s_[i_] == c) {
      ++i_;
      return true;
    }
    return false;
  }
  std::string_view name() {
    skip_space();
    const size_t start = i_;
    while (i_ < s_.size() && name_char(s_[i_])) ++i_;
    return s_.substr(start, i_ - start);
  }
  // A field name; inner spaces stay (`key words`), the ones around it do not.
  std::string_view field_name() {
    skip_space();
    const size_t start = i_;
    size_t end = i_;
    while (i_ < s_.size() && (field_name_char(s_[i_]) || s_[i_] == ' ' || s_[i_] == '\t')) {
      if (field_name_char(s_[i_])) end = i_ + 1;
      ++i_;
    }
    i_ = end;
    return s_.substr(start, end - start);
  }
  // The key: everything up to the first comma (letters beyond ASCII, spaces, dots), or
  // up to the entry's end when it has no fields; false when a line ends first.
  bool key(char close) {
    skip_space();
    while (i_ < s_.size() && s_[i_] != ',' && s_[i_] != close) {
      if (s_[i_] == '\n') return false;
      ++i_;
    }
    return i_ < s_.size();
  }
  // The line of the entry (from 1) at which the text before `at` ends.
  int64_t line_at(size_t at) const {
    int64_t line = 1;
    for (size_t k = 0; k < at && k < s_.size(); ++k) line += s_[k] == '\n';
    return line;
  }
  bool at_end() {
    skip_space();
    return i_ >= s_.size();
  }
  char peek() const { return i_ < s_.size() ? s_[i_] : '\0'; }
  // {...} with nested braces, kept as it is without the outer pair.
  bool braced(std::string* out) {
    int depth = 1;
    const size_t start = ++i_;
    for (; i_ < s_.size(); ++i_) {
      if (s_[i_] == '\\' && i_ + 1 < s_.size()) {
        ++i_;
      } else if (s_[i_] == '{') {
        ++depth;
      } else if (s_[i_] == '}' && --depth == 0) {
        out->append(s_.substr(start, i_ - start));
        ++i_;
        return true;
      }
    }
    return false;
  }
  // "..." in which braces may hold quotes.
  bool quoted(std::string* out) {
    int depth = 0;
    const size_t start = ++i_;
    for (; i_ < s_.size(); ++i_) {
      if (s_[i_] == '\\' && i_ + 1 < s_.size()) ++i_;
      else if (s_[i_] == '{') ++depth;
      else if (s_[i_] == '}' && --depth < 0) return false;
      else if (s_[i_] == '"' && depth == 0) {
        out->append(s_.substr(start, i_ - start));
        ++i_;
        return true;
      }
    }
    return false;
  }

 private:
  std::string_view s_;
  size_t i_ = 0;
};

// What is wrong with an entry: the line of the entry where it is found (from 1) and what.
struct EntryError {
  int64_t line = 0;
  std::string what;
};

// Parses one entry (from its '@'); false, with the fault, when it is malformed.
bool parse_entry(std::string_view text, std::string* type,
                 std::vector<std::pair<std::string, std::string>>* fields, EntryError* error) {
  Parser p(text);
  auto fail = [&](size_t at, std::string what) {
    error->line = p.line_at(at);
    error->what = std::move(what);
    return false;
  };
  if (!p.eat('@')) return fail(p.pos(), "no @ at its start");
  *type = p.name();
  for (char& c : *type) c = char(std::tolower(static_cast<unsigned char>(c)));
  const char close = p.eat('{') ? '}' : (p.eat('(') ? ')' : '\0');
  if (close == '\0') return fail(p.pos(), "no { after @" + *type);
  if (*type == "comment" || *type == "preamble" || *type == "string") return true;
  if (!p.key(close)) return fail(p.pos(), "the key ends before its comma");
  if (!p.eat(',')) return p.eat(close) || fail(p.pos(), "the entry does not end after its key");
  for (;;) {
    if (p.eat(close)) return true;
    if (p.at_end()) return fail(p.pos(), "the entry does not end");
    const size_t name_at = p.pos();
    std::string field(p.field_name());
    if (field.empty()) return fail(name_at, "a field without a name");
    if (!p.eat('=')) return fail(p.pos(), "no = after the field name " + field);
    for (char& c : field) c = char(std::tolower(static_cast<unsigned char>(c)));
    std::string value;
    p.skip_space();
    const size_t first_value_at = p.pos();
    for (;;) {
      p.skip_space();
      const size_t value_at = p.pos();
      const char c = p.peek();
      if (c == '{') {
        if (!p.braced(&value)) return fail(value_at, "the braces of field " + field + " do not close");
      } else if (c == '"') {
        if (!p.quoted(&value)) return fail(value_at, "the quotes of field " + field + " do not close");
      } else {
        const std::string_view word = p.name();  // a number or a macro such as jan
        if (word.empty()) return fail(value_at, "field " + field + " has no value");
        value.append(word);
      }
      if (!p.eat('#')) break;
    }
    fields->emplace_back(std::move(field), std::move(value));
    if (p.eat(',')) continue;
    if (p.eat(close)) return true;
    // A value that took in the entry's own end brace opened one brace too many.
    if (p.at_end()) return fail(first_value_at, "the braces of field " + fields->back().first + " do not balance");
    return fail(p.pos(), "no comma or end after field " + fields->back().first);
  }
}

}  // namespace

std::string latex_to_text(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  bool composed = false;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '{' || c == '}') continue;
    if (c == '~') {
      out.push_back(' ');
      continue;
    }
    // A backslash that ends the text has nothing to escape and is kept.
    if (c != '\\' || i + 1 == s.size()) {
      out.push_back(c);
      continue;
    }
    const char n = s[i + 1];
    // `~` and `^` are not in this list because `\~` and `\^` are accents, handled below.
    if (std::string_view("&%$#_{}").find(n) != std::string_view::npos) {
      out.push_back(n);
      ++i;
      continue;
    }
    size_t j = i + 1;
    std::string_view command;
    // A command name is a run of letters or exactly one other character, so `\"u` splits into the
    // command `"` and the letter u.
    if (std::isalpha(static_cast<unsigned char>(n))) {
      while (j < s.size() && std::isalpha(static_cast<unsigned char>(s[j]))) ++j;
      command = s.substr(i + 1, j - i - 1);
    } else {
      command = s.substr(i + 1, 1);
      j = i + 2;
    }
    // Only a name of one character can be an accent; otherwise `\cite` would be read as `\c`.
    const std::string_view mark = command.size() == 1 ? combining_mark(command[0]) : std::string_view();
    if (!mark.empty()) {
      // The accented letter: `\"u`, `\"{u}`, `\c c`.
      size_t k = j;
      while (k < s.size() && (s[k] == '{' || (s[k] == ' ' && std::isalpha(static_cast<unsigned char>(command[0]))))) ++k;
      // `\'{\i}` takes the plain i as its base rather than the dotless letter, so that i and the
      // mark can compose to í.
      if (k < s.size() && s[k] == '\\' && k + 1 < s.size() && (s[k + 1] == 'i' || s[k + 1] == 'j')) {
        out.push_back(s[k + 1]);
        k += 2;
      } else if (k < s.size() && std::isalpha(static_cast<unsigned char>(s[k]))) {
        out.push_back(s[k]);
        ++k;
      } else {
        // With no letter to carry it, the mark is put on a space.
        out.push_back(' ');
      }
      // A combining mark follows its base letter in Unicode.
      out.append(mark);
      composed = true;
      while (k < s.size() && s[k] == '}') ++k;
      // The loop's ++i then lands on k, the first character not yet used.
      i = k - 1;
      continue;
    }
    if (const std::string_view letter = letter_command(command); !letter.empty()) {
      out.append(letter);
    }
    // Any other command is dropped; its arguments stay as text.
    while (j < s.size() && s[j] == ' ' && std::isalpha(static_cast<unsigned char>(n))) ++j;
    // Spaces that end a command of letters are used up with it, so `\o re` becomes `øre`.
    i = j - 1;
  }
  return composed ? compose(out) : out;
}

bool bibtex_entry_line(std::string_view line) {
  size_t i = line.find_first_not_of(" \t");
  if (i == std::string_view::npos || line[i] != '@') return false;
  ++i;
  const size_t start = i;
  while (i < line.size() && std::isalpha(static_cast<unsigned char>(line[i]))) ++i;
  while (i < line.size() && line[i] == ' ') ++i;
  return i > start && i < line.size() && (line[i] == '{' || line[i] == '(');
}

void read_bibtex(TextSource& source, const Sinks& sinks) {
  static const FieldNames names{{"title"}, {"year", "date"}, {"abstract"},
                                {"author_keywords", "keywords"}, {"keywords"}, {"doi"}, {}};
  std::string entry;
  int64_t start = 0;
  std::string type;
  std::vector<std::pair<std::string, std::string>> fields;
  std::vector<std::pair<std::string, std::string>> values;
  Record record;
  // Entries are cut at the lines that start one, so that a broken entry costs only itself.
  auto finish = [&] {
    if (entry.empty()) return;
    fields.clear();
    type.clear();
    if (EntryError error; !parse_entry(entry, &type, &fields, &error)) {
      sinks.malformed(start, error.what + " (line " + std::to_string(start + error.line - 1) + ")");
    } else if (type != "comment" && type != "preamble" && type != "string") {
      values.clear();
      for (auto& [name, value] : fields) values.emplace_back(name, latex_to_text(value));
      record.clear();
      record.line = start;
      fill_record(names,
                  [&](std::string_view name) -> std::string_view {
                    for (const auto& [n, v] : values)
                      if (n == name) return v;
                    return {};
                  },
                  sinks.needs, &record);
      if (record.author_keywords == record.keywords) record.keywords.clear();
      sinks.record(record);
    }
    entry.clear();
  };
  std::string_view line;
  while (source.next_line(&line)) {
    if (bibtex_entry_line(line)) {
      finish();
      start = source.line_number();
    }
    if (start == 0) continue;  // text before the first entry is a comment
    entry.append(line);
    entry.push_back('\n');
  }
  finish();
}

}  // namespace hl::import
