// The options of hl's subcommands (`hl import`, `hl terms`, ...): one parser, so that
// every command reads `--name VALUE`, `--name=VALUE`, flags, `--` and its operands alike.
#pragma once

#include <filesystem>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hl {

/// What a subcommand gets besides its arguments: the directory it works in (main passes
/// the current one) and the two output streams.
struct CommandContext {
  std::filesystem::path dir;
  std::ostream& out;
  std::ostream& err;
};

/// Exit statuses shared by the subcommands.
inline constexpr int kCommandOk = 0;
inline constexpr int kCommandFailed = 1;
inline constexpr int kCommandUsage = 2;

class OptionParser {
 public:
  /// `command` names the command in messages, e.g. "hl import".
  explicit OptionParser(std::string command) : command_(std::move(command)) {}

  /// `--name` sets *target to true.
  void flag(std::string name, bool* target);
  /// `--name VALUE` or `--name=VALUE` stores VALUE, which may not be empty; a second use
  /// replaces the first.
  void value(std::string name, std::string* target);

  /// Parses the arguments after the command's name. `--help` and `-h` set help(). Operands
  /// (and everything after `--`) go to `operands`. False on an unknown option or a missing
  /// value, with the message in error().
  bool parse(std::span<const char* const> arguments, std::vector<std::string>* operands);

  bool help() const { return help_; }
  /// "hl import: unknown option '--x'", ready to print.
  const std::string& error() const { return error_; }

 private:
  struct Option {
    std::string name;
    bool* flag = nullptr;
    std::string* value = nullptr;
  };
  const Option* find(std::string_view name) const;

  std::string command_;
  std::vector<Option> options_;
  bool help_ = false;
  std::string error_;
};

/// Parses a whole decimal number in [low, high]; false otherwise.
bool parse_count(std::string_view text, long long low, long long high, long long* out);

}  // namespace hl
