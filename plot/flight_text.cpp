#include "flight_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "russian_plural.h"

namespace plot {
namespace {

std::string rows_text(std::uint64_t n) {
  const russian::Plural form = russian::plural(n);
  const std::string_view word = form == russian::Plural::kOne   ? " строка"
                                : form == russian::Plural::kFew ? " строки"
                                                                : " строк";
  return std::to_string(n) + std::string(word);
}

std::string apex_text(const FlightSummary& s, bool brief) {
  return std::string(brief ? "высота " : "наибольшая высота ") + decimal(s.apex_y, 3) +
         " м при t = " + decimal(s.apex_t, 3) + " с";
}

}  // namespace

std::string decimal(double v, int decimals) {
  if (std::isnan(v)) return "nan";
  char text[400];
  const bool compact = std::fabs(v) >= 1e6 && std::isfinite(v);
  const auto result =
      compact ? std::to_chars(text, text + sizeof text, v, std::chars_format::general, 3)
              : std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, decimals);
  std::string s(text, result.ptr);
  std::replace(s.begin(), s.end(), '.', ',');
  if (s.find_first_not_of("-0,") == std::string::npos && s[0] == '-') s.erase(0, 1);
  return s;
}

std::string_view model_name(int problem) {
  switch (problem) {
    case 1:
      return "Без сопротивления воздуха";
    case 2:
      return "Линейное сопротивление, метод Верле";
    case 3:
      return "Линейное сопротивление, точное решение";
    default:
      return "Квадратичное сопротивление, метод Верле";
  }
}

std::string summary_text(const FlightSummary& s, bool brief) {
  const std::string apex = apex_text(s, brief);
  const std::string rows = rows_text(s.rows);
  const std::string last = decimal(s.last_t, 3);
  switch (s.end) {
    case TableEnd::kLanded:
      return "полёт " + decimal(s.flight_time, 3) + " с, дальность " + decimal(s.range, 3) +
             " м, " + apex + (brief ? ", " + rows : "; " + rows + ", до приземления");
    case TableEnd::kLaunchOnly:
      return brief ? "только строка старта" : "только строка старта: тело не поднялось над землёй";
    case TableEnd::kNonFinite:
      return (brief ? "не числа после t = " + last + " с, дальности нет; "
                    : "строки после t = " + last + " с не числа, дальности нет; до того ") +
             apex + ", " + rows;
    case TableEnd::kCut:
      return (brief ? "обрезана при t = " + last + " с, дальности нет; "
                    : "таблица обрезана на пределе размера файла при t = " + last +
                          " с, дальности нет; ") +
             apex + ", " + rows;
    case TableEnd::kTwoRows:
      return (brief ? "всего 2 строки, точку падения не найти; "
                    : "всего 2 строки: по ним точку падения не найти; ") +
             apex;
    case TableEnd::kInFlight:
      return (brief ? "кончается в воздухе при t = " + last + " с; "
                    : "таблица кончается в воздухе при t = " + last + " с, дальности нет; ") +
             apex + ", " + rows;
  }
  return {};
}

std::string deviation_text(const Deviation& d) {
  return "Метод Верле против точного решения (задача 2 против задачи 3): наибольшее расстояние " +
         decimal(d.largest, 4) + " м при t = " + decimal(d.largest_t, 3) + " с";
}

double run_step(const Run& run) {
  const auto* const stepped = std::find_if(run.curves.begin(), run.curves.end(),
                                           [](const auto& c) { return c && c->summary.rows > 1; });
  return stepped != run.curves.end() ? (*stepped)->summary.dt : 0;
}

std::string step_text(double dt) {
  char text[64];
  char* const end = std::to_chars(text, text + sizeof text, dt, std::chars_format::general, 6).ptr;
  std::string step(text, end);
  std::replace(step.begin(), step.end(), '.', ',');
  return step;
}

std::string run_heading(const Run& run) {
  std::string heading = "Папка " + run.label;
  const double dt = run_step(run);
  if (dt > 0) heading += ", dt = " + step_text(dt) + " с";
  return heading;
}

std::string order_text(double dt1, double e1, double dt2, double e2) {
  std::string text = "Наблюдаемый порядок метода Верле между dt = " + step_text(dt1) + " и " +
                     step_text(dt2) + " с: ";
  const double order = std::log(e1 / e2) / std::log(dt1 / dt2);
  text += std::isfinite(order) ? decimal(order, 2) : std::string("не определён");
  return text;
}

}  // namespace plot
