/*
 * Feeds word lists through creation, line-end normalisation, import and cleaning, then compares
 * the words table with the expected rows. build writes the text to a file and hands over to
 * build_from, which runs the steps in that order and reads the table back through read_words. The
 * recording display tells whether the limit screen came up; a run that passes the limit needs a
 * scripted key queued beforehand.
 */
#include "prep/word_list.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/scripted_keys.h"
#include "platform/testing/test_host.h"
#include "prep/line_files.h"
#include "platform/testing/test_dir.h"
#include "values/text.h"

namespace hl {
namespace {

using testing::TestDir;
using namespace std::string_literals;

/// Keeps what the screen showed whenever the console waited for a key.
class RecordingDisplay : public Display {
 public:
  std::vector<std::string> waits;
  void refresh(const Screen&) override {}
  // The text is copied at the wait because the cleaning clears the console afterwards.
  void awaiting_key(const Screen& screen) override { waits.push_back(screen.plain_text()); }
};

struct Word {
  std::string word;     // trailing spaces left out
  std::string varname;  // trailing spaces left out
  friend bool operator==(const Word&, const Word&) = default;
};

std::ostream& operator<<(std::ostream& os, const Word& w) {
  return os << "{" << w.word << ", " << w.varname << "}";
}

class WordList : public ::testing::Test {
 protected:
  WordList() : store_(dir_.path(), host_), console_(keys_, display_, errors_) {}

  /// The run's word steps: creation, the copy and import of `file`, the cleaning.
  std::vector<Word> build(const std::string& file_contents) {
    dir_.write("words.txt", file_contents);
    return build_from(dir_ / "words.txt");
  }
  std::vector<Word> build_from(const std::filesystem::path& file) {
    create_word_table(store_);
    normalise_line_ends(store_, file, "v2.txt");
    Table* words = store_.open(1, "words");
    // A fatal ASSERT cannot be used in a function that returns a value, so the null case is also
    // skipped by hand.
    EXPECT_NE(words, nullptr);
    if (words) import_lines(*words, dir_ / "v2.txt");
    store_.close_all();
    clean_word_list(store_, console_);
    return read_words();
  }
  std::vector<Word> read_words() {
    std::vector<Word> out;
    Table* t = store_.open(1, "words");
    EXPECT_NE(t, nullptr);
    if (!t) return out;
    EXPECT_EQ(t->field_count(), 2);
    for (t->go_top(); !t->eof(); t->skip()) {
      EXPECT_FALSE(t->deleted());
      out.push_back({std::string(trim(t->get(1))), std::string(trim(t->get(2)))});
    }
    store_.close(1);
    return out;
  }

  // Members are built in declaration order, so dir_ and host_ stand before store_, and the keys,
  // display and error stream before console_.
  TestDir dir_;
  TestHost host_;
  Store store_;
  ScriptedKeys keys_;
  RecordingDisplay display_;
  std::ostringstream errors_;
  Console console_;
};

TEST_F(WordList, CreationWritesTheStructureTableAndAnEmptyWordTable) {
  dir_.write("words.dbf", "not a table at all");
  create_word_table(store_);
  Table* s = store_.open(1, "wftemp1");
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->row_count(), 2);
  s->go_top();
  EXPECT_EQ(s->get("FIELD_NAME"), "WORD      ");
  EXPECT_EQ(s->get("FIELD_TYPE"), "C");
  EXPECT_EQ(s->get("FIELD_LEN"), " 40");
  EXPECT_EQ(s->get("FIELD_DEC"), "  0");
  s->skip();
  EXPECT_EQ(s->get("FIELD_NAME"), "varname   ");
  EXPECT_EQ(s->get("FIELD_TYPE"), "C");
  EXPECT_EQ(s->get("FIELD_LEN"), " 10");
  EXPECT_EQ(s->get("FIELD_DEC"), "   ");
  store_.close(1);

  Table* w = store_.open(1, "words");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->row_count(), 0);
  ASSERT_EQ(w->field_count(), 2);
  EXPECT_EQ(w->field(1).name, "WORD");
  EXPECT_EQ(w->field(1).type, FieldType::kCharacter);
  EXPECT_EQ(w->field(1).width, 40);
  EXPECT_EQ(w->field(2).name, "VARNAME");
  EXPECT_EQ(w->field(2).width, 10);
}

