#pragma once
// What the windows show, written as JSON for tests and scripts that drive
// the program from outside (a real X server, synthetic input): after the
// windows were painted, at most a few times a second, the file is replaced
// with every shown window (class, title, screen rectangle, DPI, activation,
// focus), every named control that is shown (screen rectangle, the part not
// clipped away, class, text, state), the open drop-down of a combo (rows and
// scroll bar), the tooltip on screen and other top-level windows (dialogs).
// Off unless a path is set.
#include <string>

namespace talmi {

void EnableLayoutReport(const std::string& path);
bool IsLayoutReportEnabled();
// Toolkit-internal: a window painted; the report follows shortly.
void NoteWindowPainted();
// Writes the report now (also what the timer does).
void WriteLayoutReport();

}  // namespace talmi
