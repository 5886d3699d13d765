// The reference for the table numbers: C's own printf("%.5f"), with the
// comma of the Russian convention and NaN never signed.
#pragma once

#include <cstdio>
#include <string>

inline std::string printf_reference(double v) {
  char text[400];
  (void)std::snprintf(text, sizeof text, "%.5f", v);
  std::string s = text;
  if (s == "-nan") s = "nan";
  if (const auto point = s.find('.'); point != std::string::npos) s[point] = ',';
  return s;
}
