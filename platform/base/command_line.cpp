/*
 * Splits a command's arguments into options and operands in one pass from left to right. Options
 * must be registered with flag() or value() before parse(), which finds them by name and writes
 * straight through the caller's pointers, so the targets must still exist then. Parsing stops at
 * the first error; what was stored before it stays stored.
 */
#include "platform/base/command_line.h"

#include <charconv>

namespace hl {

void OptionParser::flag(std::string name, bool* target) {
  // Just one of the two pointers is set; parse() tells a flag from a value option by it.
  options_.push_back({std::move(name), target, nullptr});
}

void OptionParser::value(std::string name, std::string* target) {
  options_.push_back({std::move(name), nullptr, target});
}

const OptionParser::Option* OptionParser::find(std::string_view name) const {
  for (const Option& o : options_) {
    if (o.name == name) return &o;
  }
  return nullptr;
}

bool OptionParser::parse(std::span<const char* const> arguments,
                         std::vector<std::string>* operands) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string_view arg = arguments[i];
    if (arg == "--") {
      for (++i; i < arguments.size(); ++i) operands->emplace_back(arguments[i]);
      break;
    }
    if (arg == "--help" || arg == "-h") {
      help_ = true;
      continue;
    }
    if (arg.size() < 2 || arg[0] != '-') {
      operands->emplace_back(arg);
      continue;
    }
    const size_t eq = arg.find('=');
    // Without '=' eq is npos and the name is the whole argument; "--output=x=y" splits at the
    // first '=' into "--output" and "x=y".
    const std::string_view name = arg.substr(0, eq);
    const Option* option = find(name);
    if (option == nullptr) {
      error_ = command_ + ": unknown option '" + std::string(arg) + "'";
      return false;
    }
    if (option->flag != nullptr) {
      if (eq != std::string_view::npos) {
        error_ = command_ + ": option '" + std::string(name) + "' takes no value";
        return false;
      }
      *option->flag = true;
      continue;
    }
    // An empty value ("--top ''", "--top=") is refused like a missing one: taken as given
    // it would silently stand for the default.
    std::string_view given;
    if (eq != std::string_view::npos) given = arg.substr(eq + 1);
    else if (i + 1 < arguments.size()) given = arguments[++i];
    if (given.empty()) {
      error_ = command_ + ": option '" + std::string(name) + "' needs a value";
      return false;
    }
    *option->value = std::string(given);
  }
  return true;
}

bool parse_count(std::string_view text, long long low, long long high, long long* out) {
  long long v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // "3x" parses as 3 but leaves ptr short of end, so it is refused; *out is written only on
  // success.
  if (text.empty() || ec != std::errc() || ptr != end || v < low || v > high) return false;
  *out = v;
  return true;
}

}  // namespace hl
