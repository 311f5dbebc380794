// `hl terms [OPTIONS] [FILE]`: a word list made from the titles.
#pragma once

#include <span>
#include <string>

#include "platform/base/command_line.h"
#include "platform/store/store_env.h"
#include "terms/term_choice.h"

namespace hl {

struct TermsOptions {
  TermSettings settings;
  std::string input = "text.txt";  ///< the title file, in the directory unless absolute
  std::string stop_words;          ///< a file of stop words, or empty
  bool force = false;              ///< replace an existing words.txt
};

/// The command once its options are read: every file reached through `env` (tests make
/// its calls fail). 0 with the three files written, 1 with the error on `context.err`
/// and nothing replaced.
int run_terms(const TermsOptions& options, const CommandContext& context, StoreEnv& env);

int run_terms_command(std::span<const char* const> arguments, const CommandContext& context);

}  // namespace hl
