// The DL writer: the co-occurrence table as a full matrix with the words as labels.
#include <string>

#include "platform/base/trace.h"
#include "similarity/network_lines.h"
#include "similarity/output_writers.h"
#include "similarity/word_rows.h"

namespace hl {

void write_dl(Store& store, PrintOutput& print, std::string_view coocc_table,
              std::string_view file) {
  HL_ROUTINE("DLWRITE");
  OutputFile& out = print.name_file(store, std::string(file), kNetworkCreateSubCode);
  const std::vector<WordRow> words = read_word_rows(store);
  TableHandle coocc = store.open(coocc_table);

  std::string head;
  add_line(head, "DL");
  add_line(head, "N=" + std::to_string(coocc ? coocc->row_count() : 0));
  add_line(head, "FORMAT = FULLMATRIX DIAGONAL PRESENT");
  add_line(head, "LABELS:");
  for (const WordRow& w : words) add_line(head, display_label(w.word));
  add_line(head, "DATA:");
  out.write(head);
  if (coocc) write_matrix_lines(out, *coocc);
  out.write("\r\n");  // the empty last line
  out.commit();
  coocc.close();
}

}  // namespace hl