// The S cut comes before the EN cut: CITIZENS goes through CITIZEN to CITIZ, while ASEN ends as AS
// because the S uncovered last stays. A cut inside an entry can drop the rest of it, as NEWS
// ANALYSIS gives NEW and GARDEN CITY gives GARD. Lens, en, Is, a and --- leave fewer than two
// characters and go. With the second GARD that is 6 of 21 lines, so 15 rows remain.
TEST_F(WordList, WorkedExamplesInFileOrder) {
  const std::string file =
      "networks\nCLASS\nGlasses\nSocial networks\nnews analysis\nGarden\ngarden city\n"
      "Women\ncitizens\nlens\nen\nEN ROUTE\nASEN\nx-ray\nco-word analysis\nAT&T\ncaf\xc3\xa9\n"
      "Is\n  a\n---\n  ab\n";
  EXPECT_EQ(build(file), (std::vector<Word>{
                             {"NETWORK", "v1"},
                             {"CLA", "v2"},
                             {"GLASSE", "v3"},
                             {"SOCIAL NETWORK", "v4"},
                             {"NEW", "v5"},
                             {"GARD", "v6"},
                             // 'garden city' gives GARD again: a duplicate
                             {"WOM", "v7"},
                             {"CITIZ", "v8"},
                             {"EN ROUTE", "v9"},
                             {"AS", "v10"},
                             {"XRAY", "v11"},
                             {"COWORD ANALYSI", "v12"},
                             {"AT&T", "v13"},
                             {"CAF", "v14"},
                             {"AB", "v15"},  // '  a' is one letter once trimmed
                         }));
  EXPECT_TRUE(dir_.exists("word.ntx"));
  EXPECT_TRUE(display_.waits.empty());
}

// Of 11 lines, three clean away and five repeat an earlier word, leaving rows 3, 4 and 7. Names
// are given after the duplicates are packed away, hence v1 to v3, and the rows stand in file order
// although the index sorts ABC first.
TEST_F(WordList, DuplicatesKeepTheFirstAndNamesHaveNoGaps) {
  // ' ABC' is ABC once its ends are trimmed, and '-abc ' as well.
  const std::string file =
      "\n---\nNetworks\nABC\n ABC\n\ncitation\nnetwork\nabc\n-abc \nCitations\n";
  EXPECT_EQ(build(file), (std::vector<Word>{
                             {"NETWORK", "v1"},
                             {"ABC", "v2"},
                             {"CITATION", "v3"},
                         }));
}

// An entry of 40 characters fills the field and keeps its final S; one of 39 still loses it. The
// third line has 65 characters, of which the first 40 are stored.
TEST_F(WordList, FortyCharacterEntriesAndLongLines) {
  const std::string s40 = std::string(39, 'K') + "S";
  const std::string s39 = std::string(38, 'L') + "S";
  const std::string long_line = std::string(40, 'M') + "0123456789more than fifty";
  EXPECT_EQ(build(s40 + "\n" + s39 + "\n" + long_line + "\n"),
            (std::vector<Word>{{s40, "v1"}, {std::string(38, 'L'), "v2"},
                               {std::string(40, 'M'), "v3"}}));
}

// The closing x keeps the cuts away from the words, so they stay distinct: a count of 3 gives w1x,
// w2x and w3x.
std::string numbered_words(int count) {
  std::string file;
  for (int i = 1; i <= count; ++i) file += "w" + std::to_string(i) + "x\n";
  return file;
}

// The screen comes only when more than 1024 rows are left, so 1024 words all stay, one more than
// an overlong list keeps.
TEST_F(WordList, ExactlyTheLimitKeepsEveryWord) {
  std::vector<Word> words = build(numbered_words(1024));
  ASSERT_EQ(words.size(), 1024u);
  EXPECT_EQ(words.back(), (Word{"W1024X", "v1024"}));
  EXPECT_TRUE(display_.waits.empty());
  EXPECT_EQ(keys_.remaining(), 0u);
}

TEST_F(WordList, OverTheLimitShowsTheScreenAndKeepsTheFirst1023) {
  keys_.type("x");
  // The 30 repeats go before the count is taken: 1055 rows become 1025, which is over 1024, and
  // then the rows numbered above 1023 are deleted, two in all.
  std::vector<Word> words = build(numbered_words(1025) + numbered_words(30));
  ASSERT_EQ(words.size(), 1023u);
  EXPECT_EQ(words.front(), (Word{"W1X", "v1"}));
  EXPECT_EQ(words.back(), (Word{"W1023X", "v1023"}));
  ASSERT_EQ(display_.waits.size(), 1u);
  EXPECT_EQ(display_.waits[0],
            "\n\nOnly the first 1023 words will be included.\n"
            "If you want to escape, use Ctrl-Alt-C.\n\nPress any key to continue...\n");
  EXPECT_EQ(keys_.remaining(), 0u);
  // Row 2 held the first text; the console is cleared again after the last pack.
  EXPECT_EQ(console_.screen().row_text(2), std::string(80, ' '));
  EXPECT_EQ(console_.screen().cursor_row(), 0);
  EXPECT_EQ(console_.screen().cursor_column(), 0);
}

