/*
 * Turns checked tables into text by filling catalogue phrases with values from each verdict.
 * `verdict_summary` gives the bare verdict, and `verdict_text` builds on it, adding the place of a
 * difference and the likely mistakes. The console lines use the full text, while the spreadsheet
 * uses the summary and puts the details in columns of their own. Names and rows from outside go
 * through `shown` before they reach the console lines or a roster refusal. No state is kept
 * between calls.
 */
#include "check_report.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "catalogue.h"
#include "csv_field.h"
#include "number_text.h"
#include "system_reason.h"
#include "template_fill.h"
#include "utf8.h"

namespace check {
namespace {

using template_fill::fill;

// Text shown safely: control bytes as \xNN, at most `room` characters.
std::string shown(std::string_view text, std::size_t room = 120) {
  std::string out;
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size();) {
    // Tested before the next character is read, so a text of exactly `room` characters gets no
    // ellipsis. An escape counts as one character though it takes four places.
    if (characters == room) {
      out += texts::kEllipsis;
      break;
    }
    const auto lead = static_cast<unsigned char>(text[i]);
    const utf8::Character c = utf8::next(text, i);
    // A length of 0 is taken as a byte that starts no readable character. It is escaped alone and
    // stepped over by one, so the loop moves on even in broken text. An ESC byte, 0x1B, splits
    // into 1 and B and comes out as \x1B.
    if (c.length == 0 || lead < 0x20 || lead == 0x7F) {
      constexpr char kHex[] = "0123456789ABCDEF";
      out += "\\x";
      out += kHex[lead >> 4];
      out += kHex[lead & 0xF];
      ++i;
    } else {
      out.append(text.substr(i, c.length));
      i += c.length;
    }
    ++characters;
  }
  return out;
}

// Lists how a form departs from the program's own: CP1251, a decimal comma and the line end told
// by `line_end_bytes`. What agrees adds nothing, so a form with no departures gives an empty
// string.
std::string form_text(const Form& form, int line_end_bytes) {
  std::vector<std::string_view> parts;
  switch (form.encoding) {
    case Encoding::kCp1251:
      break;
    case Encoding::kUtf8:
      parts.push_back(texts::kFormUtf8);
      break;
    case Encoding::kUtf8Mark:
      parts.push_back(texts::kFormUtf8Mark);
      break;
    case Encoding::kUtf16Little:
      parts.push_back(texts::kFormUtf16Little);
      break;
    case Encoding::kUtf16Big:
      parts.push_back(texts::kFormUtf16Big);
      break;
  }
  if (form.decimal_point) parts.push_back(texts::kFormDecimalPoint);
  // 2 stands for CR LF, any other count for LF. A file with LF is thus named as different where
  // the count is 2 and passed over where it is 1.
  const LineEnds own = line_end_bytes == 2 ? LineEnds::kCrLf : LineEnds::kLf;
  if (form.line_ends != own) {
    switch (form.line_ends) {
      case LineEnds::kLf:
        parts.push_back(texts::kFormLf);
        break;
      case LineEnds::kCrLf:
        parts.push_back(texts::kFormCrLf);
        break;
      case LineEnds::kMixed:
        parts.push_back(texts::kFormMixedEnds);
        break;
      case LineEnds::kNone:
        parts.push_back(texts::kFormNoEnds);
        break;
    }
  }
  if (form.no_title) parts.push_back(texts::kFormNoTitle);
  if (form.title_words) parts.push_back(texts::kFormTitleWords);
  if (form.row_words) parts.push_back(texts::kFormRowWords);
  if (form.spaces) parts.push_back(texts::kFormSpaces);
  if (form.empty_lines) parts.push_back(texts::kFormEmptyLines);
  if (form.empty_line_at_end) parts.push_back(texts::kFormEmptyLineAtEnd);
  // A file without any line end has been named by kFormNoEnds already; the missing last one would
  // say it twice.
  if (form.no_last_line_end && form.line_ends != LineEnds::kNone) {
    parts.push_back(texts::kFormNoLastLineEnd);
  }
  std::string out;
  for (const std::string_view part : parts) {
    if (!out.empty()) out += texts::kListSeparator;
    out += part;
  }
  return out;
}

// Which fields of the verdict are read depends on `why`: the size for a file too large, the error
// number for an unreadable one, the line for a binary file or a bad line.
std::string not_a_table_reason(const TableVerdict& verdict) {
  switch (verdict.why) {
    case NotATable::kFolder:
      return std::string(texts::kNotTableFolder);
    case NotATable::kPipe:
      return std::string(texts::kNotTablePipe);
    case NotATable::kDevice:
      return std::string(texts::kNotTableDevice);
    case NotATable::kSocket:
      return std::string(texts::kNotTableSocket);
    case NotATable::kNotRegular:
      return std::string(texts::kNotTableSpecial);
    case NotATable::kTooLarge:
      // Shifting right by 20 gives the limit in whole mebibytes: 1048576 bytes would show as 1.
      // The size goes in as the verdict holds it, without that shift.
      return fill(texts::kNotTableTooLarge, {{"limit", std::to_string(kMaxStudentFileBytes >> 20)},
                                             {"size", std::to_string(verdict.size)}});
    case NotATable::kUnreadable:
      return fill(texts::kNotTableUnreadable,
                  {{"reason", system_reason::text(verdict.error_number)}});
    case NotATable::kBinary:
      return fill(texts::kNotTableBinary, {{"line", std::to_string(verdict.line)}});
    case NotATable::kNoRows:
      return std::string(texts::kNotTableEmpty);
    case NotATable::kBadLine:
      return fill(texts::kNotTableLine, {{"line", std::to_string(verdict.line)}});
  }
  // There is no `default` above, so a compiler can warn when a new reason has no case; this return
  // serves a value outside the enumeration.
  return {};
}

std::string metres(double value) { return number_text::fixed(value, 5); }

}  // namespace

