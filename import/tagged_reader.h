// The tagged formats: Web of Science plain text, RIS and PubMed MEDLINE. Each line is a
// tag and its value, or a continuation of the value above; records run from a start tag
// to an end tag (WoS, RIS) or to a blank line (MEDLINE).
#pragma once

#include "import/record.h"
#include "import/source.h"

namespace hl::import {

void read_wos_plain(TextSource& source, const Sinks& sinks);
void read_ris(TextSource& source, const Sinks& sinks);
void read_medline(TextSource& source, const Sinks& sinks);

/// The fields of Web of Science by their tags, shared with the tab-delimited export.
const FieldNames& wos_field_names();

/// True when `line` starts a field in the layout: "PT J", "TY  - JOUR", "PMID- 1".
bool wos_tag_line(std::string_view line);
bool ris_tag_line(std::string_view line);
bool medline_tag_line(std::string_view line);

}  // namespace hl::import