TEST_F(WordList, LimitScreenTextsKeepTheirTrailingSpaces) {
  // Trailing spaces look like blank cells; the cursor right after each text shows them.
  class Cursor : public Display {
   public:
    std::vector<std::pair<int, int>> positions;
    void refresh(const Screen& s) override {
      positions.emplace_back(s.cursor_row(), s.cursor_column());
    }
    void awaiting_key(const Screen&) override {}
  } cursor;
  Console console(keys_, cursor, errors_);
  keys_.type(" ");
  create_word_table(store_);
  dir_.write("words.txt", numbered_words(1025));
  normalise_line_ends(store_, "words.txt", "v2.txt");
  import_lines(*store_.open(1, "words"), dir_ / "v2.txt");
  store_.close_all();
  clean_word_list(store_, console);
  // line_output starts a new line before its text, so the 44-character first text ends at row 2,
  // column 44, and the 43-character second one at row 3, column 43.
  const std::vector<std::pair<int, int>> expected = {
      {0, 0}, {1, 0}, {2, 44}, {3, 43}, {4, 0}, {5, 28}, {5, 29}, {0, 0}};
  EXPECT_EQ(cursor.positions, expected);
}

TEST_F(WordList, InputsThatGiveNoWords) {
  EXPECT_TRUE(build("").empty());
  EXPECT_TRUE(build("\n\n   \n--\na\nIS\n\r\n").empty());
  // A word file that does not exist is no empty list: the open error, naming it.
  EXPECT_THROW(build_from(dir_ / "absent.txt"), RunQuit);
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0].kind, ErrorKind::kOpen);
  EXPECT_EQ(host_.errors[0].operation, (dir_ / "absent.txt").string());
  // The throw left build_from before its own close_all, so the store is closed here before the
  // next build.
  store_.close_all();
  EXPECT_TRUE(build(std::string(300, '\r')).empty());
}

/// Every invariant of the final word table.
void expect_valid_word_list(const std::vector<Word>& words) {
  EXPECT_LE(words.size(), 1024u);
  std::set<std::string> seen;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i].word;
    EXPECT_GE(w.size(), 2u);
    EXPECT_NE(w, "EN");
    for (unsigned char c : w) {
      bool kept = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' || c == '#' ||
                  c == '&' || c == '@';
      EXPECT_TRUE(kept) << "byte " << int(c) << " in row " << i + 1;
    }
    EXPECT_TRUE(seen.insert(w).second) << "duplicate " << w;
    EXPECT_EQ(words[i].varname, "v" + std::to_string(i + 1));
  }
}

TEST_F(WordList, BadInputGivesAValidTable) {
  keys_.type("k");  // for the limit screen, should the bytes give that many words
  std::string binary;
  // A fixed formula makes the same bytes on every run; the i / 13 term keeps them from repeating
  // every 256 bytes, and the largest product, 199999 * 7919, still fits a 32-bit int.
  for (int i = 0; i < 200000; ++i) binary += static_cast<char>((i * 7919 + i / 13) % 256);
  expect_valid_word_list(build(binary));

  // The s suffix keeps the full length of the literal; as a plain C string it would end at the
  // first NUL, after ab.
  const std::string with_nuls = "ab\0cd\n\0\0\0\nzz\0\n"s;
  EXPECT_EQ(build(with_nuls), (std::vector<Word>{{"ABCD", "v1"}, {"ZZ", "v2"}}));

  EXPECT_EQ(build(std::string(20 * 1024 * 1024, 'q')),
            (std::vector<Word>{{std::string(40, 'Q'), "v1"}}));
}

TEST_F(WordList, WordFileNamedWithDirectories) {
  std::filesystem::create_directories(dir_ / "lists/old");
  dir_.write("lists/old/my words.txt", "graphs\n");
  EXPECT_EQ(build_from(dir_ / "lists/old/my words.txt"), (std::vector<Word>{{"GRAPH", "v1"}}));
  EXPECT_THROW(build_from(dir_ / "lists/missing/x.txt"), RunQuit);
  ASSERT_EQ(host_.errors.size(), 1u);
  EXPECT_EQ(host_.errors[0].os_errno, ENOENT);
}

}  // namespace
}  // namespace hl