std::string mistake_text(Mistake mistake) {
  switch (mistake) {
    case Mistake::kStepCountTime:
      return std::string(texts::kMistakeStepCountTime);
    case Mistake::kDegrees:
      return std::string(texts::kMistakeDegrees);
    case Mistake::kGravity98:
      return std::string(texts::kMistakeGravity98);
    case Mistake::kGravity981:
      return std::string(texts::kMistakeGravity981);
    case Mistake::kLandingAboveGround:
      return std::string(texts::kMistakeLandingAboveGround);
    case Mistake::kLandingNotBelow:
      return std::string(texts::kMistakeLandingNotBelow);
    case Mistake::kLandingNoLaunchRow:
      return std::string(texts::kMistakeLandingNoLaunchRow);
    case Mistake::kLandingPastGround:
      return std::string(texts::kMistakeLandingPastGround);
    case Mistake::kEuler:
      return std::string(texts::kMistakeEuler);
    case Mistake::kEulerCromer:
      return std::string(texts::kMistakeEulerCromer);
    case Mistake::kVelocityVerlet:
      return std::string(texts::kMistakeVelocityVerlet);
    case Mistake::kStartAtRest:
      return std::string(texts::kMistakeStartAtRest);
    case Mistake::kStartWithForce:
      return std::string(texts::kMistakeStartWithForce);
    case Mistake::kDragSign:
      return std::string(texts::kMistakeDragSign);
    case Mistake::kCoefficientsSwapped:
      return std::string(texts::kMistakeCoefficientsSwapped);
    case Mistake::kKForKPerMass:
      return std::string(texts::kMistakeKForKPerMass);
    case Mistake::kColumnsSwapped:
      return std::string(texts::kMistakeColumnsSwapped);
  }
  return {};
}

// Several mistakes may explain the same table, so they are joined as alternatives, in the order
// given.
std::string mistakes_text(const std::vector<Mistake>& mistakes) {
  std::string out;
  for (const Mistake mistake : mistakes) {
    if (!out.empty()) out += texts::kMistakeOr;
    out += mistake_text(mistake);
  }
  return out;
}

std::string verdict_summary(const TableVerdict& verdict, int line_end_bytes) {
  switch (verdict.verdict) {
    case Verdict::kMatches:
      return std::string(texts::kVerdictMatches);
    case Verdict::kMatchesForm:
      return fill(texts::kVerdictMatchesForm,
                  {{"differences", form_text(verdict.form, line_end_bytes)}});
    case Verdict::kDiffers:
      return std::string(texts::kVerdictDiffers);
    case Verdict::kFewerRows:
      // `rows_apart` goes in as a bare count; the phrase chosen by the case says whether the rows
      // are fewer or more.
      return fill(texts::kVerdictFewerRows, {{"n", std::to_string(verdict.rows_apart)}});
    case Verdict::kMoreRows:
      return fill(texts::kVerdictMoreRows, {{"n", std::to_string(verdict.rows_apart)}});
    case Verdict::kNoFile:
      return std::string(texts::kVerdictNoFile);
    case Verdict::kNotATable:
      return fill(texts::kVerdictNotATable, {{"reason", not_a_table_reason(verdict)}});
  }
  return {};
}

