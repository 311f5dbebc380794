/*
 * Drives a Console with scripted keys and checks the screen cells, the cursor, the returned
 * values, the keys left unread and the exact text on the error output. Fixture joins a console to
 * a display that the tests never inspect; tests of the error box use displays of their own that
 * copy the screen at each key wait or notice drawing after a message. TraceFixture adds two active
 * routines so that the cancel and Quit messages have a trace to print. A script that runs out
 * stands for the end of input.
 */
#include "platform/console/console.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/console/error_box.h"
#include "platform/testing/scripted_keys.h"
#include "platform/base/trace.h"
#include "values/text.h"

namespace hl {
namespace {

using Kind = Key::Kind;

std::string trimmed(const Screen& s, int row) { return std::string(trim(s.row_text(row))); }

// A console on scripted keys, its error output kept in a string.
struct Fixture {
  // The script is moved into the fixture, so what is left unread must be asked of f.keys and not
  // of the script a test passed in.
  explicit Fixture(ScriptedKeys k = {}, bool echo_errors = false)
      : keys(std::move(k)), console(keys, display, errors, echo_errors) {}
  // These three come before the console, which holds references to them: members are built in this
  // order and destroyed in reverse.
  ScriptedKeys keys;
  NullDisplay display;
  std::ostringstream errors;
  Console console;
};

// ----- line output and the wait prompt -----

TEST(ConsoleLineOutput, NewlineComesFirst) {
  Fixture f;
  f.console.clear();
  f.console.line_output();
  // The empty output went from row 0 to row 1, so this one lands on row 2, with the cursor one
  // past its three letters.
  f.console.line_output("abc");
  EXPECT_EQ(trimmed(f.console.screen(), 0), "");
  EXPECT_EQ(trimmed(f.console.screen(), 2), "abc");
  EXPECT_EQ(f.console.screen().cursor_row(), 2);
  EXPECT_EQ(f.console.screen().cursor_column(), 3);
}

TEST(ConsoleLineOutput, ScrollsFromLastRow) {
  Fixture f;
  for (int i = 1; i <= 26; ++i) f.console.line_output("line " + std::to_string(i));
  // Lines 1..26 went to rows 1..26: two scrolls.
  EXPECT_EQ(trimmed(f.console.screen(), 0), "line 2");
  EXPECT_EQ(trimmed(f.console.screen(), 24), "line 26");
}

TEST(ConsoleWaitPrompt, StartsOnNextRowAndEchoesPrintableKeyOnly) {
  const std::string prompt = "Press any key to continue...";
  struct Case {
    const char* name;
    ScriptedKeys keys;
    std::string row;
  } cases[] = {
      {"letter", {Key::character('x')}, prompt + "x"},
      {"byte 200", {Key::character(200)}, prompt + char(200)},
      {"enter", {Key::of(Kind::kEnter)}, prompt},
      {"esc", {Key::of(Kind::kEsc)}, prompt},
      {"arrow", {Key::of(Kind::kUp)}, prompt},
      {"end of input", {}, prompt},
  };
  for (Case& c : cases) {
    // Taken before the spare key is added. Otherwise the empty script would gain a key and no
    // longer stand for an ended input.
    const bool ended = c.keys.remaining() == 0;
    if (!ended) c.keys.type("z");  // must stay unread: the prompt takes one key
    Fixture f(c.keys);
    // Writing nothing only places the cursor. The prompt must then leave row 22 blank and start on
    // row 23.
    f.console.write_at(22, 5, "");
    f.console.wait_prompt();
    EXPECT_EQ(f.console.screen().row_text(23).substr(0, c.row.size()), c.row) << c.name;
    EXPECT_EQ(trimmed(f.console.screen(), 22), "") << c.name;
    EXPECT_EQ(f.keys.remaining(), ended ? 0u : 1u) << c.name;
  }
}

// ----- line input -----

TEST(ConsoleLineInput, EditsAsTyped) {
  const std::string prompt = "     Name of file with words (default is words.txt)  ? ";
  struct Case {
    const char* name;
    ScriptedKeys keys;
    std::string result;
  } cases[] = {
      {"enter alone", ScriptedKeys().type("\r"), ""},
      {"plain text", ScriptedKeys().type("mywords\r"), "mywords"},
      {"spaces kept", ScriptedKeys().type(" list \r"), " list "},
      {"backspace removes last",
       ScriptedKeys().type("abc").press(Kind::kBackspace).type("d\r"), "abd"},
      {"left arrow removes last", ScriptedKeys().type("abc").press(Kind::kLeft).type("\r"), "ab"},
      {"backspace on empty ignored",
       ScriptedKeys().press(Kind::kBackspace).press(Kind::kBackspace).type("a\r"), "a"},
      {"esc and other keys ignored",
       ScriptedKeys().type("a").press(Kind::kEsc).press(Kind::kUp).press(Kind::kRight)
           .press(Kind::kTab).press(Kind::kOther).type("b\r"),
       "ab"},
      {"end of input ends like enter", ScriptedKeys().type("abc"), "abc"},
      {"high bytes kept", ScriptedKeys().type("\xc3\xa9\r"), "\xc3\xa9"},
  };
  for (Case& c : cases) {
    Fixture f(c.keys);
    f.console.clear();
    // From row 0 six empty outputs lead to row 6, and the newline of the prompt itself leads to
    // row 7.
    for (int i = 0; i < 6; ++i) f.console.line_output();
    std::string got = f.console.line_input(prompt);
    EXPECT_EQ(got, c.result) << c.name;
    // The prompt at row 7, typing from column 55, erased characters blanked.
    std::string shown = prompt + c.result;
    EXPECT_EQ(f.console.screen().row_text(7), shown + std::string(80 - shown.size(), ' '))
        << c.name;
    EXPECT_EQ(f.console.screen().cursor_row(), 7) << c.name;
    // The cursor stands right after what is left of the typing: for "mywords" that is 55 + 7 = 62.
    EXPECT_EQ(f.console.screen().cursor_column(), 55 + int(c.result.size())) << c.name;
  }
}

TEST(ConsoleLineInput, KeepsAtMost255Characters) {
  ScriptedKeys keys;
  // Of the 300 characters the last 45 are read and dropped. The Enter after them must still end
  // the line.
  keys.type(std::string(300, 'a')).type("\r").type("z");
  Fixture f(keys);
  std::string got = f.console.line_input("?");
  EXPECT_EQ(got, std::string(255, 'a'));
  EXPECT_EQ(f.keys.remaining(), 1u);  // Enter ended it; "z" is for the next read
  // "?" at (1, 0), then 255 characters: to row 4, column 16.
  EXPECT_EQ(f.console.screen().cursor_row(), 4);
  // "?" and 255 characters fill 256 cells, which is three rows of 80 and 16 more: row 1 + 3 = 4,
  // column 16.
  EXPECT_EQ(f.console.screen().cursor_column(), 16);
}

TEST(ConsoleLineInput, BackspaceAcrossWrappedRow) {
  ScriptedKeys keys;
  // The 80 characters fill row 1 and move the cursor on to row 2. The first Backspace must come
  // back to row 1 and blank column 79, the second blanks column 78.
  keys.type(std::string(80, 'a')).press(Kind::kBackspace).press(Kind::kBackspace).type("\r");
  Fixture f(keys);
  std::string got = f.console.line_input("");  // typing from (1, 0): wraps once
  EXPECT_EQ(got, std::string(78, 'a'));
  EXPECT_EQ(trimmed(f.console.screen(), 1), std::string(78, 'a'));
  EXPECT_EQ(f.console.screen().cursor_column(), 78);
}

// ----- the one-character entry field -----

TEST(ConsoleEntryField, ExitsAsTableSays) {
  struct Case {
    const char* name;
    ScriptedKeys keys;
    unsigned char result;
  } cases[] = {
      {"letter replaces and ends", ScriptedKeys().type("yz"), 'y'},
      {"space replaces", ScriptedKeys().type(" z"), ' '},
      {"high byte replaces", ScriptedKeys().type("\xe9z"), 0xe9},
      {"enter keeps", ScriptedKeys().type("\rz"), 'n'},
      {"pgup keeps", ScriptedKeys().press(Kind::kPgUp).type("z"), 'n'},
      {"pgdn keeps", ScriptedKeys().press(Kind::kPgDn).type("z"), 'n'},
      {"ctrl-w keeps", ScriptedKeys().press(Kind::kCtrlW).type("z"), 'n'},
      {"esc leaves unchanged", ScriptedKeys().type("\x1bz"), 'n'},
      {"up stays open", ScriptedKeys().press(Kind::kUp).type("y"), 'y'},
      {"down stays open", ScriptedKeys().press(Kind::kDown).type("y"), 'y'},
      {"tab stays open", ScriptedKeys().press(Kind::kTab).type("y"), 'y'},
      {"shift-tab stays open", ScriptedKeys().press(Kind::kShiftTab).type("y"), 'y'},
      {"ctrl-home stays open", ScriptedKeys().press(Kind::kCtrlHome).type("y"), 'y'},
      {"other keys stay open",
       ScriptedKeys().press(Kind::kLeft).press(Kind::kRight).press(Kind::kBackspace)
           .press(Kind::kOther).type("Y"),
       'Y'},
      {"end of input keeps", ScriptedKeys(), 'n'},
  };
  for (Case& c : cases) {
    std::size_t unread = c.keys.remaining() > 0 ? 1 : 0;  // each script ends in a spare key
    // The names matter here: a case with "open" in its name ends with the key that closes the
    // field, so it has no spare key. A new case must keep to this wording.
    if (std::string(c.name).find("open") != std::string::npos) unread = 0;
    Fixture f(c.keys);
    // The dots cover columns 1 to 50 and the field opens at 52, which leaves column 51 as a gap.
    f.console.write_at(11, 1, std::string(50, '.'));
    f.console.set_cursor(11, 52);
    unsigned char got = f.console.entry_field('n');
    EXPECT_EQ(got, c.result) << c.name;
    EXPECT_EQ(f.console.screen().cell(11, 52), c.result) << c.name;
    // The gap must stay blank, which shows that the field wrote to its own cell and not to the one
    // on its left.
    EXPECT_EQ(f.console.screen().cell(11, 51), ' ') << c.name;
    EXPECT_EQ(f.keys.remaining(), unread) << c.name;
  }
}

TEST(ConsoleEntryField, ShowsValueWhileOpen) {
  // The key script ends before a key: the field has been shown with its value.
  Fixture f;
  f.console.set_cursor(3, 10);
  EXPECT_EQ(f.console.entry_field('n'), 'n');
  EXPECT_EQ(f.console.screen().cell(3, 10), 'n');
  // Closing the field writes its cell once more, and that leaves the cursor one column past it, at
  // 11 for a field at 10.
  EXPECT_EQ(f.console.screen().cursor_column(), 11);
}

// ----- the cancel key -----

struct TraceFixture : Fixture {
  using Fixture::Fixture;
  // Declaration order is push order, so COSINE is the innermost routine. The lines are fixed
  // numbers rather than __LINE__, so the expected texts do not change when this file is edited.
  TraceScope outer{"HL", 12};
  TraceScope inner{"COSINE", 40};
};

TEST(ConsoleCancel, AtKeyReadWritesTraceInnermostFirst) {
  const Kind cancel = Kind::kCancel;
  TraceFixture f(ScriptedKeys{Key::of(cancel)});
  EXPECT_THROW(f.console.wait_prompt(), RunCancelled);
  // Cancel ends each routine with a line break, while Quit puts one before each; the two formats
  // are checked separately.
  EXPECT_EQ(f.errors.str(), "\r\nCancelled at: COSINE (40)\r\nHL (12)\r\n");
}

TEST(ConsoleCancel, EveryKeyReadNoticesIt) {
  {
    // The ordinary keys ahead of the cancel show that it is noticed in the middle of an input, not
    // just at the first read. The braces end each fixture before the next one starts, so the
    // shared trace holds one pair of routines at a time.
    TraceFixture f(ScriptedKeys().type("ab").press(Kind::kCancel));
    EXPECT_THROW(f.console.line_input("?"), RunCancelled);
  }
  {
    TraceFixture f(ScriptedKeys().press(Kind::kUp).press(Kind::kCancel));
    EXPECT_THROW(f.console.entry_field('n'), RunCancelled);
  }
  {
    TraceFixture f(ScriptedKeys().press(Kind::kCancel));
    EXPECT_THROW(f.console.raise(open_error("words.dbf", 2)), RunCancelled);
  }
}

TEST(ConsoleCancel, PollNoticesCancelWhileWorking) {
  TraceFixture f;
  // With nothing pending a poll must neither throw nor write, as it is called again and again
  // during normal work.
  EXPECT_NO_THROW(f.console.poll_cancel());
  EXPECT_EQ(f.errors.str(), "");
  // A poll reads no key, so the cancel has to reach the console through cancel_pending() of the
  // key source.
  f.keys.cancel_while_working();
  EXPECT_THROW(f.console.poll_cancel(), RunCancelled);
  EXPECT_EQ(f.errors.str(), "\r\nCancelled at: COSINE (40)\r\nHL (12)\r\n");
}

// ----- the run-time error screen -----

TEST(ErrorBox, MessageTexts) {
  EXPECT_EQ(error_message(open_error("words.dbf", 2)), "Error DBF/1001  Open error: words.dbf");
  EXPECT_EQ(dos_error_text(open_error("words.dbf", 2)), "(DOS Error 2)");
  EXPECT_EQ(error_message(data_width_error("V1")), "Error DBCMD/1021  Data width error: V1");
  // This error carries no errno and is not marked as in use, so its DOS text is empty.
  EXPECT_EQ(dos_error_text(data_width_error("V1")), "");
  // With no operation set the message must end after the description, without a colon left
  // hanging.
  RunError bare;
  bare.component = "X";
  bare.sub_code = 7;
  bare.description = "Odd";
  EXPECT_EQ(error_message(bare), "Error X/7  Odd");
}

// Finds `text` anywhere on the screen.
bool on_screen(const Screen& s, const std::string& text) {
  // Looks at one row at a time, so text that the box splits over two rows is not found.
  for (int r = 0; r < Screen::kRows; ++r)
    if (s.row_text(r).find(text) != std::string::npos) return true;
  return false;
}

// A Display that keeps a copy of the screen at every key wait.
struct RecordingDisplay : Display {
  // Whole copies are kept because the console goes on changing its own Screen as soon as the key
  // is read.
  std::vector<Screen> waits;
  void refresh(const Screen&) override {}
  void awaiting_key(const Screen& s) override { waits.push_back(s); }
};

TEST(ConsoleErrorScreen, DrawsBoxAndRestoresScreenUnderneath) {
  ScriptedKeys keys{Key::character('r')};
  RecordingDisplay display;
  std::ostringstream errors;
  Console console(keys, display, errors);
  console.write_at(5, 0, "the screen underneath");
  // This text lies where the box is drawn. It must be missing from the screen recorded at the wait
  // and be back after raise() returns.
  console.write_at(12, 30, "middle");
  const Screen before = console.screen();

  EXPECT_EQ(console.raise(open_error("words.dbf", 2)), ErrorChoice::kRetry);
  // One key was enough, so the box waited exactly once. The checks below look at that moment.
  ASSERT_EQ(display.waits.size(), 1u);
  const Screen& box = display.waits[0];
  EXPECT_TRUE(on_screen(box, "Error DBF/1001  Open error: words.dbf"));
  EXPECT_TRUE(on_screen(box, "(DOS Error 2)"));
  // The brackets show the marked choice. The mark starts on Quit, so the other two labels stand
  // between blanks.
  EXPECT_TRUE(on_screen(box, "[Quit]"));
  EXPECT_TRUE(on_screen(box, " Retry "));
  EXPECT_TRUE(on_screen(box, " Default "));
  EXPECT_FALSE(on_screen(box, "middle"));

  // Text and cursor are both compared, since output after a Retry goes on from where the cursor
  // was.
  EXPECT_EQ(console.screen().plain_text(), before.plain_text());
  EXPECT_EQ(console.screen().cursor_row(), before.cursor_row());
  EXPECT_EQ(console.screen().cursor_column(), before.cursor_column());
  // The echo is off by default, so an error answered with Retry leaves nothing on the error
  // output.
  EXPECT_EQ(errors.str(), "");
}

TEST(ConsoleErrorScreen, OffersOnlyAllowedChoices) {
  ScriptedKeys keys{Key::character('q')};
  RecordingDisplay display;
  std::ostringstream errors;
  Console console(keys, display, errors);
  // A create error can be retried but not defaulted, and its errno of 0 means that the box has no
  // DOS line.
  EXPECT_THROW(console.raise(create_error("x.dbf", 0)), RunQuit);
  const Screen& box = display.waits.at(0);
  EXPECT_TRUE(on_screen(box, "Retry"));
  EXPECT_FALSE(on_screen(box, "Default"));
  EXPECT_FALSE(on_screen(box, "DOS Error"));
}

// An open error offers Quit, Retry and Default in that order, with the mark on Quit. Tab, Tab,
// Shift-Tab therefore moves it 0, 1, 2, 1 and Enter takes Retry, while Left goes from 0 round to
// 2, which is Default.
TEST(ConsoleErrorScreen, KeysChooseAsTableSays) {
  // Quit needs a value of its own here, because ErrorChoice has none: raise() reports it by
  // throwing RunQuit.
  enum Outcome { kRetry, kDefault, kQuit };
  struct Case {
    const char* name;
    RunError error;
    ScriptedKeys keys;
    Outcome outcome;
  } cases[] = {
      {"enter takes first (quit)", open_error("f", 2), ScriptedKeys().type("\r"), kQuit},
      {"space takes marked", open_error("f", 2), ScriptedKeys().type(" "), kQuit},
      {"right then enter", open_error("f", 2), ScriptedKeys().press(Kind::kRight).type("\r"), kRetry},
      {"tab tab then enter", open_error("f", 2),
       ScriptedKeys().press(Kind::kTab).press(Kind::kTab).type("\r"), kDefault},
      {"left wraps to last", open_error("f", 2), ScriptedKeys().press(Kind::kLeft).type(" "), kDefault},
      {"shift-tab moves back", open_error("f", 2),
       ScriptedKeys().press(Kind::kTab).press(Kind::kTab).press(Kind::kShiftTab).type("\r"), kRetry},
      {"r takes retry", open_error("f", 2), ScriptedKeys().type("r"), kRetry},
      {"R takes retry", open_error("f", 2), ScriptedKeys().type("R"), kRetry},
      {"d takes default", open_error("f", 2), ScriptedKeys().type("d"), kDefault},
      {"Q takes quit", open_error("f", 2), ScriptedKeys().type("Q"), kQuit},
      {"other letters ignored", open_error("f", 2), ScriptedKeys().type("xyz").type("d"), kDefault},
      {"d not offered is ignored", write_error("f", 5), ScriptedKeys().type("d").type("r"), kRetry},
      {"r not offered is ignored", data_width_error("V1"), ScriptedKeys().type("r").type("d"), kDefault},
      {"esc shows box anew, mark on first", open_error("f", 2),
       ScriptedKeys().press(Kind::kRight).press(Kind::kEsc).type("\r"), kQuit},
      {"arrows up and down ignored", open_error("f", 2),
       ScriptedKeys().press(Kind::kUp).press(Kind::kDown).press(Kind::kRight).type("\r"), kRetry},
      {"end of input quits open error", open_error("f", 2), ScriptedKeys(), kQuit},
      {"end of input defaults data width", data_width_error("V1"), ScriptedKeys(), kDefault},
      {"end of input quits write error", write_error("f", 28), ScriptedKeys(), kQuit},
  };
  for (Case& c : cases) {
    Fixture f(c.keys);
    Outcome got;
    try {
      got = f.console.raise(c.error) == ErrorChoice::kRetry ? kRetry : kDefault;
    } catch (const RunQuit&) {
      got = kQuit;
    }
    EXPECT_EQ(got, c.outcome) << c.name;
    // A key left over would mean that an earlier one took the choice, for instance the "x" in the
    // case of other letters.
    EXPECT_EQ(f.keys.remaining(), 0u) << c.name;
  }
}

TEST(ConsoleErrorScreen, QuitWritesMessageAndTraceOutward) {
  TraceFixture f(ScriptedKeys().type("q"));
  EXPECT_THROW(f.console.raise(open_error("words.dbf", 2)), RunQuit);
  // The message, the DOS code and the system's text for errno 2 stand on one line, and the
  // routines follow from the innermost outward.
  EXPECT_EQ(f.errors.str(),
            "\r\nError DBF/1001  Open error: words.dbf (DOS Error 2) No such file or directory"
            "\r\nCalled from COSINE(40)  \r\nCalled from HL(12)  ");
}

// On a terminal the messages go to the same screen: nothing may be drawn after them.
struct OrderDisplay : Display {
  explicit OrderDisplay(const std::ostringstream& e) : errors(e) {}
  const std::ostringstream& errors;
  bool drawn_after_message = false;
  // The |= keeps the flag set once a drawing has followed a message, whatever is drawn later.
  void refresh(const Screen&) override { drawn_after_message |= !errors.str().empty(); }
  // A key wait counts as drawing too, since a display may bring the terminal up to date at that
  // point.
  void awaiting_key(const Screen& s) override { refresh(s); }
};

TEST(ConsoleErrorScreen, MessagesComeAfterTheLastDrawing) {
  for (Kind key : {Kind::kCancel, Kind::kChar}) {
    ScriptedKeys keys{key == Kind::kChar ? Key::character('q') : Key::of(key)};
    // The stream comes first, as the display refers to it and the console refers to both.
    std::ostringstream errors;
    OrderDisplay display(errors);
    Console console(keys, display, errors);
    console.write_at(10, 10, "underneath");
    const std::string before = console.screen().plain_text();
    // Only the Quit path compares the screen; a cancel leaves the box standing, so there the order
    // of the output is all that is checked.
    try {
      console.raise(open_error("words.dbf", 2));
    } catch (const RunQuit&) {
      EXPECT_EQ(console.screen().plain_text(), before);  // the box is gone before Quit
    } catch (const RunCancelled&) {
    }
    // Makes sure that a message was written at all. Without it the next check would also pass for
    // a console that stayed silent.
    EXPECT_FALSE(errors.str().empty());
    EXPECT_FALSE(display.drawn_after_message) << (key == Kind::kChar ? "quit" : "cancel");
  }
}

TEST(ConsoleErrorScreen, QuitWithoutOsCodeHasNoDosText) {
  TraceFixture f(ScriptedKeys().type("q"));
  EXPECT_THROW(f.console.raise(data_width_error("V3")), RunQuit);
  EXPECT_EQ(f.errors.str(),
            "\r\nError DBCMD/1021  Data width error: V3"
            "\r\nCalled from COSINE(40)  \r\nCalled from HL(12)  ");
}

TEST(ConsoleErrorScreen, EchoErrorsCopiesEveryBoxToErrorOutput) {
  Fixture f(ScriptedKeys(), /*echo_errors=*/true);
  EXPECT_EQ(f.console.raise(data_width_error("V3")), ErrorChoice::kDefault);
  // The errno is 0, so the DOS code 32 comes from the in_use mark alone. With no key left to read,
  // this error ends in Quit.
  EXPECT_THROW(f.console.raise(in_use(open_error("hl.dbf", 0))), RunQuit);
  EXPECT_EQ(f.errors.str(),
            "Error DBCMD/1021  Data width error: V3\n"
            "Data width error taken as Default: table, field V3, record 0\n"
            "Error DBF/1001  Open error: hl.dbf\n(DOS Error 32)\n"
            "The file is in use by another run of hl or another program\n"
            "\r\nError DBF/1001  Open error: hl.dbf (DOS Error 32)"
            " The file is in use by another run of hl or another program");
}

TEST(ConsoleErrorScreen, LongOperationStaysInsideScreen) {
  ScriptedKeys keys{Key::character('d')};
  RecordingDisplay display;
  std::ostringstream errors;
  Console console(keys, display, errors);
  // A name of 150 characters cannot fit on a row of 80, so the box has to break the message.
  std::string name(150, 'n');
  EXPECT_EQ(console.raise(open_error(name, 2)), ErrorChoice::kDefault);
  // All of the message is in the box, split over rows.
  std::string all;
  // The rows are joined so that the letters can be counted wherever the breaks fall.
  for (int r = 0; r < Screen::kRows; ++r) all += display.waits.at(0).row_text(r);
  EXPECT_NE(all.find("Open error: nnn"), std::string::npos);
  std::size_t count = 0;
  for (char c : all) count += c == 'n';
  // At least 150 and not exactly, because the letter also occurs in other text on the screen, such
  // as "Open error".
  EXPECT_GE(count, 150u);
}

}  // namespace
}  // namespace hl
