#pragma once
// Toolkit-internal: the tooltip of the control under the pointer, shown
// after the usual delay and hidden when the pointer leaves it, a button is
// pressed or a key typed. The text is the control's "tooltip" (language
// keys resolved), or the nearest parent's.
#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace talmi {

class CControlUI;
class CPaintManagerUI;

class CToolTipWatch : public QObject {
 public:
  // hover: the window's paint manager (null when it is gone).
  CToolTipWatch(QWidget* host, std::function<CPaintManagerUI*()> manager);

  // After every pointer move: the control the manager now has under it.
  void Moved();
  void Hide();
  // The text shown now ("" when none), for the layout report.
  static QString ShownText();

  static constexpr int kDelayMs = 700;

 private:
  CControlUI* HoverControl() const;
  void Show();

  QWidget* m_host;
  std::function<CPaintManagerUI*()> m_manager;
  QTimer m_timer;
  CControlUI* m_control = nullptr;  // compared only, never used unless still hovered
};

// The text a control's tooltip shows: its own, else the nearest parent's.
CControlUI* ToolTipOwner(CControlUI* control);

}  // namespace talmi
