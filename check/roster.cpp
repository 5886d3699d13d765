/*
 * Reads a class list from decoded text, one student per line, with fields parted by semicolons.
 * Each line is trimmed, split and unquoted, and its six numbers are parsed; it then ends as a
 * student, as a refusal with its line number, or is passed over as empty or a header. One bad line
 * does not stop the rest. `refusal_of` is the part the command line shares.
 */
#include "roster.h"

#include <cmath>
#include <optional>
#include <utility>

#include "file_text.h"
#include "number_input.h"

namespace check {
namespace {

// Dropping '\r' lets lines with CR LF ends read like those with LF alone.
std::string_view trimmed(std::string_view field) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!field.empty() && space(field.front())) field.remove_prefix(1);
  while (!field.empty() && space(field.back())) field.remove_suffix(1);
  return field;
}

// A field without the quotes a spreadsheet may put around it ("" inside
// is one quote).
std::string unquoted(std::string_view field) {
  field = trimmed(field);
  // Without a quote at both ends the field stays as it is; the size test keeps a lone quote from
  // counting as both.
  if (field.size() < 2 || field.front() != '"' || field.back() != '"') return std::string(field);
  std::string out;
  field = field.substr(1, field.size() - 2);
  for (std::size_t i = 0; i < field.size(); ++i) {
    out += field[i];
    // Skips the second quote of a pair, so "a""b" in quotes gives a"b.
    if (field[i] == '"' && i + 1 < field.size() && field[i + 1] == '"') ++i;
  }
  return out;
}

// The fields of a line; ';' inside quotes belongs to its field.
std::vector<std::string> fields_of(std::string_view line) {
  std::vector<std::string> fields;
  // A doubled quote flips this twice and so leaves it as it was.
  bool quoted = false;
  std::size_t from = 0;
  // Runs one past the end so that the last field, which has no ';' after it, is closed too.
  for (std::size_t i = 0; i <= line.size(); ++i) {
    if (i < line.size() && line[i] == '"') quoted = !quoted;
    if (i == line.size() || (line[i] == ';' && !quoted)) {
      fields.push_back(unquoted(line.substr(from, i - from)));
      from = i + 1;
    }
  }
  // Empty fields at the end, as a spreadsheet leaves for empty columns.
  while (!fields.empty() && fields.back().empty()) fields.pop_back();
  return fields;
}

}  // namespace

// kFields is the answer for a throw with nothing to refuse. NaN is looked for first, in all six
// numbers; negative and infinite values pass.
RosterRefusal::Why refusal_of(const Throw& a_throw) {
  const double numbers[] = {a_throw.mass,     a_throw.speed,       a_throw.degrees,
                            a_throw.k_linear, a_throw.k_quadratic, a_throw.dt};
  for (const double number : numbers) {
    if (std::isnan(number)) return RosterRefusal::Why::kNotAValue;
  }
  if (a_throw.mass == 0) return RosterRefusal::Why::kZeroMass;
  if (a_throw.dt == 0) return RosterRefusal::Why::kZeroStep;
  return RosterRefusal::Why::kFields;
}

Roster read_roster(std::string_view bytes) {
  Roster roster;
  const FileText text = decode_text(bytes);
  if (text.binary) {
    roster.binary = true;
    return roster;
  }
  const std::string_view all(text.utf8);
  std::uint64_t line_number = 0;
  for (std::size_t at = 0; at < all.size();) {
    std::size_t end = all.find('\n', at);
    if (end == std::string_view::npos) end = all.size();
    const std::string_view line = trimmed(all.substr(at, end - at));
    at = end + 1;
    // Counted before empty lines are passed over, so refusals name the line as an editor shows it.
    ++line_number;
    const std::vector<std::string> fields = fields_of(line);
    if (fields.empty()) continue;  // an empty line, or one of empty fields
    std::optional<double> numbers[6];
    // A folder and six numbers. A line such as a;1;20;45;0;0;0.1;; splits into nine fields, but
    // the empty ones at the end are gone by now, which leaves seven.
    bool all_numbers = fields.size() == 7;
    for (std::size_t k = 1; k < fields.size() && k <= 6; ++k) {
      numbers[k - 1] = input::parse_number(fields[k]);
      if (!numbers[k - 1]) all_numbers = false;
    }
    if (!all_numbers) {
      // The first line may be the header: its fields are words.
      if (roster.students.empty() && roster.refusals.empty() && line_number == 1) continue;
      // A wrong count of fields stays kFields; with seven fields the first one that is no number
      // is named instead.
      RosterRefusal refusal{.why = RosterRefusal::Why::kFields, .line = line_number, .field = {}};
      if (fields.size() == 7) {
        for (std::size_t k = 1; k <= 6; ++k) {
          if (!numbers[k - 1]) {
            refusal.why = RosterRefusal::Why::kNotANumber;
            refusal.field = fields[k];
            break;
          }
        }
      }
      roster.refusals.push_back(refusal);
      continue;
    }
    Student student;
    student.line = line_number;
    student.folder = fields[0];
    student.a_throw = {.mass = *numbers[0],
                       .speed = *numbers[1],
                       .degrees = *numbers[2],
                       .k_linear = *numbers[3],
                       .k_quadratic = *numbers[4],
                       .dt = *numbers[5]};
    const RosterRefusal::Why why = refusal_of(student.a_throw);
    // An empty folder with good numbers is refused too, and `why` is then kFields.
    if (why != RosterRefusal::Why::kFields || student.folder.empty()) {
      roster.refusals.push_back({.why = why, .line = line_number, .field = {}});
      continue;
    }
    roster.students.push_back(std::move(student));
  }
  return roster;
}

}  // namespace check
