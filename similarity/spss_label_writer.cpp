// The SPSS label writer: a VARIABLE LABELS command naming every word variable's word.
#include <string>

#include "platform/base/trace.h"
#include "similarity/network_lines.h"
#include "similarity/output_writers.h"
#include "similarity/word_rows.h"

namespace hl {

namespace {
constexpr int kLabelsCreateSubCode = 2013;
constexpr char kEndOfFile = 26;
}  // namespace

void write_spss_labels(Store& store, std::string_view file) {
  HL_ROUTINE("SPSSLABELS");
  OutputFile out(store, std::string(file), kLabelsCreateSubCode);
  std::string text;
  add_line(text, "Variable labels ");
  for (const WordRow& w : read_word_rows(store)) {
    add_line(text, w.varname + "'" + w.word + "'/");
  }
  add_line(text, ".");
  text += kEndOfFile;
  out.write(text);
  out.commit();
}

}  // namespace hl
