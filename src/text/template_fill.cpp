/*
 * Copies the pattern to the result piece by piece, cutting what is done off its front and putting
 * a value's text in place of a named gap; the inserted text is never itself searched for gaps.
 */
#include "template_fill.h"

#include <algorithm>

namespace template_fill {

std::string fill(std::string_view pattern, std::initializer_list<Value> values) {
  std::string out;
  out.reserve(pattern.size() + 64);
  while (!pattern.empty()) {
    const std::size_t open = pattern.find('{');
    out += pattern.substr(0, open);
    if (open == std::string_view::npos) break;
    pattern.remove_prefix(open);
    const std::size_t close = pattern.find('}');
    const std::string_view name =
        close == std::string_view::npos ? std::string_view() : pattern.substr(1, close - 1);
    const auto* const value = std::find_if(values.begin(), values.end(),
                                           [name](const Value& v) { return v.name == name; });
    if (close == std::string_view::npos || value == values.end()) {
      out += '{';
      // Only the brace is passed over, so in "{a {n}" the gap {n} is still found.
      pattern.remove_prefix(1);
      continue;
    }
    out += value->text;
    pattern.remove_prefix(close + 1);
  }
  return out;
}

}  // namespace template_fill
