/*
 * Creates, pumps and tears down the process's QApplication. InitToolkit makes one only when none
 * exists and gives it the Fusion style, the dark palette and the tooltip style sheet. g_ownApp
 * records that object so ShutdownToolkit deletes only an application made here. ProcessUiEvents
 * first runs pending deferred deletions and then handles queued events, either in a single pass or
 * repeatedly for the given time.
 */
#include "toolkit/window/toolkit_app.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPalette>
#include <QStyleFactory>

#include "toolkit/draw/palette.h"

namespace talmi {
namespace {

// Non-null only while an application created by InitToolkit exists.
QApplication* g_ownApp = nullptr;

// Tooltips are Qt's: they get the program's raised surface, text and border
// colours (palette.h) rather than the desktop's light face.
constexpr const char* kToolTipStyle =
    "QToolTip { color: #E6E8EE; background-color: #272B34; border: 1px solid #343946; padding: 3px 6px; }";

// Only the red, green and blue parts are kept, so each colour is opaque.
QColor Rgb(DWORD c) { return QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)); }

// What Qt draws itself (its file dialog where the desktop has none of its
// own) takes the program's dark colours rather than the desktop's light ones.
QPalette DarkPalette() {
  QPalette p;
  p.setColor(QPalette::Window, Rgb(kColorSurface));
  p.setColor(QPalette::WindowText, Rgb(kColorText));
  p.setColor(QPalette::Base, Rgb(kColorWindow));
  p.setColor(QPalette::AlternateBase, Rgb(kColorSurface));
  p.setColor(QPalette::Text, Rgb(kColorText));
  p.setColor(QPalette::Button, Rgb(kColorRaised));
  p.setColor(QPalette::ButtonText, Rgb(kColorText));
  p.setColor(QPalette::BrightText, Qt::white);
  p.setColor(QPalette::Highlight, Rgb(kColorAccent));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::ToolTipBase, Rgb(kColorRaised));
  p.setColor(QPalette::ToolTipText, Rgb(kColorText));
  p.setColor(QPalette::PlaceholderText, Rgb(kColorTextSecondary));
  p.setColor(QPalette::Light, Rgb(kColorBorder));
  p.setColor(QPalette::Midlight, Rgb(kColorRaised));
  p.setColor(QPalette::Mid, Rgb(kColorBorder));
  p.setColor(QPalette::Dark, Rgb(kColorWindow));
  p.setColor(QPalette::Shadow, Qt::black);
  p.setColor(QPalette::Link, Rgb(kColorAccent));
  // All three text roles share one dimmed colour when disabled; the other roles look the same in
  // every state.
  for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    p.setColor(QPalette::Disabled, role, Rgb(kColorTextDisabled));
  return p;
}

}  // namespace

bool InitToolkit(int& argc, char** argv) {
  // An application created elsewhere is left untouched: it gets no style, palette or tooltip
  // sheet, and g_ownApp stays null.
  if (QCoreApplication::instance()) return true;
  g_ownApp = new QApplication(argc, argv);
  // When Fusion is not available the default style stays.
  if (QStyle* fusion = QStyleFactory::create("Fusion")) QApplication::setStyle(fusion);
  QApplication::setPalette(DarkPalette());
  g_ownApp->setStyleSheet(kToolTipStyle);
  return true;
}

void ShutdownToolkit() {
  if (!g_ownApp) return;
  // Pending deleteLater objects are destroyed while the application still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  delete g_ownApp;
  g_ownApp = nullptr;
}

void ProcessUiEvents(int ms) {
  if (!QCoreApplication::instance()) return;
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // For ms at or below zero, events are handled once without waiting.
  if (ms <= 0) {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return;
  }
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, ms);
}

}  // namespace talmi
