/*
 * Shows an error box with the damaged file's name formatted into a fixed text, and can then end
 * the program with exit code 1.
 */
#include "game/core/data_files/damaged_data_file.h"

#include "game/core/data_files/damaged_data_file_texts.h"
#include "game/core/messages/error_box.h"
#include "game/core/messages/exit_program.h"
#include "game/core/messages/format_text.h"

namespace game {

void ReportDamagedDataFile(const std::string& fileName) {
    ShowErrorBox(FormatText(kDamagedFormat, fileName.c_str()), "", "");
}

// The report is shown first, so the error box appears before the exit.
void StopOnDamagedDataFile(const std::string& fileName) {
    ReportDamagedDataFile(fileName);
    ExitProgram(1);
}

}  // namespace game
