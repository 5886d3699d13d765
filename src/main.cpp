// The console dialogue: six questions, the four tables, the final pause.
#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string_view>

#include "console.h"
#include "cp1251.h"
#include "number_input.h"
#include "platform.h"
#include "table_file.h"
#include "trajectory_models.h"

namespace {

constexpr double PI = 3.141592653589793;

// Exit statuses.
constexpr int kAllTablesComplete = 0;
constexpr int kInputEnded = 1;
constexpr int kTableIncomplete = 2;

enum class Refuse { kNothing, kZero };

struct Question {
  std::string_view prompt;  // CP1251
  Refuse refuse;
  std::string_view why_zero;  // CP1251: why zero is refused
};

constexpr cp1251::Text kAskMass{"Введите массу тела в кг. \n"};
constexpr cp1251::Text kAskSpeed{"Введите скорость броска в м/с.\n"};
constexpr cp1251::Text kAskAngle{"Введите угол броска в градусах.\n"};
constexpr cp1251::Text kAskLinear{
    "Введите коэффициент пропорциональности скорость ветра при линейной зависимости.\n"};
constexpr cp1251::Text kAskQuadratic{
    "Введите коэффициент пропорциональности скорость ветра при квадратичной "
    "зависимости.\n"};
constexpr cp1251::Text kAskStep{"Введите величину изменения времени (dt) в секундах.\n"};

constexpr cp1251::Text kNotANumber{
    "Ошибка: это не число. Введите число, например 12,5 или 12.5.\n"};
constexpr cp1251::Text kZeroMass{
    "Ошибка: масса тела должна быть отлична от нуля: при нулевой массе точное "
    "решение с сопротивлением воздуха не определено, и тело никогда не упадёт.\n"};
constexpr cp1251::Text kZeroStep{
    "Ошибка: шаг по времени dt должен быть отличен от нуля: при нулевом шаге время "
    "не идёт, и таблицы были бы бесконечными.\n"};
constexpr cp1251::Text kInputEndedText{
    "Ошибка: ввод закончился раньше, чем были введены все шесть чисел. Файлы с "
    "ответами не созданы.\n"};
constexpr cp1251::Text kPauseInvitation{"Для продолжения нажмите любую клавишу . . . "};

// Shows the prompt and reads one number, asking again after every token
// that is not a number or not allowed.  No value when the input ends.
std::optional<double> ask(input::TokenReader& reader, const Question& question) {
  for (;;) {
    console::write(console::Stream::kOut, question.prompt);
    const input::TokenReader::Status status = reader.next();
    if (status == input::TokenReader::Status::kEnd) return std::nullopt;
    std::optional<double> value;
    if (status == input::TokenReader::Status::kToken) {
      value = input::parse_number(reader.token());
    }
    if (!value) {
      console::write(console::Stream::kErr, kNotANumber);
    } else if (question.refuse == Refuse::kZero && *value == 0) {
      console::write(console::Stream::kErr, question.why_zero);
    } else {
      return value;
    }
  }
}

}  // namespace

int main() {
  platform::start_console();
  input::TokenReader reader(stdin);

  const Question questions[] = {
      {kAskMass, Refuse::kZero, kZeroMass},  {kAskSpeed, Refuse::kNothing, {}},
      {kAskAngle, Refuse::kNothing, {}},     {kAskLinear, Refuse::kNothing, {}},
      {kAskQuadratic, Refuse::kNothing, {}}, {kAskStep, Refuse::kZero, kZeroStep},
  };
  double values[6] = {};
  for (int i = 0; i < 6; ++i) {
    const std::optional<double> value = ask(reader, questions[i]);
    if (!value) {
      console::write(console::Stream::kErr, kInputEndedText);
      return kInputEnded;
    }
    values[i] = *value;
    if (i == 2) values[i] = values[i] / 180 * PI;  // the angle, in radians from here on
  }
  const double mass = values[0];
  const double speed = values[1];
  const double angle = values[2];
  const double kLinear = values[3];
  const double kQuadratic = values[4];
  const double dt = values[5];

  const table::Outcome outcomes[] = {
      trajectory::problem1(speed, angle, dt),
      trajectory::problem2(mass, speed, angle, kLinear, dt),
      trajectory::problem3(mass, speed, angle, kLinear, dt),
      trajectory::problem4(mass, speed, angle, kQuadratic, dt),
  };

  console::pause(kPauseInvitation);

  const bool all_complete =
      std::all_of(std::begin(outcomes), std::end(outcomes),
                  [](table::Outcome o) { return o == table::Outcome::kComplete; });
  return all_complete ? kAllTablesComplete : kTableIncomplete;
}
