// The catalogue's texts are whole sentences with named gaps, "Задача {n}
// решена. Ответ в файле {file}", so that a sentence reads as one and another
// language may order its words as it needs.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace template_fill {

struct Value {
  std::string_view name;  // without the braces
  std::string_view text;
};

// The pattern with every "{name}" replaced by its value's text.  A gap
// without a value, or a brace that opens none, stays as it is.
std::string fill(std::string_view pattern, std::initializer_list<Value> values);

}  // namespace template_fill
