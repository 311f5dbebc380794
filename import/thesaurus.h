// A thesaurus in VOSviewer's layout: a header line `label<TAB>replace by`, then one pair a
// line; an empty replacement deletes the term. Labels replace whole words, case-insensitively,
// the longest first.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/store/store_env.h"

namespace hl::import {

class Thesaurus {
 public:
  /// Reads `path`; labels are folded to ASCII as the text is unless `keep_accents`. False
  /// with a message ("line 3: no tab") on a file that does not follow the layout.
  bool load(StoreEnv& env, const std::filesystem::path& path, const std::function<bool()>& stop, bool keep_accents,
            std::string* error);
  bool empty() const { return pairs_.empty(); }
  /// `text` with every label replaced.
  std::string apply(std::string_view text) const;

 private:
  struct Pair {
    std::string label;  // lower case
    std::string replacement;
  };
  std::vector<Pair> pairs_;
  // By the first word of the label, the pairs' indexes, longest label first.
  std::unordered_map<std::string, std::vector<size_t>> by_first_word_;
};

}  // namespace hl::import
