// What trajectory-check says: each table's verdict in words, the class's
// lines on the console (aligned), the spreadsheet for Russian Excel and the
// end of the report, all from the catalogue.  It prints nothing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "roster.h"
#include "table_check.h"

namespace check {

// One table of one student, checked.
struct CheckedTable {
  std::string folder;  // as the roster or the command line names it, UTF-8
  std::string table;   // the table's file name
  TableVerdict verdict;
};

// The verdict in words, with the mistake where one is recognised;
// `line_end_bytes` is what the program's line end is here.
std::string verdict_text(const TableVerdict& verdict, int line_end_bytes);
// Only the verdict's own words, the first of the CSV's columns of it:
// "совпадает, но ...", "расходится", "строк меньше на 3", "не таблица: ...".
std::string verdict_summary(const TableVerdict& verdict, int line_end_bytes);
std::string mistake_text(Mistake mistake);
// The mistakes recognised, "A или B"; empty for none.
std::string mistakes_text(const std::vector<Mistake>& mistakes);

// The console's lines, one per table, the folders and tables in columns.
std::string console_lines(const std::vector<CheckedTable>& tables, int line_end_bytes);
// The last line: whether every table matched.
std::string closing_line(const std::vector<CheckedTable>& tables);

// The spreadsheet: UTF-8 with a byte-order mark, ';' between fields, decimal
// commas, CR LF; the header, then one row per table.
std::string csv_text(const std::vector<CheckedTable>& tables, int line_end_bytes);

// A line of the roster that was skipped, with the roster's name.
std::string roster_refusal(std::string_view roster_name, const RosterRefusal& refusal);

}  // namespace check
