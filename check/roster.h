// A class's roster, as Russian spreadsheets save a CSV: ';' between the
// fields, decimal commas (or points), an optional header and byte-order
// mark, CR LF or LF, CP1251 or UTF-8.  One line per student: the folder,
// then the six numbers of the dialogue (the angle in degrees).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "expected_table.h"

namespace check {

struct Student {
  std::uint64_t line = 0;  // in the roster, 1-based
  std::string folder;      // UTF-8, as written
  Throw a_throw;
};

// A line of the roster that is no student's.
struct RosterRefusal {
  enum class Why {
    kFields,      // not a folder and six numbers
    kNotANumber,  // `field` is no number
    kNotAValue,   // `field` is NaN
    kZeroMass,
    kZeroStep,
  } why = Why::kFields;
  std::uint64_t line = 0;
  std::string field;  // kNotANumber, kNotAValue: as written
};

struct Roster {
  std::vector<Student> students;
  std::vector<RosterRefusal> refusals;
  bool binary = false;  // no text at all
};

// The roster from its text (any of the encodings above).
Roster read_roster(std::string_view bytes);

// Why the six numbers make no throw to check, as the dialogue refuses them:
// a zero mass, a zero step, a NaN.  kFields where there is nothing wrong.
RosterRefusal::Why refusal_of(const Throw& a_throw);

}  // namespace check
