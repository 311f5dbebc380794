// Shared by the similarity tests: a working directory with a store, a console on scripted
// keys, and small data tables and word tables made from lists of values.
#pragma once

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/store/field_io.h"
#include "platform/store/table.h"
#include "platform/testing/scripted_keys.h"
#include "platform/testing/test_dir.h"
#include "platform/testing/test_display.h"
#include "platform/testing/test_host.h"
#include "similarity/similarity_pass.h"
#include "similarity/similarity_stage.h"

namespace hl::testing {

using Rows = std::vector<std::vector<double>>;

struct SimilarityDir {
  TestDir dir;
  TestHost host;  ///< the store's error screen
  ScriptedKeys keys;
  TestDisplay display;
  std::ostringstream errors;
  Console console{keys, display, errors};
  std::unique_ptr<Store> store = std::make_unique<Store>(dir.path(), host);

  /// A table of fields V1 ... Vk, each N(width, decimals), holding `rows`.
  void make_table(const std::string& name, int k, int width, int decimals, const Rows& rows) {
    std::vector<FieldDef> fields;
    for (int j = 1; j <= k; ++j)
      fields.push_back({"V" + std::to_string(j), FieldType::kNumeric, width, decimals});
    TableHandle t_table = store->create(name, fields);
    Table& t = *t_table;
    for (const std::vector<double>& row : rows) {
      t.append_blank();
      for (size_t j = 0; j < row.size(); ++j) {
        if (decimals == 0) store_integer(t, static_cast<int>(j) + 1, static_cast<int64_t>(row[j]));
        else store_decimal(t, static_cast<int>(j) + 1, row[j]);
      }
    }
    t_table.close();
  }

  /// words.dbf with WORD and VARNAME v1, v2, ...
  void make_words(const std::vector<std::string>& words) {
    TableHandle t_table = store->create("words", {{"WORD", FieldType::kCharacter, 40, 0},
                                          {"VARNAME", FieldType::kCharacter, 10, 0}});
    Table& t = *t_table;
    for (size_t i = 0; i < words.size(); ++i) {
      t.append_blank();
      t.put(1, words[i]);
      t.put(2, "v" + std::to_string(i + 1));
    }
    t_table.close();
  }

  /// The similarity stage on the cosine run (or `pass`), as the driver runs it.
  StageEnd run_stage(PrintOutput& print, const catalogue::PassRun& pass = catalogue::kCosineRun) {
    StageRun run{*store, console, print};
    run.pass = &pass;
    return run_similarity(run);
  }

  /// Every row of a table as the texts of its fields.
  std::vector<std::vector<std::string>> rows(const std::string& name) {
    std::vector<std::vector<std::string>> out;
    TableHandle t = store->open(name);
    if (!t) return out;
    for (t->go_top(); !t->eof(); t->skip()) {
      std::vector<std::string> row;
      for (int n = 1; n <= t->field_count(); ++n) row.emplace_back(t->get(n));
      out.push_back(row);
    }
    t.close();
    return out;
  }
};

}  // namespace hl::testing
