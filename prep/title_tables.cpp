#include "prep/title_tables.h"

#include <string>

#include "platform/store/catalogue.h"
#include "prep/cleaning.h"
#include "prep/line_rules.h"
#include "platform/store/field_io.h"
#include "platform/store/structure_rows.h"

namespace hl {

namespace {

constexpr int kHlField = 1;
constexpr std::string_view kStructure = catalogue::kInputStructure;
constexpr std::string_view kHl = catalogue::kTitles;
constexpr std::string_view kTitle = catalogue::kSearchTitles;

/// hl.dbf's own cleaning of one title (line_rules.h). True when the title is kept.
bool tidy_title(Table& hl) {
  std::string_view text = hl.get(kHlField);
  if (text.find('\t') != std::string_view::npos) {
    std::string replaced(text);
    tabs_to_spaces(replaced);
    hl.put(kHlField, replaced);
    text = hl.get(kHlField);
  }
  return is_kept_title(text);
}

}  // namespace

void create_title_tables(Store& store) {
  if (TableHandle structure = store.open(kStructure)) {
    put_structure_row(*structure, "hl", "c", catalogue::kTitleWidth);  // FIELD_DEC keeps its 0
    structure->append_blank();
    put_structure_row(*structure, "nd", "n", catalogue::kTitleNumberWidth, 0);
  }
  store.create_from(kTitle, kStructure).close();

  if (TableHandle structure = store.open(kStructure)) {
    structure->evaluate([&] { structure->mark_deleted(); });
    structure->pack();
    structure->append_blank();
    put_structure_row(*structure, "hl", "c", catalogue::kTitleWidth);  // FIELD_DEC blank
  }
  store.create_from(kHl, kStructure).close();
}

int64_t prepare_titles(Store& store) {
  TableHandle hl = store.open(kHl);
  if (!hl) return 0;
  TableHandle title = store.open(kTitle);
  Host& host = hl->host();
  const int64_t rows = hl->row_count();

  // One pass does the tabs, the removal marks and the copy: a kept title is copied as it
  // will stand after the pack, and the normalised text is what title.dbf receives.
  for (hl->go_top(); !hl->eof(); hl->skip()) {
    host.poll_cancel();
    host.progress("Preparing titles", hl->recno() - 1, rows);
    if (!tidy_title(*hl)) {
      hl->mark_deleted();
      continue;
    }
    if (title) {
      title->append_blank();
      title->put(kHlField, normalise_title(hl->get(kHlField)));
    }
  }
  hl->pack();
  int64_t titles = hl->row_count();
  title.close();
  hl.close();
  return titles;
}

}  // namespace hl