std::string verdict_text(const TableVerdict& verdict, int line_end_bytes) {
  std::string text = verdict_summary(verdict, line_end_bytes);
  // A difference has more to tell than the summary holds, so its text is built anew; the other
  // verdicts keep the summary. Both rows go through `shown`, since a student's row may hold
  // control bytes or be very long.
  if (verdict.verdict == Verdict::kDiffers) {
    text = fill(texts::kVerdictDiffersAt, {{"line", std::to_string(verdict.line)},
                                           {"expected", shown(verdict.expected_row)},
                                           {"written", shown(verdict.written_row)},
                                           {"deviation", metres(verdict.deviation)},
                                           {"t", metres(verdict.deviation_t)}});
    if (verdict.non_finite) text += texts::kVerdictNonFinite;
  }
  // Comes last, because the text built so far, with the non-finite note if there is one, becomes a
  // part of this phrase.
  if (!verdict.mistakes.empty()) {
    text = fill(texts::kVerdictMistake,
                {{"verdict", text}, {"mistake", mistakes_text(verdict.mistakes)}});
  }
  return text;
}

std::string console_lines(const std::vector<CheckedTable>& tables, int line_end_bytes) {
  // Two passes: the widths must be known before the first line is padded. They are measured in
  // characters on the shown form, since an escape makes a name longer and a Cyrillic letter takes
  // two bytes in UTF-8.
  std::size_t folder_width = 0, table_width = 0;
  for (const CheckedTable& table : tables) {
    folder_width = std::max(folder_width, utf8::length(shown(table.folder)));
    table_width = std::max(table_width, utf8::length(shown(table.table)));
  }
  std::string out;
  for (const CheckedTable& table : tables) {
    std::string folder = shown(table.folder);
    // Cannot go below zero: the width is the greatest length of these same shown names. With a
    // width of 6, a name of 4 letters gets 2 spaces.
    folder.append(folder_width - utf8::length(folder), ' ');
    std::string name = shown(table.table);
    name.append(table_width - utf8::length(name), ' ');
    out += fill(texts::kCheckLine, {{"folder", folder},
                                    {"table", name},
                                    {"verdict", verdict_text(table.verdict, line_end_bytes)}});
  }
  return out;
}

std::string closing_line(const std::vector<CheckedTable>& tables) {
  const auto matched_count = static_cast<std::uint64_t>(
      std::count_if(tables.begin(), tables.end(),
                    [](const CheckedTable& table) { return matched(table.verdict.verdict); }));
  const auto count = static_cast<std::uint64_t>(tables.size());
  // An empty list gives 0 of 0 and so counts as all matched.
  if (matched_count == count) {
    return fill(texts::kCheckAllMatched, {{"tables", number_text::counted(count, texts::kTables)}});
  }
  return fill(texts::kCheckNotAllMatched,
              {{"matched", std::to_string(matched_count)}, {"count", std::to_string(count)}});
}

std::string csv_text(const std::vector<CheckedTable>& tables, int line_end_bytes) {
  // Without this mark Excel may read the file in the system's code page, and Cyrillic text would
  // come out garbled.
  std::string out = "\xEF\xBB\xBF";
  out += texts::kCheckCsvHeader;
  out += "\r\n";
  for (const CheckedTable& table : tables) {
    const TableVerdict& v = table.verdict;
    const bool differs = v.verdict == Verdict::kDiffers;
    out += spreadsheet::field(table.folder);
    out += ';';
    out += spreadsheet::field(table.table);
    out += ';';
    out += spreadsheet::field(verdict_summary(v, line_end_bytes));
    out += ';';
    // The separators are written whether or not the table differs, so each row keeps its six
    // fields; for other verdicts the line and the deviation stay empty.
    if (differs) out += std::to_string(v.line);
    out += ';';
    if (differs) out += metres(v.deviation);
    out += ';';
    out += spreadsheet::field(mistakes_text(v.mistakes));
    out += "\r\n";
  }
  return out;
}

std::string roster_refusal(std::string_view roster_name, const RosterRefusal& refusal) {
  std::string reason;
  // Each case gives just the reason; the file and the line are added at the end. A field that is
  // not a number is quoted, cut at 40 characters so that a long one does not bury the rest.
  switch (refusal.why) {
    case RosterRefusal::Why::kFields:
      reason = texts::kRosterFields;
      break;
    case RosterRefusal::Why::kNotANumber:
      reason = fill(texts::kRosterNotANumber,
                    {{"field", std::string(texts::kOpenQuote) + shown(refusal.field, 40) +
                                   std::string(texts::kCloseQuote)}});
      break;
    case RosterRefusal::Why::kNotAValue:
      reason = texts::kRosterNotAValue;
      break;
    case RosterRefusal::Why::kZeroMass:
      reason = texts::kRosterZeroMass;
      break;
    case RosterRefusal::Why::kZeroStep:
      reason = texts::kRosterZeroStep;
      break;
  }
  return fill(
      texts::kRosterLine,
      {{"file", shown(roster_name)}, {"line", std::to_string(refusal.line)}, {"reason", reason}});
}

}  // namespace check
