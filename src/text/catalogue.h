// Every text that the two programs show, in one place and in UTF-8: the
// dialogue, the warnings, the reports, the reasons, both helps, the plot's
// summary, its picture and its spreadsheet header.  Gaps in braces are
// filled by template_fill ("Задача {n} решена"); the console and the files
// turn the texts into their encoding where they leave the program.
//
// The texts users know by heart stay exactly as they have always been, to
// the byte: the prompts (the space before the first line break, the wording
// "скорость ветра"), the completion messages, the pause.  A translation
// replaces this file; the tables' titles in trajectory_problems.h stay,
// since trajectory-plot knows a table by its title.
#pragma once

#include <algorithm>
#include <iterator>
#include <string_view>

#include "plural.h"

namespace texts {

using Text = std::string_view;

// ---- Shared by both programs ----------------------------------------------

inline constexpr Text kOpenQuote = "«";
inline constexpr Text kCloseQuote = "»";
inline constexpr Text kEllipsis = "…";

inline constexpr Text kVersion = "{program} {version}\n";
inline constexpr Text kRefusedArgument =
    "Ошибка: непонятный аргумент {argument}. Справка: {program} --help\n";

// A file the system refused; {reason} is kReason or nothing.
inline constexpr Text kCannotCreate = "Ошибка: не удалось создать файл {file}{reason}.\n";
inline constexpr Text kCannotWrite = "Ошибка: не удалось записать файл {file}{reason}.\n";
inline constexpr Text kCannotOpen = "Ошибка: не удалось открыть файл {file}{reason}.\n";
inline constexpr Text kCannotRead = "Ошибка: не удалось прочитать файл {file}{reason}.\n";
inline constexpr Text kReason = ": {reason}";

// The system's reasons that users meet with files.
inline constexpr Text kNoEntry = "нет такого файла или папки";
inline constexpr Text kAccess = "нет прав доступа";
inline constexpr Text kNotPermitted = "операция не разрешена";
inline constexpr Text kIsDirectory = "это папка";
inline constexpr Text kNotDirectory = "часть пути не является папкой";
inline constexpr Text kNoSpace = "на диске не осталось места";
inline constexpr Text kReadOnly = "файловая система доступна только для чтения";
inline constexpr Text kTooBig = "файл слишком велик";
inline constexpr Text kQuota = "превышена дисковая квота";
inline constexpr Text kTooManyOpen = "открыто слишком много файлов";
inline constexpr Text kNameTooLong = "слишком длинное имя файла";
inline constexpr Text kInputOutput = "ошибка ввода-вывода";
inline constexpr Text kLoop = "слишком много символических ссылок";
// Access refused, with the folder of the file and what to do.
inline constexpr Text kNoWriteAccess =
    "нет прав на запись: файл или папка {folder} защищены от записи. Запустите программу в "
    "папке, куда можно писать, например в своей папке «Документы»";
inline constexpr Text kNoReadAccess =
    "нет прав на чтение: файл или папка {folder} закрыты для чтения. Скопируйте таблицы в свою "
    "папку и запустите программу там";
inline constexpr Text kInUse = "файл открыт в другой программе; закройте её и запустите снова";
// Where the name is no regular file: a pipe, a socket or a device.
inline constexpr Text kIsPipe = "это канал (FIFO), а не обычный файл";
inline constexpr Text kNoDeviceOrAddress =
    "нет такого устройства или адреса: это сокет или канал, который никто не читает, а не "
    "обычный файл";
inline constexpr Text kIsDevice = "это устройство, а не обычный файл";
// The rest of the system's reasons, in Russian too; a code with no words of
// its own is given by its number.
inline constexpr Text kBadDescriptor = "неверный дескриптор файла";
inline constexpr Text kTryAgain = "ресурс временно недоступен";
inline constexpr Text kInterrupted = "операция прервана сигналом";
inline constexpr Text kInvalidArgument = "недопустимый аргумент";
inline constexpr Text kNoMemory = "не хватило памяти";
inline constexpr Text kExists = "файл уже существует";
inline constexpr Text kTextBusy = "файл занят: это запущенная программа";
inline constexpr Text kCrossDevice = "файлы на разных дисках";
inline constexpr Text kOverflow = "значение слишком велико для этой операции";
inline constexpr Text kNotEmpty = "папка не пуста";
inline constexpr Text kTooManyLinks = "слишком много ссылок на файл";
inline constexpr Text kNoLocks = "не осталось свободных блокировок";
inline constexpr Text kDeadlock = "блокировка привела бы к взаимной блокировке";
inline constexpr Text kNotImplemented = "функция не поддерживается системой";
inline constexpr Text kNotSupported = "операция не поддерживается";
inline constexpr Text kStale = "файл на сетевом диске больше не доступен";
inline constexpr Text kTimedOut = "истекло время ожидания";
inline constexpr Text kPipeClosed = "канал закрыт с читающей стороны";
inline constexpr Text kTooManyArguments = "слишком длинный список аргументов";
inline constexpr Text kOtherSystemError = "ошибка системы с кодом {code}";

inline constexpr Text kGibibytes = "{n} ГиБ";
inline constexpr Text kBytes = "{n} байт";

// A list of problems: "2", "2 и 3", "2, 3 и 4".
inline constexpr Text kListSeparator = ", ";
inline constexpr Text kListLast = " и ";

// Each problem's model in words, by the problem's number
// (trajectory_problems.h): its name in trajectory-plot's summary and
// legend, and what trajectory's --help says of it after its table's file.
struct ModelWords {
  int problem;
  Text name;
  Text help;
};

inline constexpr ModelWords kModelWords[] = {
    {.problem = 1,
     .name = "Без сопротивления воздуха",
     .help = "без сопротивления воздуха, точное решение"},
    {.problem = 2,
     .name = "Линейное сопротивление, метод Верле",
     .help = "линейное сопротивление, метод Верле"},
    {.problem = 3,
     .name = "Линейное сопротивление, точное решение",
     .help = "линейное сопротивление, точное решение"},
    {.problem = 4,
     .name = "Квадратичное сопротивление, метод Верле",
     .help = "квадратичное сопротивление, метод Верле"},
};

// The words of problem `number`; empty ones for a number not listed.
constexpr ModelWords model_words(int number) {
  const auto* const words =
      std::find_if(std::begin(kModelWords), std::end(kModelWords),
                   [number](const ModelWords& w) { return w.problem == number; });
  return words != std::end(kModelWords) ? *words
                                        : ModelWords{.problem = number, .name = {}, .help = {}};
}

// The drag laws in the warnings: "коэффициент линейного сопротивления".
inline constexpr Text kLinearLaw = "линейного";
inline constexpr Text kQuadraticLaw = "квадратичного";

// ---- trajectory -------------------------------------------------------------

inline constexpr Text kAskMass = "Введите массу тела в кг. \n";
inline constexpr Text kAskSpeed = "Введите скорость броска в м/с.\n";
inline constexpr Text kAskAngle = "Введите угол броска в градусах.\n";
inline constexpr Text kAskLinear =
    "Введите коэффициент пропорциональности скорость ветра при линейной зависимости.\n";
inline constexpr Text kAskQuadratic =
    "Введите коэффициент пропорциональности скорость ветра при квадратичной зависимости.\n";
inline constexpr Text kAskStep = "Введите величину изменения времени (dt) в секундах.\n";
inline constexpr Text kPauseInvitation = "Для продолжения нажмите любую клавишу . . . ";
// The current folder is a temporary one (a program run from inside a zip).
inline constexpr Text kTablesFolder =
    "Таблицы записаны во временную папку {folder}. Её удалят вместе с другими временными файлами: "
    "чтобы таблицы сохранились, распакуйте архив и запустите программу из распакованной папки.\n";

inline constexpr Text kHelp =
    "Использование: trajectory [-C ПАПКА] [МАССА СКОРОСТЬ УГОЛ K1 K2 DT]\n"
    "               trajectory --help | --version | --list\n"
    "\n"
    "Таблицы полёта тела, брошенного с земли под углом к горизонту. Программа\n"
    "спрашивает шесть чисел: массу тела (кг), скорость броска (м/с), угол броска\n"
    "(градусы), коэффициенты линейного k1 (кг/с) и квадратичного k2 (кг/м)\n"
    "сопротивления воздуха и шаг по времени dt (с), и записывает в текущую папку\n"
    "четыре таблицы (Windows-1251). Коэффициенты, о которых программа спрашивает\n"
    "как о «коэффициенте пропорциональности скорость ветра», — это k в силе\n"
    "сопротивления воздуха: −k·v при линейной зависимости от скорости тела и\n"
    "−k·|v|·v при квадратичной; 0 — без сопротивления. Таблицы:\n"
    "{tables}"
    "\n"
    "Числа вводятся с запятой или с точкой (12,5 или 12.5), можно с единицей\n"
    "измерения (1 кг, 20 м/с, 45°, 0,01 с); можно все шесть в одной строке, из\n"
    "файла или из канала (в PowerShell запятая разделяет числа: пишите их с\n"
    "точкой):\n"
    "  echo 1 20 45 0.1 0.01 0.01 | trajectory\n"
    "  trajectory < числа.txt\n"
    "Шесть чисел в командной строке — без вопросов и без паузы в конце:\n"
    "  trajectory 1 20 45 0.1 0.01 0.01\n"
    "  trajectory -C dt0.001 1 20 45 0.1 0.01 0.001\n"
    "\n"
    "Коды завершения:\n"
    "{statuses}"
    "\n"
    "  -C, --dir ПАПКА  таблицы в ПАПКУ (создаётся, если её нет)\n"
    "  -h, -?, --help   эта справка (в Windows также /?)\n"
    "  -V, --version    версия программы\n"
    "  --list           перечисляет файлы таблиц, которые пишет программа\n";
inline constexpr Text kHelpTable = "  {file}  {model}\n";

// The exit statuses of each program and what they mean: the one list that
// the helps are made from and that the readmes are checked against.  A
// meaning's line breaks are those of the help, each continued line
// indented under the first.
struct ExitStatus {
  int status;
  Text meaning;
};
inline constexpr ExitStatus kExitStatuses[] = {
    {0, "все четыре таблицы полные"},
    {1,
     "ввод закончился раньше шестого числа или отклонён {refusals} раз подряд;\n"
     "файлы не тронуты"},
    {2,
     "таблица обрезана на пределе 1 ГиБ или не записана, или папку -C не\n"
     "создать"},
    {3, "неверные аргументы или числа в командной строке; файлы не тронуты"},
    {4, "таблицы полные, но не всё сказанное дошло до консоли (вывод закрыт)"},
};
inline constexpr ExitStatus kPlotExitStatuses[] = {
    {0, "всё нарисовано и записано"},
    {1,
     "ни одна таблица не прочитана или рисунок не записан (прежний рисунок\n"
     "остаётся как был)"},
    {2,
     "рисунок записан, но каких-то таблиц нет, они не читаются, повреждены\n"
     "или не дописаны (кончаются в воздухе без обрезки), или не записан CSV"},
    {3,
     "неверные аргументы командной строки или рисунок на месте таблицы;\n"
     "ничего не записано"},
    {4, "всё записано, но не всё сказанное дошло до консоли (вывод закрыт)"},
};
inline constexpr ExitStatus kAnglesExitStatuses[] = {
    {0, "всё посчитано, нарисовано и записано"},
    {1, "ввод закончился раньше пятого числа или отклонён {refusals} раз подряд"},
    {2, "рисунок или файл CSV не записан"},
    {3, "неверные аргументы или числа в командной строке; ничего не записано"},
    {4, "всё записано, но не всё сказанное дошло до консоли (вывод закрыт)"},
};
// A status in the help: "  0  все четыре таблицы полные", a continued
// line indented by kStatusIndent.
inline constexpr Text kStatusLine = "  {status}  {meaning}\n";
inline constexpr Text kStatusIndent = "     ";
// --list: a table's file, on a line of its own.
inline constexpr Text kListedTable = "{file}\n";

// What each question asks, for the refusals, and the units an answer may
// carry after its number, as in "20 м/с" or "45°".
inline constexpr Text kAboutMass = "масса тела";
inline constexpr Text kAboutSpeed = "скорость броска";
inline constexpr Text kAboutAngle = "угол броска";
inline constexpr Text kAboutLinear = "коэффициент линейного сопротивления";
inline constexpr Text kAboutQuadratic = "коэффициент квадратичного сопротивления";
inline constexpr Text kAboutStep = "шаг по времени dt";
inline constexpr Text kMassUnits[] = {"кг"};
inline constexpr Text kSpeedUnits[] = {"м/с"};
inline constexpr Text kAngleUnits[] = {"°", "град"};
inline constexpr Text kLinearUnits[] = {"кг/с"};
inline constexpr Text kQuadraticUnits[] = {"кг/м"};
inline constexpr Text kStepUnits[] = {"с"};
// An answer with its unit, in the refusals.
inline constexpr Text kMassExample = "1,5 кг";
inline constexpr Text kSpeedExample = "20 м/с";
inline constexpr Text kAngleExample = "45°";
inline constexpr Text kLinearExample = "0,1 кг/с";
inline constexpr Text kQuadraticExample = "0,01 кг/м";
inline constexpr Text kStepExample = "0,01 с";

// A refused answer names the question it was refused for.
inline constexpr Text kNotANumber =
    "Ошибка ({about}): {token} — не число. Введите число, например 12,5 или 12.5, можно с "
    "единицей измерения: {example}.\n";
inline constexpr Text kTokenTooLong =
    "Ошибка ({about}): это не число: в нём больше {max} знаков. Введите число, например 12,5 или "
    "12.5, можно с единицей измерения: {example}.\n";
inline constexpr Text kZeroMass =
    "Ошибка: масса тела должна быть отлична от нуля. При нулевой массе точное решение с "
    "сопротивлением воздуха не определено, и тело никогда не упадёт. Нужна масса, например 1 "
    "или 0,5.\n";
inline constexpr Text kZeroStep =
    "Ошибка: шаг по времени dt должен быть отличен от нуля. При нулевом шаге время не идёт, и "
    "таблицы были бы бесконечными. Нужен шаг, например 0,01.\n";
inline constexpr Text kNotAValue =
    "Ошибка ({about}): {token} — «не число» (NaN), а не значение величины: таблицы с ним не "
    "имели бы смысла. Введите число, например 12,5 или 12.5, можно с единицей измерения: "
    "{example}.\n";
inline constexpr Text kInfiniteValue =
    "Ошибка ({about}): {token} — бесконечность (больше любого числа, с которым можно считать), а "
    "не значение величины: таблицы с ним не имели бы смысла. Введите число, например 12,5 или "
    "12.5, можно с единицей измерения: {example}.\n";
// A value the question wants above zero, or not below it.
inline constexpr Text kNotPositiveRefused =
    "Ошибка ({about}): {token} — нужно число больше нуля.\n";
inline constexpr Text kNegativeRefused =
    "Ошибка ({about}): {token} — нужно число не меньше нуля.\n";
// The numbers on the command line.
inline constexpr Text kTooFewNumbers =
    "Ошибка ({about}): в командной строке {given} из {needed} чисел, и этого нет. Справка: "
    "{program} --help\n";
inline constexpr Text kNeedsFolder =
    "Ошибка: после {option} нужно имя папки. Справка: {program} --help\n";
inline constexpr Text kCannotMakeFolder = "Ошибка: не удалось создать папку {dir}{reason}\n";
// Input that no one types, refused again and again: the wrong file.
inline constexpr Text kTooManyRefusals =
    "Ошибка: ввод отклонён {times} подряд, а числа идут не с клавиатуры. Похоже, на вход подан не "
    "тот файл: проверьте его. Программа остановлена, файлы с ответами не созданы.\n";
inline constexpr plural::Forms kTimes = {"раз", "раза", "раз"};
inline constexpr Text kInputEnded =
    "Ошибка: ввод закончился раньше, чем были введены все шесть чисел. Файлы с ответами не "
    "созданы; запустите программу снова и введите все шесть.\n";

// Another run in the same folder is writing its tables: this one waits.
// The folder could be locked in no way: said, and the run goes on.
inline constexpr Text kFolderNotLocked =
    "Предупреждение: папку не удалось закрыть для других запусков trajectory{reason}; если "
    "в ней одновременно пишет таблицы другой запуск, таблицы могут перемешаться.\n";
inline constexpr Text kWaitingForFolder =
    "Ожидание: в этой папке сейчас пишет таблицы другой запуск trajectory…\n";

// How a table ended.
inline constexpr Text kSolved = "Задача {n} решена. Ответ в файле {file}\n";
inline constexpr Text kCut =
    "Задача {n} не решена до конца: файл {file} достиг предельного размера {size}, и таблица в "
    "нём обрезана.\n";

// The warnings before the tables.  {problems} is kInProblem or kInProblems;
// a drag law's {law} is kLinearLaw or kQuadraticLaw.
inline constexpr Text kInProblem = "в задаче {list}";
inline constexpr Text kInProblems = "в задачах {list}";
inline constexpr Text kNoFlight =
    "Предупреждение: бросок не направлен вверх (вертикальная составляющая скорости не больше "
    "нуля): тело сразу оказывается на земле, и в каждой таблице будет только строка старта. "
    "Чтобы тело полетело, в следующий раз введите угол между 0 и 180 градусами и скорость "
    "больше нуля.\n";
inline constexpr Text kNegativeStep =
    "Предупреждение: шаг по времени dt = {dt} с отрицателен: время в таблицах идёт назад, и они "
    "не описывают полёт. В следующий раз введите dt больше нуля.\n";
inline constexpr Text kNegativeMass =
    "Предупреждение: масса тела {mass} кг отрицательна: такого тела не бывает, и {problems} "
    "сопротивление воздуха меняет знак. В следующий раз введите массу больше нуля.\n";
inline constexpr Text kNegativeDrag =
    "Предупреждение: коэффициент {law} сопротивления {k} отрицателен: {problems} воздух не "
    "тормозит тело, а разгоняет его. В следующий раз введите коэффициент не меньше нуля.\n";
inline constexpr Text kFewRows =
    "Предупреждение: шаг dt = {dt} с велик для полёта: в таблице задачи {n} будет всего {rows} "
    "(полёт без сопротивления воздуха длится {flight} с). Чтобы строк было больше {fewest}, в "
    "следующий раз возьмите dt не больше {better} с.\n";
inline constexpr Text kTooLong =
    "Предупреждение: в таблице задачи {n} было бы около {rows} строк, больше, чем помещается в "
    "файл предельного размера {size}; она будет обрезана.{advice}\n";
// After kTooLong: the step that gives a whole table, where there is one.
inline constexpr Text kWholeTableStep = " Таблица будет полной при dt не меньше {better} с.";
inline constexpr Text kFewRowsNoStep =
    "Предупреждение: шаг dt = {dt} с велик для полёта: в таблице задачи {n} будет всего {rows} "
    "(полёт без сопротивления воздуха длится {flight} с), и уменьшением шага dt этого не "
    "исправить.\n";
inline constexpr plural::Forms kRows = {"строка", "строки", "строк"};

// The accuracy of a Verlet table, after its completion message: its flight
// against the true one.  {figures} is the figures below joined by ", ",
// the range left out of a throw so steep that it has next to none.
inline constexpr Text kInaccurate =
    "Предупреждение: в задаче {n} при шаге dt = {dt} с таблица {file} отклоняется от истинного "
    "полёта более чем на {tolerance} %: {figures}. {all} будут в пределах {tolerance} % при dt не "
    "больше "
    "{better} с (этот шаг проверен расчётом).\n";
inline constexpr Text kAllThreeFigures = "Все три величины";
inline constexpr Text kBothFigures = "Обе величины";
inline constexpr Text kInaccurateNoStep =
    "Предупреждение: в задаче {n} при шаге dt = {dt} с таблица {file} отклоняется от истинного "
    "полёта более чем на {tolerance} %: {figures}. Шага, при котором таблица была бы в пределах "
    "{tolerance} % и поместилась бы в файл предельного размера {size}, нет.\n";
inline constexpr Text kFlightTimeFigure =
    "время полёта {table} с вместо {truth} с ({difference} %)";
inline constexpr Text kRangeFigure = "дальность {table} м вместо {truth} м ({difference} %)";
inline constexpr Text kApexFigure = "высота подъёма {table} м вместо {truth} м ({difference} %)";
// A Verlet table with a negative drag coefficient whose true flight never
// comes down: nothing to hold the table against.
inline constexpr Text kUnchecked =
    "Предупреждение: таблица {file} задачи {n} не сверена с истинным полётом: при таком "
    "отрицательном коэффициенте сопротивления воздух разгоняет тело так, что в истинном полёте "
    "оно не возвращается на землю.\n";
// The first point after the launch already below the ground.
inline constexpr Text kBelowAtOnce =
    "Предупреждение: в задаче {n} шаг dt = {dt} с так велик для сопротивления воздуха, что уже "
    "первая точка после старта оказывается под землёй: в таблице {file} только строка старта, а "
    "тело летит {flight} с. В следующий раз возьмите dt не больше {better} с (этот шаг проверен "
    "расчётом).\n";
inline constexpr Text kBelowAtOnceNoStep =
    "Предупреждение: в задаче {n} шаг dt = {dt} с так велик для сопротивления воздуха, что уже "
    "первая точка после старта оказывается под землёй: в таблице {file} только строка старта, а "
    "тело летит {flight} с. Шага, при котором таблица была бы в пределах {tolerance} % и "
    "поместилась бы в файл предельного размера {size}, нет.\n";

// A job that could not go on: a table, or the whole run.
inline constexpr Text kTableBrokeOff =
    "Ошибка: задача {n} не решена, таблица {file} не записана полностью ({reason}). Запустите "
    "программу снова.\n";
// A table that could not be made or finished: its file is left empty, so
// that no other run's table stays under its name, or could not be.
inline constexpr Text kLeftEmpty =
    "Файл {file} оставлен пустым, чтобы под его именем не осталось таблицы другого запуска.\n";
inline constexpr Text kNotEmptied =
    "Ошибка: не удалось очистить файл {file}{reason}; в нём может остаться таблица другого "
    "запуска.\n";
inline constexpr Text kRunStopped =
    "Ошибка: {reason}, программа остановлена. Не все таблицы записаны; запустите её снова.\n";
inline constexpr Text kOutOfMemory = "не хватило памяти";
inline constexpr Text kUnexpected = "непредвиденная ошибка «{what}»";

// The console that stopped taking the program's text (a pipe whose reader
// has gone, a full disk); said on stderr when stdout failed.
inline constexpr Text kOutputFailed =
    "Ошибка: не удалось вывести текст в стандартный вывод{reason}. Не всё, что сообщила "
    "программа, дошло до консоли.\n";
inline constexpr Text kOutputFailedTablesComplete =
    "Ошибка: не удалось вывести текст в стандартный вывод{reason}. Не всё, что сообщила "
    "программа, дошло до консоли, но все таблицы записаны полностью.\n";
// The reason of the console's failure where its pipe's reader has gone (EPIPE).
inline constexpr Text kBrokenPipe = "канал закрыт с читающей стороны";

// The progress line of a long run.
inline constexpr Text kProgress = "Запись таблиц:{tables}";
inline constexpr Text kProgressTable = "  {n}) {state}";
inline constexpr Text kProgressDone = "готово";
inline constexpr Text kProgressPercent = "{percent} %";
inline constexpr Text kProgressMebibytes = "{written}/{limit} МиБ";

// ---- trajectory-plot --------------------------------------------------------

inline constexpr Text kPlotHelp =
    "Использование: trajectory-plot [-o ФАЙЛ] [--csv ФАЙЛ] [--models СПИСОК]\n"
    "                               [ПАПКА...]\n"
    "               trajectory-plot --help | --version\n"
    "\n"
    "Читает таблицы {tables}, которые пишет trajectory, из каждой\n"
    "ПАПКИ (без папок — из текущей) и рисует их одним рисунком SVG: траектории\n"
    "y(x) в одном масштабе по обеим осям, значок на наибольшей высоте каждой\n"
    "модели, а под ними, где у задач {verlet} и {exact} общая сетка времени, расстояние\n"
    "между точками метода Верле и точного решения в зависимости от t. На экран\n"
    "выводится сводка: у каждой таблицы время полёта и дальность (точка падения\n"
    "между строками), наибольшая высота и её время, число строк и чем таблица\n"
    "кончается; для каждой папки — бросок, как его рассказывают строки таблиц\n"
    "(скорость, угол, dt, k1/m и k2/m с их точностью), установившиеся скорости\n"
    "падения и наибольшее отклонение метода Верле, а между соседними папками\n"
    "одного броска — наблюдаемый порядок метода log(e1/e2)/log(dt1/dt2); на\n"
    "рисунке тогда и ошибки в зависимости от dt в логарифмических шкалах. Папки\n"
    "разных бросков только рисуются рядом, и заголовок каждой называет, чем\n"
    "броски различаются; одинаковые таблицы рисуются один раз.\n"
    "\n"
    "  -o ФАЙЛ     рисунок в ФАЙЛ (без этого — trajectories.svg в текущей папке)\n"
    "  --csv ФАЙЛ  ещё и таблицы одним файлом CSV для Excel и LibreOffice: UTF-8,\n"
    "              поля через \";\", десятичная запятая; строка на момент времени\n"
    "  --models СПИСОК  рисовать только эти модели, номера задач через запятую\n"
    "              (например 1,4); сводка на экране — по всем таблицам\n"
    "  -h, -?, --help  эта справка (в Windows также /?)\n"
    "  -V, --version   версия программы\n"
    "\n"
    "Коды завершения:\n"
    "{statuses}";
// The tables of a run, first to last: "problem1.txt - problem4.txt".
inline constexpr Text kTableRange = "{first} — {last}";

// trajectory-plot waits while trajectory writes a folder it reads.
inline constexpr Text kPlotWaitingForFolder =
    "Ожидание: в папке, которую нужно прочитать, сейчас пишет таблицы trajectory…\n";
inline constexpr Text kPlotFolderNotLocked =
    "Предупреждение: папку {dir} не удалось закрыть от запусков trajectory{reason}; если "
    "trajectory пишет в ней таблицы сейчас, они могут быть прочитаны недописанными.\n";
inline constexpr Text kNotATable =
    "Ошибка: файл {file} не похож на таблицу траектории (строка {line}). Возьмите таблицы, "
    "которые записала trajectory.\n";
inline constexpr Text kUtf16Table =
    "Ошибка: файл {file} записан в кодировке UTF-16 (в Блокноте «UTF-16 LE» или «UTF-16 BE»). "
    "Таблицы читаются в кодировке «ANSI» (Windows-1251), как их пишет trajectory, или «UTF-8»: "
    "сохраните файл в Блокноте в одной из них.\n";
inline constexpr Text kNoTableRead =
    "Ошибка: ни одну из таблиц {tables} не удалось прочитать, рисунок не создан.\n";
inline constexpr Text kNoTables =
    "Ошибка: в текущей папке нет ни одной таблицы {tables}, рисунок не создан. Запустите "
    "trajectory-plot в папке, где trajectory записала таблицы, или укажите эту папку.\n";
inline constexpr Text kNoTablesIn =
    "Ошибка: в указанных папках нет ни одной таблицы {tables}, рисунок не создан. Укажите "
    "папки, где trajectory записала таблицы.\n";
inline constexpr Text kPictureWritten = "Рисунок траекторий записан в файл {file}\n";
inline constexpr Text kCsvWritten = "Таблицы для Excel и LibreOffice записаны в файл {file}\n";
inline constexpr Text kCsvTooLong =
    "Предупреждение: в файле CSV больше 1 048 576 строк, а Excel и LibreOffice показывают только "
    "первые 1 048 576.{advice}\n";
// After kCsvTooLong: the step at which the finest run's table would fit.
inline constexpr Text kCsvFitsStep =
    " Таблица с самым мелким шагом поместится при dt не меньше {better} с.";
inline constexpr Text kNotAFolder =
    "Ошибка: {dir} — не папка, а файл. Укажите папку с таблицами. Справка: {program} --help\n";
inline constexpr Text kNoSuchFolder =
    "Ошибка: папки {dir} нет. Проверьте её имя. Справка: {program} --help\n";
inline constexpr Text kNeedsValue =
    "Ошибка: после {option} нужно имя файла. Справка: {program} --help\n";
inline constexpr Text kNoRows =
    "Ошибка: в файле {file} только заголовок таблицы, строк в нём нет. Запустите trajectory "
    "снова.\n";

// trajectory-plot could not go on (no memory left): nothing was replaced.
inline constexpr Text kPlotStopped =
    "Ошибка: {reason}, trajectory-plot остановлен. Рисунок и файл CSV не записаны (прежние "
    "остаются как были).\n";

// An output that would take the place of a table or of the other output.
inline constexpr Text kPictureOutput = "рисунок";
inline constexpr Text kCsvOutput = "файл CSV";
inline constexpr Text kOutputIsTable =
    "Ошибка: {output} {file} — это тот же файл, что и таблица {table}, и запись стёрла бы её. "
    "Укажите другое имя файла; ничего не записано.\n";
inline constexpr Text kOutputsSame =
    "Ошибка: рисунок {picture} и файл CSV {csv} — один и тот же файл, и второй стёр бы первый. "
    "Укажите для них разные имена; ничего не записано.\n";

// Tables of one folder that are not of one run.
inline constexpr Text kMixedSteps =
    "Предупреждение: {folder} не у всех таблиц один шаг по времени: у {tables} он не такой, как у "
    "остальных (dt = {dt} с). Видимо, таблицы остались от разных запусков trajectory; они "
    "нарисованы как есть, но сравнивать их нельзя. Запустите trajectory в этой папке снова.\n";
inline constexpr Text kInCurrentFolder = "в текущей папке";
inline constexpr Text kInFolder = "в папке {dir}";
inline constexpr Text kTableStep = "{file} (dt = {dt} с)";

// The summary, on the console and in the picture.  Each table's line, and
// its shorter form for the legend.  On the console a model's line begins
// with the number of its problem, and every line ends with a full stop.
inline constexpr Text kSummaryLine = "{indent}Задача {n}. {line}.\n";
inline constexpr Text kSummaryNote = "{indent}{line}.\n";
inline constexpr Text kIndent = "  ";
inline constexpr Text kModelSummary = "{model}: {summary}";
inline constexpr Text kApex = "наибольшая высота {y} м при t = {t} с";
inline constexpr Text kApexBrief = "высота {y} м при t = {t} с";
// The rows around the apex bend too sharply to place it between them.
inline constexpr Text kApexBetween =
    "наибольшая высота не ниже {y} м, между t = {from} и {to} с (точнее по строкам таблицы не "
    "найти)";
inline constexpr Text kApexBetweenBrief = "высота не ниже {y} м между t = {from} и {to} с";
inline constexpr Text kLanded =
    "полёт {flight} с, дальность {range} м, {apex}; {rows}, до приземления";
inline constexpr Text kLandedBrief = "полёт {flight} с, дальность {range} м, {apex}, {rows}";
inline constexpr Text kLaunchOnly =
    "только строка старта: либо тело брошено не вверх, либо шаг dt длиннее всего полёта и уже "
    "первая точка после старта под землёй";
inline constexpr Text kLaunchOnlyBrief = "только строка старта";
inline constexpr Text kNonFinite =
    "строки после t = {last} с не числа, дальности нет; до того {apex}, {rows}";
inline constexpr Text kNonFiniteBrief =
    "не числа после t = {last} с, дальности нет; {apex}, {rows}";
inline constexpr Text kCutTable =
    "таблица обрезана на пределе размера файла при t = {last} с, дальности нет; {apex}, {rows}";
inline constexpr Text kCutTableBrief = "обрезана при t = {last} с, дальности нет; {apex}, {rows}";
// Two rows tell neither the landing nor the apex.
inline constexpr Text kTwoRows =
    "всего 2 строки: по ним не найти ни точку падения, ни наибольшую высоту";
inline constexpr Text kTwoRowsBrief = "всего 2 строки, ни падения, ни наибольшей высоты";
// A table that ends before its landing (cut, broken off, in the air): its
// highest row so far, which need not be the flight's apex.
inline constexpr Text kApexSoFar = "наибольшая высота в записанных строках {y} м при t = {t} с";
inline constexpr Text kApexSoFarBrief = "высота в строках {y} м при t = {t} с";
inline constexpr Text kInFlight =
    "таблица кончается в воздухе при t = {last} с, дальности нет: видимо, trajectory прервали, "
    "не дав дописать таблицу; {apex}, {rows}";
inline constexpr Text kInFlightBrief =
    "кончается в воздухе при t = {last} с (запись прервана?); {apex}, {rows}";
// A table whose time goes back: damaged, or two flights one after another.
inline constexpr Text kTimeBack =
    "таблица повреждена: после t = {last} с время идёт назад (t = {back} с), чего в таблицах "
    "trajectory не бывает; она нарисована до этого места: {apex}, {rows}";
inline constexpr Text kTimeBackBrief =
    "повреждена: время идёт назад после t = {last} с; {apex}, {rows}";
inline constexpr Text kNoTable = "нет таблицы";
inline constexpr Text kNoFinite = "уже строка старта не из чисел (inf или nan): рисовать нечего";
inline constexpr Text kNoFiniteBrief = "строка старта не из чисел, рисовать нечего";
inline constexpr Text kNoDeviation =
    "Метод Верле против точного решения (задача {verlet} против задачи {exact}): не сравнить, у "
    "таблиц разный шаг по времени{steps}";
inline constexpr Text kNoDeviationSteps = " (dt = {verlet_dt} и {exact_dt} с)";
inline constexpr Text kDeviation =
    "Метод Верле против точного решения (задача {verlet} против задачи {exact}): наибольшее "
    "расстояние {distance} м при t = {t} с";
// Below a millimetre, three significant digits; near the tables' rounding,
// said so.
inline constexpr Text kDeviationRounding =
    "Метод Верле против точного решения (задача {verlet} против задачи {exact}): наибольшее "
    "расстояние {distance} м при t = {t} с, того же порядка, что и округление чисел таблиц до "
    "0,00001 м: с таким шагом отклонение уже не измерить";
// Problem 4 against the same problem of the run of the finest step: an
// estimate of its error, since its true flight is not in the tables.
inline constexpr Text kEstimate =
    "Задача {n} против того же расчёта с самым мелким шагом dt = {finest} с (оценка ошибки): "
    "наибольшее расстояние {distance} м при t = {t} с";
inline constexpr Text kEstimateFinest =
    "Задача {n}: это самый мелкий шаг, с ним сравниваются остальные запуски";
inline constexpr Text kOrderOf =
    "Наблюдаемый порядок задачи {n} (по оценкам ошибки от самого мелкого шага) между dt = {dt1} "
    "и {dt2} с: {order}";
inline constexpr Text kRunHeading = "Папка {dir}";
inline constexpr Text kRunHeadingStep = "Папка {dir}, dt = {dt} с";
inline constexpr Text kRunHeadingLine = "{heading}:\n";
inline constexpr Text kOrder =
    "Наблюдаемый порядок метода Верле между dt = {dt1} и {dt2} с: {order}";
inline constexpr Text kOrderUndefined = "не определён";
inline constexpr Text kOrderRounding =
    "не определить, отклонения сравнимы с округлением чисел таблиц до 0,00001 м";

// The throw a run's tables were made of, as their rows tell it: each
// number as it was most likely typed, with how far the rows' rounding
// leaves it open, or why it cannot be told.  Shown on consoles in
// Windows-1251 too, which has no subscript digits and no root sign: "k2/m",
// "sqrt".
inline constexpr Text kThrow = "Бросок по строкам таблиц: {items}";
inline constexpr Text kThrowValue = "{name} = {value}{unit} (±{uncertainty})";
inline constexpr Text kThrowUnknown = "{name} не определить ({why})";
inline constexpr Text kThrowSpeed = "v0";
inline constexpr Text kThrowAngle = "угол";
inline constexpr Text kThrowStep = "dt";
inline constexpr Text kThrowLinear = "k1/m";
inline constexpr Text kThrowQuadratic = "k2/m";
inline constexpr Text kUnitSpeed = " м/с";
inline constexpr Text kUnitAngle = "°";
inline constexpr Text kUnitStep = " с";
inline constexpr Text kUnitLinear = " 1/с";
inline constexpr Text kUnitQuadratic = " 1/м";
inline constexpr Text kWhyNoTable = "нет таблицы {file}";
inline constexpr Text kWhyLaunchOnly = "в {file} только строка старта";
inline constexpr Text kWhyNoLaunch = "скорость и угол броска не известны";
inline constexpr Text kWhyNoSolution = "строки {file} не сходятся ни с каким значением";
// What differs between runs of different throws, in the legend.
inline constexpr Text kThrowDiffers = "{name} = {value}{unit}";
inline constexpr Text kItemSeparator = ", ";
// Each drag law's terminal speed, from its recovered k/m.
inline constexpr Text kTerminal = "Установившаяся скорость падения: {items}";
inline constexpr Text kTerminalLinear =
    "при линейном сопротивлении m·g/k1 = {value} м/с (±{uncertainty})";
inline constexpr Text kTerminalQuadratic =
    "при квадратичном sqrt(m·g/k2) = {value} м/с (±{uncertainty})";

// The picture.
inline constexpr Text kPictureTitle = "Полёт тела, брошенного под углом к горизонту: четыре модели";
inline constexpr Text kPictureDescription =
    "Траектории y(x) четырёх моделей в одном масштабе по обеим осям: без сопротивления воздуха, "
    "линейное сопротивление (метод Верле и точное решение), квадратичное сопротивление (метод "
    "Верле).";
inline constexpr Text kDescriptionSentence = " {sentence}.";
inline constexpr Text kAxisX = "x, м";
inline constexpr Text kAxisY = "y, м";
inline constexpr Text kAxisT = "t, с";
inline constexpr Text kAxisDistance = "расстояние, м";
// Each table's speed and mechanical energy per kilogram against time.
inline constexpr Text kSpeedPanel = "Скорость v, м/с";
inline constexpr Text kEnergyPanel = "Механическая энергия на 1 кг v²/2 + g·y, Дж/кг";
inline constexpr Text kDeviationPanel =
    "Метод Верле против точного решения: расстояние между точками задач {verlet} и {exact}";
inline constexpr Text kLegendNote =
    "Значки на кривых — наибольшая высота, чёрточки на земле — точка падения. Масштаб по осям x и "
    "y одинаков.";
// The convergence panel: each Verlet problem's error against dt, log-log.
inline constexpr Text kConvergencePanel =
    "Сходимость метода Верле: ошибка в зависимости от шага dt (логарифмические шкалы)";
inline constexpr Text kAxisDt = "dt, с";
inline constexpr Text kAxisError = "наибольшее расстояние, м";
inline constexpr Text kConvergenceAgainstExact =
    "задача {verlet} против задачи {exact}: наклон {slope}";
inline constexpr Text kConvergenceOfThrow = " ({throw})";
inline constexpr Text kConvergenceAgainstFinest =
    "задача {n} против самого мелкого шага dt = {finest} с (оценка): порядок {order}";

// The spreadsheet's header.
inline constexpr Text kCsvRun = "{run}: {column}";
inline constexpr Text kCsvTime = "t, с";
inline constexpr Text kCsvX = "x{n}, м";
inline constexpr Text kCsvY = "y{n}, м";

// ---- trajectory-check -------------------------------------------------------

inline constexpr Text kCheckHelp =
    "Использование: trajectory-check [--csv ФАЙЛ] ПАПКА [МАССА СКОРОСТЬ УГОЛ K1 K2 DT]\n"
    "               trajectory-check [--csv ФАЙЛ] --roster СПИСОК\n"
    "               trajectory-check --help | --version\n"
    "\n"
    "Проверяет таблицы, которые записали программы учеников: файлы problem1.txt -\n"
    "problem4.txt в папке ученика сравниваются с таблицами программы trajectory\n"
    "по значениям, а не по байтам: число совпадает, если отличается не больше чем\n"
    "на единицу пятого знака после запятой. Файлы читаются в любой кодировке\n"
    "(Windows-1251, UTF-8, UTF-16), с запятой или точкой, с концами строк CR LF или\n"
    "LF; программа ничего не записывает, кроме файла --csv.\n"
    "\n"
    "  ПАПКА и шесть чисел  проверить одну папку: масса тела (кг), скорость броска\n"
    "                       (м/с), угол броска (градусы), коэффициенты линейного\n"
    "                       (кг/с) и квадратичного (кг/м) сопротивления и шаг dt (с),\n"
    "                       как в диалоге trajectory, с запятой или с точкой\n"
    "  ПАПКА без чисел      бросок восстанавливается по самим таблицам\n"
    "  --roster СПИСОК      проверить класс: СПИСОК - файл CSV, как его сохраняет\n"
    "                       Excel (\"CSV (разделители - точка с запятой)\"): в каждой\n"
    "                       строке папка ученика и шесть чисел через точку с запятой;\n"
    "                       первая строка может быть заголовком; папки - от папки\n"
    "                       списка\n"
    "  --csv ФАЙЛ           записать итог в файл CSV для Excel: папка; таблица;\n"
    "                       итог; строка; отклонение, м; ошибка\n"
    "  --help               эта справка\n"
    "  --version            версия программы\n"
    "\n"
    "Итог каждой таблицы:\n"
    "  совпадает            те же строки, что пишет trajectory\n"
    "  совпадает, но ...    те же числа, но другая форма: кодировка, десятичная\n"
    "                       точка, концы строк, слова заголовка или строк, пробелы,\n"
    "                       пустая строка в конце\n"
    "  расходится           первая строка, которая отличается больше чем на единицу\n"
    "                       пятого знака, и наибольшее отклонение в метрах\n"
    "  строк меньше, строк больше  строки совпадают, но таблица кончается раньше\n"
    "                       или позже (на сколько строк)\n"
    "  нет файла, не таблица  с причиной\n"
    "Ошибка ученика названа, где её удаётся узнать: таблица, пересчитанная с этой\n"
    "ошибкой, совпадает с таблицей ученика строка в строку.\n"
    "\n"
    "Код завершения: 0 - все таблицы совпали; 1 - не все таблицы совпали; 2 - не\n"
    "всё проверено (строка списка не понята, файл CSV не записан, консоль не\n"
    "приняла текст); 3 - неверные аргументы или список не прочитан.\n";

inline constexpr Text kCheckNeedsNumbers =
    "Ошибка: после папки нужны шесть чисел (масса, скорость, угол, k1, k2, dt) или ни "
    "одного. Справка: {program} --help\n";
inline constexpr Text kCheckNotANumber =
    "Ошибка: {token} - не число. Числа пишутся, например, 12,5 или 12.5, без единиц "
    "измерения.\n";
inline constexpr Text kCheckZeroMass = "Ошибка: масса тела должна быть отлична от нуля.\n";
inline constexpr Text kCheckZeroStep = "Ошибка: шаг по времени dt должен быть отличен от нуля.\n";
inline constexpr Text kCheckNotAValue = "Ошибка: {token} - «не число» (NaN), а не значение.\n";
inline constexpr Text kCheckRosterAndNumbers =
    "Ошибка: со списком --roster папка и числа не пишутся. Справка: {program} --help\n";
inline constexpr Text kCheckNoFolder =
    "Ошибка: не указана папка или список --roster. Справка: {program} --help\n";

// A folder checked without its numbers: the throw from its own tables.
inline constexpr Text kCheckRecovered =
    "Бросок восстановлен по таблицам папки {dir}: скорость {speed} м/с, угол {angle}°, "
    "dt = {dt} с, k1/m = {k1} 1/с, k2/m = {k2} 1/м (масса принята за 1 кг, k - за k/m).\n";
inline constexpr Text kCheckNotTold = "0 (не восстановлен)";
inline constexpr Text kCheckCannotRecover =
    "Ошибка: по таблицам папки {dir} бросок не восстановить: скорость, угол и шаг берутся из "
    "таблицы {table}, а её нет или в ней меньше двух строк. Укажите после папки шесть чисел. "
    "Справка: {program} --help\n";

// The roster.
inline constexpr Text kRosterLine =
    "Ошибка: список {file}, строка {line}: {reason}; строка пропущена.\n";
inline constexpr Text kRosterFields =
    "нужны папка и шесть чисел (масса, скорость, угол, k1, k2, dt) через точку с запятой";
inline constexpr Text kRosterNotANumber = "{field} - не число";
inline constexpr Text kRosterNotAValue = "«не число» (NaN) вместо значения";
inline constexpr Text kRosterZeroMass = "масса тела должна быть отлична от нуля";
inline constexpr Text kRosterZeroStep = "шаг по времени dt должен быть отличен от нуля";
inline constexpr Text kRosterBinary = "Ошибка: {file} - не текст, а не список класса.\n";
inline constexpr Text kRosterEmpty = "Ошибка: в списке {file} нет ни одного ученика.\n";

// Each table's line: the folder, the table, the verdict.
inline constexpr Text kCheckLine = "{folder}  {table}  {verdict}\n";
inline constexpr Text kVerdictMatches = "совпадает";
inline constexpr Text kVerdictMatchesForm = "совпадает, но {differences}";
inline constexpr Text kVerdictDiffers = "расходится";
inline constexpr Text kVerdictDiffersAt =
    "расходится: строка {line}: нужно «{expected}», записано «{written}»; наибольшее "
    "отклонение {deviation} м при t = {t} с";
inline constexpr Text kVerdictNonFinite = ", и числа inf или nan не те";
inline constexpr Text kVerdictFewerRows = "строк меньше на {n}";
inline constexpr Text kVerdictMoreRows = "строк больше на {n}";
inline constexpr Text kVerdictNoFile = "нет файла";
inline constexpr Text kVerdictNotATable = "не таблица: {reason}";
inline constexpr Text kVerdictMistake = "{verdict}. Ошибка: {mistake}";

// The differences of form, joined by kListSeparator.
inline constexpr Text kFormCp1251 = "в кодировке Windows-1251";
inline constexpr Text kFormUtf8 = "в кодировке UTF-8";
inline constexpr Text kFormUtf8Mark = "в кодировке UTF-8 с меткой порядка байтов";
inline constexpr Text kFormUtf16Little = "в кодировке UTF-16 LE";
inline constexpr Text kFormUtf16Big = "в кодировке UTF-16 BE";
inline constexpr Text kFormDecimalPoint = "с десятичной точкой вместо запятой";
inline constexpr Text kFormCrLf = "концы строк CR LF";
inline constexpr Text kFormLf = "концы строк LF";
inline constexpr Text kFormMixedEnds = "концы строк то CR LF, то LF";
inline constexpr Text kFormNoEnds = "в одну строку";
inline constexpr Text kFormNoTitle = "без заголовка";
inline constexpr Text kFormTitleWords = "другие слова заголовка";
inline constexpr Text kFormRowWords = "другие слова в строках";
inline constexpr Text kFormSpaces = "другие пробелы";
inline constexpr Text kFormEmptyLines = "пустые строки перед строками таблицы или среди них";
inline constexpr Text kFormEmptyLineAtEnd = "пустая строка в конце";
inline constexpr Text kFormNoLastLineEnd = "последняя строка без конца строки";

// Why a file is no table.
inline constexpr Text kNotTableFolder = "это папка";
inline constexpr Text kNotTablePipe = "это канал (FIFO), а не файл";
inline constexpr Text kNotTableDevice = "это устройство, а не файл";
inline constexpr Text kNotTableSocket = "это сокет, а не файл";
inline constexpr Text kNotTableSpecial = "это не обычный файл";
inline constexpr Text kNotTableTooLarge = "файл больше {limit} МиБ ({size} байт)";
inline constexpr Text kNotTableUnreadable = "не удалось прочитать файл: {reason}";
inline constexpr Text kNotTableBinary =
    "не текст: в строке {line} байты, которых в тексте не бывает";
inline constexpr Text kNotTableEmpty = "пустой файл";
inline constexpr Text kNotTableLine = "строка {line} - не заголовок и не строка из трёх чисел";

// The mistakes, each confirmed by the table recomputed with it.
inline constexpr Text kMistakeStepCountTime = "время считается как n*dt, а не сложением шагов dt";
inline constexpr Text kMistakeDegrees = "угол не переведён из градусов в радианы";
inline constexpr Text kMistakeGravity98 = "g = 9,8 вместо 9,80665";
inline constexpr Text kMistakeGravity981 = "g = 9,81 вместо 9,80665";
inline constexpr Text kMistakeLandingAboveGround =
    "полёт продолжается, пока y > 0, а не пока y > -eps (eps = 1e-10 м)";
inline constexpr Text kMistakeLandingNotBelow =
    "полёт продолжается, пока y >= 0, а не пока y > -eps (eps = 1e-10 м)";
inline constexpr Text kMistakeLandingNoLaunchRow =
    "условие y > 0 проверяется уже перед строкой старта, и строк нет";
inline constexpr Text kMistakeLandingPastGround =
    "записана и первая точка ниже -eps: высота проверяется после записи строки";
inline constexpr Text kMistakeEuler = "метод Эйлера вместо метода Верле";
inline constexpr Text kMistakeEulerCromer =
    "метод Эйлера (сначала скорость, потом координаты) вместо метода Верле";
inline constexpr Text kMistakeVelocityVerlet = "скоростной метод Верле вместо метода Верле";
inline constexpr Text kMistakeStartAtRest =
    "другой первый шаг: точка до старта взята в самой точке старта, а не -v0*dt";
inline constexpr Text kMistakeStartWithForce =
    "другой первый шаг: точка до старта -v0*dt + a*dt*dt/2, а не -v0*dt";
inline constexpr Text kMistakeDragSign = "не тот знак силы сопротивления: она разгоняет тело";
inline constexpr Text kMistakeCoefficientsSwapped =
    "перепутаны коэффициенты линейного и квадратичного сопротивления";
inline constexpr Text kMistakeKForKPerMass =
    "k вместо k/m: коэффициент сопротивления не разделён на массу";
inline constexpr Text kMistakeColumnsSwapped = "перепутаны x и y";
// Mistakes whose tables are the same for this throw: either may be it.
inline constexpr Text kMistakeOr = " или ";

// The end of the report.
inline constexpr Text kCheckAllMatched = "Все таблицы совпали: {tables}.\n";
inline constexpr Text kCheckNotAllMatched = "Совпали не все таблицы: {matched} из {count}.\n";
inline constexpr plural::Forms kTables = {"таблица", "таблицы", "таблиц"};
inline constexpr Text kCheckStopped = "Ошибка: проверка остановлена: {reason}.\n";
inline constexpr Text kCheckCsvWritten = "Итог записан в файл {file}\n";

// The CSV's header.
inline constexpr Text kCheckCsvHeader = "папка;таблица;итог;строка;отклонение, м;ошибка";
// ---- trajectory-angles ------------------------------------------------------

inline constexpr Text kAnglesHelp =
    "Использование: trajectory-angles [--step ГРАДУСЫ] [-o ФАЙЛ] [--csv ФАЙЛ]\n"
    "                                 [МАССА СКОРОСТЬ K1 K2 DT]\n"
    "               trajectory-angles --help | --version\n"
    "\n"
    "Угол наибольшей дальности. Программа спрашивает, как trajectory, но без угла,\n"
    "пять чисел: массу тела (кг), скорость броска (м/с), коэффициенты линейного k1\n"
    "(кг/с) и квадратичного k2 (кг/м) сопротивления воздуха и шаг dt (с), или\n"
    "берёт их из командной строки (тогда без вопросов и без паузы). Для углов от\n"
    "1° до 89° (через 1° или через --step) она считает время полёта, дальность и\n"
    "наибольшую высоту каждой модели:\n"
    "{models}"
    "задачи 1 и 3 по точным формулам, 2 и 4 теми же шагами метода Верле, что и\n"
    "таблицы trajectory, и для каждой находит угол наибольшей дальности с\n"
    "точностью 0,01° (метод Брента между соседями лучшего угла сетки). Выводит\n"
    "строки «Задача N: наибольшая дальность X м при угле Y°» и предельные скорости\n"
    "падения, рисует дальность и высоту в зависимости от угла с отмеченными\n"
    "наибольшими дальностями.\n"
    "\n"
    "  --step ГРАДУСЫ  шаг сетки углов (по умолчанию 1)\n"
    "  -o ФАЙЛ         рисунок в ФАЙЛ (без этого - angles.svg в текущей папке)\n"
    "  --csv ФАЙЛ      ещё и таблица по углам для Excel и LibreOffice: UTF-8,\n"
    "                  поля через \";\", десятичная запятая; строка на угол\n"
    "  -h, -?, --help  эта справка (в Windows также /?)\n"
    "  -V, --version   версия программы\n"
    "\n"
    "Сопротивление воздуха. Линейное F = k1·v - вязкое, для малых медленных тел\n"
    "(пылинка, капля): по закону Стокса k1 = 3πμd, μ = 1,8·10⁻⁵ Па·с у воздуха.\n"
    "Квадратичное F = k2·v² - для мячей и камней: k2 = ½·ρ·C_d·A, ρ = 1,2 кг/м³\n"
    "(воздух), C_d - коэффициент лобового сопротивления, A = π·d²/4 - площадь\n"
    "сечения. Предельная скорость падения m·g/k1 и √(m·g/k2). Мячи (источники\n"
    "чисел - в README):\n"
    "{balls}"
    "\n"
    "Коды завершения:\n"
    "{statuses}";
inline constexpr Text kAnglesInputEnded =
    "Ошибка: ввод закончился раньше, чем были введены все пять чисел. Ничего не записано.\n";
inline constexpr Text kAnglesHelpModel = "  {curve}: {name}\n";
inline constexpr Text kBallHeading = "  {name}d, см m, г  C_d  k2, кг/м  v пред., м/с\n";
inline constexpr Text kBallName = "мяч";
inline constexpr Text kBallRow = "  {name}{d}{m}{cd}{k2}{vt}\n";
inline constexpr Text kBallNames[] = {
    "теннисный",   "футбольный (5)", "баскетбольный (7)",       "волейбольный",
    "бейсбольный", "для гольфа",     "для настольного тенниса",
};

inline constexpr Text kCurveProblem = "Задача {n}";
inline constexpr Text kCurveTrueFlight = "Задача {n}, истинный полёт";
inline constexpr Text kTrueQuadraticFlight = "Квадратичное сопротивление, истинный полёт";
inline constexpr Text kTrueLinearFlight = "Линейное сопротивление, истинный полёт";
inline constexpr Text kAnglesThrow =
    "Бросок: масса {mass} кг, скорость {speed} м/с, k1 = {k1} кг/с, k2 = {k2} кг/м, dt = {dt} с; "
    "углы от 1° до 89° через {step}°.\n";
inline constexpr Text kBestRange = "{curve}: наибольшая дальность {range} м при угле {angle}°\n";
inline constexpr Text kNoBestRange =
    "{curve}: дальности нет ни при одном угле: тело не вернулось на землю в пределах таблицы "
    "(только строка старта или таблица обрезана).\n";
inline constexpr Text kAnglesTerminalLinear =
    "Предельная скорость падения при линейном сопротивлении m·g/k1 = {speed} м/с.\n";
inline constexpr Text kAnglesTerminalQuadratic =
    "Предельная скорость падения при квадратичном сопротивлении √(m·g/k2) = {speed} м/с.\n";
inline constexpr Text kAnglesNoTerminalLinear =
    "Предельной скорости при линейном сопротивлении нет: k1 = 0, падение не тормозится.\n";
inline constexpr Text kAnglesNoTerminalQuadratic =
    "Предельной скорости при квадратичном сопротивлении нет: k2 = 0, падение не тормозится.\n";
inline constexpr Text kAnglesPictureWritten =
    "Рисунок дальности и высоты в зависимости от угла записан в файл {file}\n";
inline constexpr Text kAnglesCsvWritten =
    "Таблица по углам для электронной таблицы записана в файл {file}\n";
inline constexpr Text kBadAngleStep =
    "Ошибка: шаг по углу {step} — нужно число от 0,01 до 88 градусов. Справка: trajectory-angles "
    "--help\n";
inline constexpr Text kAnglesTitle = "Дальность и наибольшая высота в зависимости от угла броска";
inline constexpr Text kAxisAngle = "угол броска, °";
inline constexpr Text kAxisRange = "дальность, м";
inline constexpr Text kAxisApex = "наибольшая высота, м";
inline constexpr Text kAnglesLegend = "{name}: наибольшая дальность {range} м при угле {angle}°";
inline constexpr Text kAnglesLegendNone = "{name}: дальности нет ни при одном угле";
inline constexpr Text kCsvAngle = "Угол, °";
inline constexpr Text kCsvFlightTime = "{curve}: время полёта, с";
inline constexpr Text kCsvRange = "{curve}: дальность, м";
inline constexpr Text kCsvApex = "{curve}: наибольшая высота, м";

}  // namespace texts
