/*
 * Builds a JSON snapshot of the visible toolkit windows, their shown controls, any open drop-down,
 * the tooltip and other visible top-level widgets, and replaces the file at the set path in one
 * piece. NoteWindowPainted, called from each paint, schedules one write after kReportDelayMs, and
 * a repeating timer from EnableLayoutReport adds writes between paints. Rectangles are screen
 * [left, top, right, bottom] with exclusive right and bottom.
 */
#include "toolkit/window/layout_report.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <algorithm>

#include "toolkit/controls/button.h"
#include "toolkit/controls/combo.h"
#include "toolkit/core/control.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/window/tooltip_watch.h"
#include "toolkit/window/window_core.h"

namespace talmi {
namespace {

// This delay lets a burst of paints produce a single report.
constexpr int kReportDelayMs = 150;
// Also written this often: dialogs and tooltips are not painted by us.
constexpr int kReportRefreshMs = 500;

struct ReportState {
  std::string path;
  bool scheduled = false;
  int sequence = 0;
};

ReportState& State() {
  static ReportState state;
  return state;
}

// Client coordinates become screen coordinates by adding the origin: (10,20,110,70) with origin
// (300,200) gives [310,220,410,270].
QJsonArray Rect(const RECT& r, QPoint origin) {
  return QJsonArray{int(r.left + origin.x()), int(r.top + origin.y()), int(r.right + origin.x()),
                    int(r.bottom + origin.y())};
}

// QRect's right and bottom are inclusive, so a 100x50 rect at (10,20) becomes [10,20,110,70].
QJsonArray Rect(const QRect& r) { return QJsonArray{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// The return value is always null, so the search never stops early and every control visited is
// recorded.
CControlUI* Collect(CControlUI* c, void* data) {
  auto* all = static_cast<std::vector<CControlUI*>*>(data);
  all->push_back(c);
  return nullptr;
}

QJsonObject DropDown(CComboUI* combo, QPoint origin) {
  QJsonObject o;
  o["combo"] = QString::fromUtf8(combo->GetName().GetData());
  const RECT box = combo->GetDropBoxRect();
  o["rect"] = Rect(box, origin);
  QJsonArray rows;
  for (int i = 0; i < combo->GetCount(); ++i) {
    CControlUI* row = combo->GetItemAt(i);
    const RECT r = row->GetPos();
    // Only visible rows that overlap the box vertically are listed; a row whose edge just touches
    // the box is left out.
    if (!row->IsVisible() || r.bottom <= box.top || r.top >= box.bottom) continue;
    rows.append(QJsonObject{{"index", i}, {"text", QString::fromUtf8(row->GetText().GetData())},
                            {"rect", Rect(r, origin)}});
  }
  o["rows"] = rows;
  o["count"] = combo->GetVisibleCount();
  const RECT bar = combo->GetDropScrollBarRect();
  if (!IsRectEmpty(bar)) {
    o["scrollbar"] = Rect(bar, origin);
    o["thumb"] = Rect(combo->GetDropThumbRect(), origin);
  }
  return o;
}

QJsonObject Control(CControlUI* c, QPoint origin) {
  QJsonObject o{{"name", QString::fromUtf8(c->GetName().GetData())},
                {"class", QString::fromUtf8(c->GetClass().GetData())},
                {"rect", Rect(c->GetPos(), origin)},
                {"shown", Rect(ShownPart(c), origin)},
                {"text", QString::fromUtf8(c->GetText().GetData())},
                {"enabled", IsEnabledInTree(c)}};
  if (auto* option = static_cast<COptionUI*>(c->GetInterface(DUI_CTR_OPTION))) o["selected"] = option->IsSelected();
  if (auto* combo = static_cast<CComboUI*>(c->GetInterface(DUI_CTR_COMBO))) o["cursel"] = combo->GetCurSel();
  if (c->GetZoom() != 1000) o["zoom"] = c->GetZoom();
  return o;
}

QJsonObject Window(const WindowCore& core) {
  QWidget* host = core.host;
  CPaintManagerUI* pm = core.pm;
  const QPoint origin = host->mapToGlobal(QPoint(0, 0));
  QJsonObject w{{"class", QString::fromUtf8(core.className.GetData())},
                {"title", host->windowTitle()},
                {"rect", Rect(QRect(origin, host->size()))},
                {"active", host->isActiveWindow()},
                {"maximized", host->isMaximized()},
                {"minimized", host->isMinimized()},
                {"minsize", QJsonArray{host->minimumWidth(), host->minimumHeight()}}};
  if (!pm) return w;
  w["dpi"] = pm->GetDPI();
  w["focusVisible"] = pm->IsFocusVisible();
  if (CControlUI* f = pm->GetFocus()) w["focus"] = Control(f, origin);
  QJsonArray controls;
  std::vector<CControlUI*> all;
  if (CControlUI* root = pm->GetRoot()) root->FindControl(Collect, &all, UIFIND_ALL | UIFIND_ME_FIRST);
  for (CControlUI* c : all) {
    if (!IsShownInTree(c)) continue;
    auto* combo = static_cast<CComboUI*>(c->GetInterface(DUI_CTR_COMBO));
    if (combo && combo->IsDropped()) w["dropdown"] = DropDown(combo, origin);
    if (!c->GetName().IsEmpty()) controls.append(Control(c, origin));
  }
  w["controls"] = controls;
  return w;
}

QJsonObject Report() {
  QJsonArray windows;
  QJsonArray others;
  std::vector<QWidget*> hosts;
  for (const auto& core : AllCores()) {
    // Toolkit hosts are remembered so that the top-level pass below does not list them again as
    // dialogs.
    if (core->destroying || !core->host || !core->host->isVisible()) continue;
    hosts.push_back(core->host);
    windows.append(Window(*core));
  }
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (!w->isVisible() || std::find(hosts.begin(), hosts.end(), w) != hosts.end()) continue;
    // Qt's tooltip label is skipped here and reported under "tooltip" with the text the tooltip
    // watch holds.
    if (w->objectName() == "qtooltip_label") continue;
    others.append(QJsonObject{{"class", QString::fromUtf8(w->metaObject()->className())},
                              {"title", w->windowTitle()},
                              {"rect", Rect(w->frameGeometry())}});
  }
  QJsonObject report{{"sequence", ++State().sequence}, {"windows", windows}, {"dialogs", others}};
  const QString tip = CToolTipWatch::ShownText();
  if (!tip.isEmpty()) {
    QJsonObject t{{"text", tip}};
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->objectName() == "qtooltip_label" && w->isVisible()) t["rect"] = Rect(w->frameGeometry());
    report["tooltip"] = t;
  }
  return report;
}

}  // namespace

// The refresh timer is made at most once, and only with a non-empty path and an existing
// application. Later calls just change the path, and an empty path stops writes because
// WriteLayoutReport checks it, while the timer keeps firing.
void EnableLayoutReport(const std::string& path) {
  State().path = path;
  static QTimer* refresh = nullptr;
  if (path.empty() || refresh || !QCoreApplication::instance()) return;
  refresh = new QTimer(QCoreApplication::instance());
  QObject::connect(refresh, &QTimer::timeout, [] { WriteLayoutReport(); });
  refresh->start(kReportRefreshMs);
}

bool IsLayoutReportEnabled() { return !State().path.empty(); }

void NoteWindowPainted() {
  ReportState& s = State();
  // Only one write is pending at a time, so paints before it fires add nothing.
  if (s.path.empty() || s.scheduled) return;
  s.scheduled = true;
  QTimer::singleShot(kReportDelayMs, [] { WriteLayoutReport(); });
}

void WriteLayoutReport() {
  ReportState& s = State();
  // The flag is cleared first so that any paint from here on schedules the next write.
  s.scheduled = false;
  if (s.path.empty()) return;
  // QSaveFile writes to a temporary file and replaces the target only at commit, so a reader never
  // sees half a report. A failed open skips this report.
  QSaveFile file(QString::fromStdString(s.path));
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write(QJsonDocument(Report()).toJson(QJsonDocument::Compact));
  file.commit();
}

}  // namespace talmi
