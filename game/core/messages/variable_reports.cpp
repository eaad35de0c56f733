/*
 * Turns a numbered variable-access report into the error box's three lines by looking up one row
 * of a fixed table. The row decides which of id, value and text fill the first line's format,
 * whether the second line shows the processing point, and whether the third line names the target
 * id. Lines a row does not use stay empty.
 */
#include "game/core/messages/variable_reports.h"

#include <array>
#include <string>

#include "game/core/messages/error_box.h"
#include "game/core/messages/format_text.h"
#include "game/core/messages/processing_point.h"
#include "game/core/messages/variable_reports_texts.h"

namespace game {
namespace {

// What fills the first line's fields.
enum class Fields { kNone, kId, kIdAndValue, kIdAndText };

struct ReportRow {
    const char* format;
    Fields fields;
    bool pointLine;   // the processing point as the second line
    bool targetLine;  // the target ID as the third line
};

// Rows are in report order, so row n-1 holds report n. A new report needs its enumerator and its
// row added at the same position.
constexpr std::array<ReportRow, 16> kReports{{
    {kReport1, Fields::kId, true, false},
    {kReport2, Fields::kNone, true, false},
    {kReport3, Fields::kNone, false, false},
    {kReport4, Fields::kNone, true, true},
    {kReport5, Fields::kNone, true, true},
    {kReport6, Fields::kNone, true, true},
    {kReport7, Fields::kIdAndValue, true, false},
    {kReport8, Fields::kNone, true, false},
    {kReport9, Fields::kNone, true, true},
    {kReport10, Fields::kNone, true, true},
    {kReport11, Fields::kNone, true, true},
    {kReport12, Fields::kNone, true, true},
    {kReport13, Fields::kNone, true, true},
    {kReport14, Fields::kIdAndText, true, false},
    {kReport15, Fields::kNone, true, false},
    {kReport16, Fields::kId, true, false},
}};

std::string FirstLine(const ReportRow& row, std::int32_t id, std::int32_t value,
                      std::string_view text) {
    switch (row.fields) {
        case Fields::kId:
            return FormatText(row.format, id);
        case Fields::kIdAndValue:
            return FormatText(row.format, id, value);
        case Fields::kIdAndText:
            return FormatText(row.format, id, std::string(text).c_str());
        case Fields::kNone:
            break;
    }
    // A format with no fields is shown as it stands, without passing through FormatText.
    return row.format;
}

}  // namespace

void ShowVariableReport(VariableReport report, std::int32_t id, std::int32_t value,
                        std::string_view text) {
    // report must be 1 to 16, because the enumeration starts at 1 and the table has sixteen rows.
    const ReportRow& row = kReports[static_cast<std::size_t>(report) - 1];
    ShowErrorBox(FirstLine(row, id, value, text), row.pointLine ? GetProcessingPointText() : "",
                 row.targetLine ? FormatText(kTarget, id) : "");
}

}  // namespace game
