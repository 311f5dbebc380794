// The JSON exports: OpenAlex works one a line (JSON lines), as a page `{"results": [...]}`
// or as a bare array `[{...}, ...]` (what `json.dump` of a list of works writes), and
// Crossref's `items` list, bare or under `message`, or an array of Crossref works.
#pragma once

#include <string_view>

#include "import/record.h"
#include "import/source.h"

namespace hl::import {

enum class JsonKind { kOpenAlexLines, kOpenAlexPage, kCrossref };

void read_json(TextSource& source, const Sinks& sinks, JsonKind kind);

/// The kind of JSON export whose start is `sample` (the first lines of the file); false
/// when it is none of them.
bool json_kind_of(std::string_view first_line, std::string_view sample, JsonKind* kind);

}  // namespace hl::import
