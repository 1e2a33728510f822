#pragma once
// Toolkit-internal: the window manager moves or sizes a frameless window
// for the press that began the drag. On X11 it is told the point of the
// press itself (_NET_WM_MOVERESIZE, as toolkits with their own title bars
// do), so a move that starts once the pointer has travelled keeps the
// grabbed point under the pointer; elsewhere (Wayland) Qt asks the
// compositor, which follows the pointer itself.
#include <QPoint>
#include <Qt>

class QWindow;

namespace talmi {

// edges empty: a move. False when no window manager takes the drag (the
// caller then moves or sizes the window itself).
bool StartSystemDrag(QWindow* window, QPoint pressGlobal, Qt::Edges edges);

}  // namespace talmi
