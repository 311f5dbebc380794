/*
 * Checks the text functions against small sets of input and expected output, one test to a group
 * of functions. Bytes outside ASCII are written as hex escapes, so the exact UTF-8 expected can be
 * read off the literals. The tests share no state.
 */
#include "import/text.h"

#include <gtest/gtest.h>


namespace hl::import {
namespace {

// Gives clean_text an empty string to append to, so the result shows just what one call adds.
std::string cleaned(std::string_view in) {
  std::string out;
  clean_text(in, &out);
  return out;
}

TEST(CleanText, JoinsSpaceDropsControlsMarkupAndDecodesEntities) {
  const struct {
    std::string_view in, out;
  } cases[] = {
      {"  Co-word\t analysis\n of  maps ", "Co-word analysis of maps"},
      {"bell\x07 and\x1b escape\x7f", "bell and escape"},
      {"C1 \xc2\x85next and\xc2\xa0nbsp", "C1 next and nbsp"},
      {"The <i>Drosophila</i> CO<sub>2</sub> study", "The Drosophila CO2 study"},
      {"<jats:p>First.</jats:p><jats:p>Second.</jats:p>", "First. Second."},
      {"R&amp;D &lt;3 &#233;t&#xE9; &quot;q&quot; &nbsp;x", "R&D <3 \xc3\xa9t\xc3\xa9 \"q\" x"},
      {"a < b & c &unknown; <3", "a < b & c &unknown; <3"},  // not tags, not entities
      // Control characters as entities go too: no line end, tab or byte 26 in a line.
      {"line&#10;feed&#13;&#x9;tab&#26;end", "linefeedtabend"},
      // escaped twice or more (Crossref), to a bound; an escaped `&` before a non-entity stays
      {"Bits&amp;nbsp;and &amp;amp;lt;bytes &amp;#233; R&amp;amp;D &amp;x;",
       "Bits and <bytes \xc3\xa9 R&D &x;"},
      {"&amp;amp;amp;amp;amp;lt;", "&lt;"},
      {"", ""},
  };
  // The cases share one assertion, so the input is printed to tell which of them failed.
  for (const auto& c : cases) EXPECT_EQ(cleaned(c.in), c.out) << c.in;
}

TEST(FoldToAscii, FoldsLettersAndKeepsAsciiAsItIs) {
  // A hex escape takes in every hex digit that follows it. The literal is therefore ended after
  // `\x9f`, before the `e`, and the `d` of Łódź is written as `\x64`.
  const struct {
    std::string_view in, out;
  } cases[] = {
      {"caf\xc3\xa9", "cafe"},                        // é precomposed
      {"cafe\xcc\x81", "cafe"},                       // e and a combining acute
      {"Stra\xc3\x9f" "e \xc3\x98resund \xc3\xa6on", "Strasse Oresund aeon"},
      {"\xc5\x81\xc3\xb3\x64\xc5\xba", "Lodz"},       // Łódź
      {"\xe2\x80\x9cquoted\xe2\x80\x9d \xe2\x80\x93 dash", "\"quoted\" - dash"},
      {"plain ASCII, kept", "plain ASCII, kept"},
  };
  for (const auto& c : cases) EXPECT_EQ(fold_to_ascii(c.in), c.out) << c.in;
}

TEST(Fields, YearDoiAndTitleKey) {
  EXPECT_EQ(year_in("2019 Mar 15"), "2019");
  EXPECT_EQ(year_in("MAR 2021"), "2021");
  EXPECT_EQ(year_in("2014///"), "2014");
  EXPECT_EQ(year_in("vol 12"), "");
  EXPECT_EQ(normalize_doi(" https://doi.org/10.1007/S11192-X "), "10.1007/s11192-x");
  EXPECT_EQ(normalize_doi("doi:10.1000/ABC"), "10.1000/abc");
  EXPECT_EQ(normalize_doi("not a doi"), "");
  EXPECT_EQ(normalize_doi("10.1002/cpp.2398; http://dx.doi.org/10.1002/cpp.2398"), "10.1002/cpp.2398");  // Ovid
  // A DOI may itself hold `;` and angle brackets. Only a `;` with a space after it separates two
  // of them, so this one is kept whole.
  EXPECT_EQ(normalize_doi("10.1002/(SICI)1097-4571(199806)49:8<693::AID-ASI3>3.0.CO;2-O"),
            "10.1002/(sici)1097-4571(199806)49:8<693::aid-asi3>3.0.co;2-o");
  EXPECT_EQ(title_key("Caf\xc3\xa9 culture:  A Study!"), "cafecultureastudy");
  EXPECT_EQ(utf8_length("caf\xc3\xa9"), 4);
}

TEST(Encodings, WindowsCodePageAndUtf8Check) {
  EXPECT_TRUE(valid_utf8("caf\xc3\xa9"));
  // In UTF-8 a byte E9 opens a sequence of three bytes, and here the other two are absent.
  EXPECT_FALSE(valid_utf8("caf\xe9"));
  // 0x93, 0x94 and 0x80 are curly quotes and the euro sign in Windows-1252 but control characters
  // in ISO 8859-1, so this case tells the two encodings apart.
  EXPECT_EQ(windows1252_to_utf8("caf\xe9 \x93q\x94 \x80"), "caf\xc3\xa9 \xe2\x80\x9cq\xe2\x80\x9d \xe2\x82\xac");
}

}  // namespace
}  // namespace hl::import
