// BibTeX: entries `@type{key, name = {value}, ...}` with nested braces, quoted values,
// `#` concatenation and LaTeX accents and escapes.
#pragma once

#include <string>
#include <string_view>

#include "import/record.h"
#include "import/source.h"

namespace hl::import {

void read_bibtex(TextSource& source, const Sinks& sinks);

/// A value's LaTeX as text: `{\"u}` → ü, `\&` → &, braces dropped.
std::string latex_to_text(std::string_view latex);

/// True when `line` starts an entry (`@article{`).
bool bibtex_entry_line(std::string_view line);

}  // namespace hl::import
