/*
 * Turns the raw text of a record into forms that can be compared: cleaned of markup, folded to
 * ASCII, composed, or cut down to a year, a DOI or a title key. clean_text appends to the caller's
 * string in one pass and relies on decode_entity and block_tag for the two kinds of markup.
 * fold_to_ascii decomposes first and then consults a table, and title_key builds on its result.
 * The encoding conversions go through ICU's UTF-16 strings. The functions share constant tables
 * but no state that changes, so they can be called in any order.
 */
#include "import/text.h"

#include "import/byte_scan.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <vector>
#include <simdjson.h>

namespace hl::import {

namespace {

// ASCII white space alone, whatever the locale. A byte of 0x80 or above is never space here, so
// the bytes of a multi-byte character are not mistaken for one.
bool is_space(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

struct Entity {
  std::string_view name;
  std::string_view text;
};
// Names match exactly, case included. An empty text deletes the entity (`&shy;`), and `&nbsp;`
// gives a plain space so that clean_text can merge it with the white space around it.
constexpr Entity kEntities[] = {
    {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "},
    {"ndash", "\u2013"}, {"mdash", "\u2014"}, {"hellip", "\u2026"}, {"rsquo", "\u2019"},
    {"lsquo", "\u2018"}, {"rdquo", "\u201d"}, {"ldquo", "\u201c"}, {"shy", ""},
};

// Writes `cp` as one to four UTF-8 bytes, with six bits in each byte after the first: U+00E9 gives
// 0xC0 | 3 and 0x80 | 0x29, that is C3 A9. The caller has to see to it that `cp` is at most
// 0x10FFFF and no surrogate.
void append_code_point(uint32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(char(cp));
  } else if (cp < 0x800) {
    out->push_back(char(0xC0 | (cp >> 6)));
    out->push_back(char(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(char(0xE0 | (cp >> 12)));
    out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(char(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(char(0xF0 | (cp >> 18)));
    out->push_back(char(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(char(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(char(0x80 | (cp & 0x3F)));
  }
}

constexpr int kEntityDepth = 4;         // escapes of an escape decoded at most
constexpr size_t kEntityLength = 10;    // the longest entity read, `&` to `;`

// Decodes the entity at in[i] ('&'); returns its length, 0 when it is none.
size_t decode_entity(std::string_view in, size_t i, std::string* text) {
  // The search can run far ahead, so the distance is checked: a `;` more than kEntityLength bytes
  // after the `&` belongs to other text. The length returned counts both ends, so `&lt;` gives 4.
  const size_t end = in.find(';', i + 1);
  if (end == std::string_view::npos || end - i > kEntityLength) return 0;
  const std::string_view name = in.substr(i + 1, end - i - 1);
  if (name.size() >= 2 && name[0] == '#') {
    uint32_t cp = 0;
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    for (char c : digits) {
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return 0;
      cp = cp * (hex ? 16 : 10) + uint32_t(d);
      // Checked after each digit so that `cp` cannot overflow: the largest value carried on,
      // 0x10FFFF, times 16 plus 15 is 0x10FFFFF.
      if (cp > 0x10FFFF) return 0;
    }
    text->clear();
    // A control character or a surrogate gives empty text but the full length, so the caller skips
    // the entity and writes nothing: `&#10;` vanishes instead of breaking the line.
    if (cp >= 0x20 && !(cp >= 0xD800 && cp < 0xE000)) append_code_point(cp, text);
    return end - i + 1;
  }
  for (const Entity& e : kEntities) {
    if (e.name == name) {
      *text = e.text;
      return end - i + 1;
    }
  }
  return 0;
}

// Tags that end a block of text become a space; inline ones (<i>, <sub>) vanish.
bool block_tag(std::string_view tag) {
  // `tag` is what stands between the angle brackets and must not be empty, since its first byte is
  // read; clean_text passes one that begins with a letter, `/` or `!`. A closing tag counts like
  // its opening one.
  size_t start = tag[0] == '/' ? 1 : 0;
  std::string_view name = tag.substr(start);
  // A namespace prefix is cut first, then what follows the name: `jats:p` and `br/` compare as `p`
  // and `br`.
  if (const size_t colon = name.find(':'); colon != std::string_view::npos) name = name.substr(colon + 1);
  const size_t stop = name.find_first_of(" \t/>");
  name = name.substr(0, stop);
  for (std::string_view b : {"p", "br", "div", "sec", "title", "li", "list", "list-item", "abstract"})
    if (name == b) return true;
  return false;
}

}  // namespace

namespace {
// True when clean_text would give `in` back as it is: no control, tag, entity, C1 or
// non-breaking space, and single spaces only inside.
bool already_clean(std::string_view in) {
  if (in.empty()) return true;
  return in.front() != ' ' && in.back() != ' ' && !has_text_special(in);
}
}  // namespace

void clean_text(std::string_view in, std::string* out) {
  if (already_clean(in)) {
    out->append(in);
    return;
  }
  // `out` may hold earlier text. Measuring from here keeps a leading space out of the part added
  // now.
  const size_t base = out->size();
  // White space is owed, not written: `put` pays it as one space before the next text. A closing
  // and an opening paragraph tag in a row set the flag twice and still give one space, and a space
  // owed at the end is dropped.
  bool pending_space = false;
  std::string entity;
  auto put = [&](std::string_view s) {
    if (pending_space && out->size() > base) out->push_back(' ');
    pending_space = false;
    out->append(s);
  };
  for (size_t i = 0; i < in.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(in[i]);
    if (is_space(c)) {
      pending_space = true;
    } else if (c < 0x20 || c == 0x7F) {
      // control characters are dropped
    } else if (c == 0xC2 && i + 1 < in.size() &&
               (static_cast<unsigned char>(in[i + 1]) < 0xA0 || static_cast<unsigned char>(in[i + 1]) == 0xA0)) {
      // C1 controls (U+0080..U+009F) are dropped; U+00A0 is a space
      if (static_cast<unsigned char>(in[i + 1]) == 0xA0) pending_space = true;
      ++i;
    } else if (c == '<' && i + 1 < in.size() &&
               (std::isalpha(static_cast<unsigned char>(in[i + 1])) || in[i + 1] == '/' || in[i + 1] == '!')) {
      const size_t close = in.find('>', i + 1);
      // With no `>` ahead the `<` is plain text. Only that byte is written, so the rest is still
      // scanned for entities and spaces.
      if (close == std::string_view::npos) {
        put(in.substr(i, 1));
        continue;
      }
      if (block_tag(in.substr(i + 1, close - i - 1))) pending_space = true;
      i = close;
    } else if (c == '&') {
      if (size_t n = decode_entity(in, i, &entity)) {
        // Escaped more than once (Crossref's `&amp;nbsp;`): decoded again while the text
        // left is `&` and what follows makes another entity, a few times at most.
        std::string again;
        for (int depth = 0; depth < kEntityDepth && entity == "&"; ++depth) {
          again.assign("&");
          again.append(in.substr(i + n, kEntityLength));
          const size_t m = decode_entity(again, 0, &entity);
          if (m == 0) {
            entity = "&";
            break;
          }
          // The `&` in `again` came from the entity before, not from `in`, so it is not counted
          // twice: for `&amp;nbsp;` n is 5 and m is 6, and the sum is 10, the length of the whole.
          n += m - 1;
        }
        if (entity == " ") pending_space = true;
        else if (!entity.empty()) put(entity);
        i += n - 1;
      } else {
        put("&");
      }
    } else {
      // Starts at i + 1 so that the byte at i, which no branch above took (the `<` of `a < b`, a
      // 0xC2 that begins ©), is written and the scan moves on. The run then stops at bytes that
      // the branches above must look at.
      size_t j = i + 1;
      while (j < in.size()) {
        const unsigned char d = static_cast<unsigned char>(in[j]);
        if (d < 0x21 || d == '<' || d == '&' || d == 0x7F || d == 0xC2) break;
        ++j;
      }
      put(in.substr(i, j - i));
      i = j - 1;
    }
  }
}

namespace {

// The letters and signs that canonical decomposition leaves whole, as ASCII.
struct Fold {
  UChar32 code_point;
  std::string_view ascii;
};
// Searched after decomposition, so a letter such as é needs no entry. One character may become
// several: ß gives `ss`.
constexpr Fold kFolds[] = {
    {0x00C6, "AE"}, {0x00E6, "ae"}, {0x00D0, "D"},  {0x00F0, "d"},  {0x00D8, "O"},  {0x00F8, "o"},
    {0x00DE, "TH"}, {0x00FE, "th"}, {0x00DF, "ss"}, {0x0110, "D"},  {0x0111, "d"},  {0x0126, "H"},
    {0x0127, "h"},  {0x0131, "i"},  {0x0132, "IJ"}, {0x0133, "ij"}, {0x0141, "L"},  {0x0142, "l"},
    {0x0152, "OE"}, {0x0153, "oe"}, {0x0166, "T"},  {0x0167, "t"},  {0x014A, "N"},  {0x014B, "n"},
    {0x0138, "q"},  {0x017F, "s"},  {0x0180, "b"},  {0x0237, "j"},  {0x1E9E, "SS"}, {0x00A0, " "},
    {0x2010, "-"},  {0x2011, "-"},  {0x2012, "-"},  {0x2013, "-"},  {0x2014, "-"},  {0x2015, "-"},
    {0x2018, "'"},  {0x2019, "'"},  {0x201A, ","},  {0x201C, "\""}, {0x201D, "\""}, {0x201E, "\""},
    {0x2026, "..."}, {0x00AB, "<<"}, {0x00BB, ">>"}, {0x2032, "'"}, {0x2033, "\""}, {0x00D7, "x"},
    {0x2212, "-"},  {0x00B7, "."},  {0x2022, "*"},  {0x00A9, "(C)"}, {0x00AE, "(R)"}, {0x2122, "TM"},
};

}  // namespace

std::string fold_to_ascii(std::string_view in) {
  if (is_ascii(in)) return std::string(in);
  // Canonical decomposition through ICU (é → e and a combining acute), then the marks
  // are dropped and the letters that do not decompose (ß, ø, æ) spelled in ASCII.
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  // A failure in ICU hands back the input unfolded. Characters without a fold are also kept below,
  // so the result can still hold bytes outside ASCII.
  if (U_FAILURE(status)) return std::string(in);
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(in.data(), int32_t(in.size())));
  const icu::UnicodeString decomposed = nfd->normalize(text, status);
  if (U_FAILURE(status)) return std::string(in);
  std::string out;
  out.reserve(in.size());
  for (int32_t k = 0; k < decomposed.length();) {
    const UChar32 cp = decomposed.char32At(k);
    // A character above U+FFFF takes two UTF-16 units, and both must be stepped over.
    k += U16_LENGTH(cp);
    if (cp < 0x80) {
      out.push_back(char(cp));
      continue;
    }
    // Decomposition has set the accents apart: é is now `e`, written above, and U+0301, skipped
    // here.
    if (u_charType(cp) == U_NON_SPACING_MARK) continue;
    bool folded = false;
    for (const Fold& f : kFolds) {
      if (f.code_point == cp) {
        out.append(f.ascii);
        folded = true;
        break;
      }
    }
    if (!folded) append_code_point(uint32_t(cp), &out);  // not Latin: left to hl's filter
  }
  return out;
}

// `e` followed by U+0301, three bytes, becomes é in two. If ICU fails, the text comes back
// unchanged.
std::string compose(std::string_view utf8) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) return std::string(utf8);
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), int32_t(utf8.size())));
  icu::UnicodeString composed = nfc->normalize(text, status);
  if (U_FAILURE(status)) return std::string(utf8);
  std::string out;
  composed.toUTF8String(out);
  return out;
}

// The result is a view into `in` and lives no longer than its text. A longer run gives its first
// four digits (`20190315` gives `2019`), while any other character restarts the count, so `20 19`
// gives nothing.
std::string_view year_in(std::string_view in) {
  int run = 0;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] >= '0' && in[i] <= '9') {
      if (++run == 4) return in.substr(i - 3, 4);
    } else {
      run = 0;
    }
  }
  return {};
}

std::string normalize_doi(std::string_view in) {
  std::string doi;
  normalize_doi(in, &doi);
  return doi;
}

// `in` must not point into `*doi`, which is cleared before the characters of `in` are copied.
void normalize_doi(std::string_view in, std::string* doi) {
  // A tag given twice (Ovid's DO: the DOI, then its resolver link) is joined with "; ",
  // which no DOI holds: the first one counts.
  in = in.substr(0, in.find("; "));
  while (!in.empty() && is_space(static_cast<unsigned char>(in.front()))) in.remove_prefix(1);
  while (!in.empty() && is_space(static_cast<unsigned char>(in.back()))) in.remove_suffix(1);
  // No DOI holds a space or a control character: an export that wrapped one across lines
  // gives its parts, joined.
  doi->clear();
  // Spaces go and capitals are lowered before the prefixes are compared, so `DOI: 10.1000/ABC`
  // becomes `doi:10.1000/abc` and then loses its prefix.
  for (char c : in) {
    if (static_cast<unsigned char>(c) <= ' ' || c == '\x7f') continue;
    doi->push_back(c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c);
  }
  for (std::string_view prefix : {"https://doi.org/", "http://doi.org/", "https://dx.doi.org/",
                                  "http://dx.doi.org/", "doi.org/", "doi:", "doi "}) {
    if (doi->starts_with(prefix)) {
      doi->erase(0, prefix.size());
      break;
    }
  }
  // What is left must start with `10.` and hold a `/`; otherwise the result is empty, which stands
  // for no DOI.
  if (doi->find('/') == std::string::npos || !doi->starts_with("10.")) doi->clear();
}

// Folding comes first so that `Café` and `Cafe` give one key. Bytes that do not fold are dropped
// like punctuation, so a title wholly in Chinese characters gives an empty key.
std::string title_key(std::string_view title) {
  const std::string folded = fold_to_ascii(title);
  std::string key;
  key.reserve(folded.size());
  for (char c : folded) {
    if (c >= 'A' && c <= 'Z') key.push_back(char(c - 'A' + 'a'));
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) key.push_back(c);
  }
  return key;
}

int64_t utf8_length(std::string_view text) {
  return int64_t(utf8_code_points(text));
}

bool valid_utf8(std::string_view text) { return simdjson::validate_utf8(text.data(), text.size()); }

std::string windows1252_to_utf8(std::string_view bytes) {
  return convert_to_utf8("windows-1252", bytes);
}

std::string convert_to_utf8(const char* encoding, std::string_view bytes) {
  // ICU decodes into UTF-16, which is then written as UTF-8: the Windows-1252 byte 0x80 becomes
  // U+20AC and then E2 82 AC.
  icu::UnicodeString text(bytes.data(), int32_t(bytes.size()), encoding);
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace hl::import
