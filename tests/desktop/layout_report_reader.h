#pragma once
// The program's layout report (--layout-report) as the tests read it: the
// shown windows, their named controls in screen pixels, the open drop-down,
// the focus and the tooltip.
#include <optional>
#include <string>
#include <vector>

namespace talmi::desktop {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  int CenterX() const { return (left + right) / 2; }
  int CenterY() const { return (top + bottom) / 2; }
  bool Empty() const { return right <= left || bottom <= top; }
  bool Inside(const Rect& outer) const {
    return left >= outer.left && top >= outer.top && right <= outer.right && bottom <= outer.bottom;
  }
  bool operator==(const Rect&) const = default;
};

struct Control {
  std::string name, cls, text;
  Rect rect;   // the whole control
  Rect shown;  // what its clipping parents let show
  bool enabled = true;
  std::optional<bool> selected;  // options
  int cursel = -1;               // combos
  int zoom = 1000;
};

struct DropRow {
  int index = -1;
  std::string text;
  Rect rect;
};

struct DropDown {
  std::string combo;
  Rect rect;
  int count = 0;  // rows it holds (shown or scrolled away)
  std::vector<DropRow> rows;  // rows in view
  std::optional<Rect> scrollbar, thumb;
};

struct ReportWindow {
  std::string cls, title;
  Rect rect;
  bool active = false, maximized = false, minimized = false;
  int minWidth = 0, minHeight = 0;
  int dpi = 0;
  bool focusVisible = false;
  std::optional<Control> focus;
  std::vector<Control> controls;
  std::optional<DropDown> dropdown;

  // The first shown control of that name.
  const Control* Find(const std::string& name) const;
  std::vector<const Control*> FindAll(const std::string& name) const;
};

struct ReportDialog {
  std::string cls, title;
  Rect rect;
};

struct Report {
  int sequence = 0;
  std::vector<ReportWindow> windows;
  std::vector<ReportDialog> dialogs;
  std::optional<std::string> tooltip;
  std::optional<Rect> tooltipRect;

  const ReportWindow* Window(const std::string& cls) const;
};

// False while the file is missing or half written.
bool ReadReport(const std::string& path, Report& out);

}  // namespace talmi::desktop
