/*
 * Draws a chart of named values on top of a vertical layout. AddItem and ClearItems edit the item
 * list, and SetAttribute reads the markup settings; each of these asks for a repaint. DoPaint
 * paints the layout first, then clips to the item rectangle and draws either a pie with an
 * optional legend or a row of bars with optional labels. Both views use ItemColor, so item i has
 * the same brush in either view.
 */
#include "ui/chart_view_ui.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "toolkit/core/attr_parse.h"
#include "toolkit/core/paint_manager.h"
#include "toolkit/draw/palette.h"
#include "toolkit/draw/shapes.h"

namespace talmi {

namespace {

// Brushes in turn: accent first, then colours that stay apart on the dark panel.
constexpr DWORD kBrushes[] = {kColorAccent, kColorSuccess, kColorWarning, kColorDanger,
                              0xFF8E6CEF,   0xFF2EC4C4,    0xFFE86FB0,    kColorTextSecondary};

// 96-DPI metrics.
constexpr int kLegendRow = 20;
constexpr int kLegendSwatch = 10;
constexpr int kLegendWidth = 140;
constexpr int kBarLabel = 18;
constexpr int kBarGapMin = 8;
constexpr int kPad = 8;
constexpr double kPieStartDeg = 90.0;

std::string ValueText(double v) {
  CDuiString s;
  s.Format("%g", v);
  return s.str();
}

}  // namespace

CDuiString CChartViewUI::GetClass() const { return "ChartViewUI"; }

void* CChartViewUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, kChartViewClass) == 0) return this;
  return CVerticalLayoutUI::GetInterface(name);
}

// The eight brushes repeat in turn; for example, item 9 gets kBrushes[9 % 8] = kBrushes[1].
DWORD CChartViewUI::ItemColor(size_t i) { return kBrushes[i % std::size(kBrushes)]; }

void CChartViewUI::AddItem(const std::string& name, double value) {
  m_items_.push_back({name, value > 0 ? value : 0});
  Invalidate();
}

void CChartViewUI::ClearItems() {
  m_items_.clear();
  Invalidate();
}

void CChartViewUI::SetView(View v) {
  m_view = v;
  Invalidate();
}

void CChartViewUI::SetAttribute(const char* name, const char* value) {
  const std::string_view n(name), v(value);
  int i = 0;
  // Only "histpgram", in any case, selects bars; any other "view" value, "bar" included, gives the
  // pie. A shadow height of 0 is accepted, a pillar width must be positive, and values that fail
  // to parse leave the current setting unchanged.
  if (n == "view") SetView(CDuiString(value).CompareNoCase("histpgram") == 0 ? View::Bar : View::Pie);
  else if (n == "shadowimage") m_shadowImage = value;
  else if (n == "shadowimageheight") { if (ParseInt(v, i) && i >= 0) m_shadowHeight = i; }
  else if (n == "pillarimage") m_pillarImage = value;
  else if (n == "pillarimagewidth") { if (ParseInt(v, i) && i > 0) m_pillarWidth = i; }
  else if (n == "showhtml") m_showHtml = ParseBool(v);
  else if (n == "showtext") m_showText = ParseBool(v);
  else if (n == "font") { if (ParseInt(v, i)) m_font = i; }
  else CVerticalLayoutUI::SetAttribute(name, value);
}

double CChartViewUI::Total() const {
  double t = 0;
  for (const Item& it : m_items_) t += it.value;
  return t;
}

double CChartViewUI::Largest() const {
  double m = 0;
  for (const Item& it : m_items_) m = std::max(m, it.value);
  return m;
}

bool CChartViewUI::DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) {
  // When the base paint returns false, the chart is skipped and false is passed on. The push and
  // pop around the drawing keep overflowing slices, legend rows and labels inside the item
  // rectangle.
  if (!CVerticalLayoutUI::DoPaint(hDC, rcPaint, pStopControl)) return false;
  if (m_items_.empty()) return true;
  CRenderEngine::PushClip(hDC, m_rcItem);
  if (m_view == View::Pie) PaintPie(hDC);
  else PaintBars(hDC);
  CRenderEngine::PopClip(hDC);
  return true;
}

void CChartViewUI::PaintPie(HDC hDC) {
  const RECT content = GetContentRect();
  const int legend = m_showText ? Scale(kLegendWidth) : 0;
  // The pie is a square that fits both the space left of the legend and the height. Example at 96
  // DPI: a 300x150 content area with text shown gives min(300 - 140 - 8, 150) = 150.
  const int side = std::max(0, std::min(RectWidth(content) - legend - Scale(kPad), RectHeight(content)));
  const RECT pie{content.left, content.top + (RectHeight(content) - side) / 2, content.left + side,
                 content.top + (RectHeight(content) - side) / 2 + side};
  const double total = Total();
  double start = kPieStartDeg;
  for (size_t i = 0; i < m_items_.size() && total > 0; ++i) {
    // A negative sweep runs clockwise from the top. Example: values 1 and 3 give sweeps of -90 and
    // -270 degrees. When every value is 0, no slices are drawn, but the legend still is.
    const double span = -360.0 * m_items_[i].value / total;  // clockwise
    CShapeRender::DrawPie(hDC, pie, start, span, ItemColor(i));
    start += span;
  }
  if (!m_showText) return;
  const int row = Scale(kLegendRow), sw = Scale(kLegendSwatch);
  // The legend block is centred vertically; with more rows than the height holds, it starts above
  // the content and the clip cuts it off.
  int top = content.top + (RectHeight(content) - row * static_cast<int>(m_items_.size())) / 2;
  const int left = pie.right + Scale(kPad) * 2;
  for (size_t i = 0; i < m_items_.size(); ++i, top += row) {
    const RECT swatch{left, top + (row - sw) / 2, left + sw, top + (row - sw) / 2 + sw};
    CRenderEngine::DrawColor(hDC, swatch, ItemColor(i), Scale(2));
    const std::string text = m_items_[i].name + "  " + ValueText(m_items_[i].value);
    CRenderEngine::DrawText(hDC, m_pManager, RECT{swatch.right + Scale(6), top, content.right, top + row}, text,
                            kColorText, m_font, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
  }
}

void CChartViewUI::PaintBars(HDC hDC) {
  const RECT content = GetContentRect();
  const int label = m_showText ? Scale(kBarLabel) : 0;
  // A band of label height is kept below the baseline for names and above the bars for values.
  const int base = content.bottom - label;
  const int top = content.top + label;  // the value above the tallest bar
  const int n = static_cast<int>(m_items_.size());
  const int pillar = Scale(m_pillarWidth);
  // n is at least 1 here because DoPaint returns early on an empty list. Example: a 300-pixel
  // width and 5 items give 60-pixel slots; a 24-pixel pillar fits within 60 - 8, so each bar is 24
  // wide and sits 18 pixels in from its slot edge.
  const int slot = RectWidth(content) / n;
  const int width = std::min(pillar, std::max(1, slot - Scale(kBarGapMin)));
  const double largest = Largest();
  // A set shadow image with a positive height is drawn below the baseline; otherwise a 1-pixel
  // border line is drawn just above it.
  if (!m_shadowImage.IsEmpty() && m_shadowHeight > 0)
    CRenderEngine::DrawImageString(hDC, m_pManager, RECT{content.left, base, content.right, base + Scale(m_shadowHeight)},
                                   m_rcPaint, m_shadowImage);
  else
    CRenderEngine::DrawColor(hDC, RECT{content.left, base - 1, content.right, base}, kColorBorder);
  for (int i = 0; i < n; ++i) {
    const Item& it = m_items_[static_cast<size_t>(i)];
    // Heights are relative to the largest value. Example: 100 pixels of room, a value of 5 and a
    // largest value of 20 give a 25-pixel bar.
    const int h = largest > 0 ? static_cast<int>((base - top) * it.value / largest) : 0;
    const int left = content.left + i * slot + (slot - width) / 2;
    const RECT bar{left, base - h, left + width, base};
    // The solid brush is used when no pillar image is set or when drawing the image fails.
    if (m_pillarImage.IsEmpty() || !CRenderEngine::DrawImageString(hDC, m_pManager, bar, m_rcPaint, m_pillarImage))
      CRenderEngine::DrawColor(hDC, bar, ItemColor(static_cast<size_t>(i)), Scale(2));
    if (!m_showText) continue;
    // Only the horizontal extent of this rectangle is used.
    const RECT slotRect{content.left + i * slot, 0, content.left + (i + 1) * slot, 0};
    CRenderEngine::DrawText(hDC, m_pManager, RECT{slotRect.left, base, slotRect.right, content.bottom}, it.name,
                            kColorTextSecondary, m_font, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS);
    // The value label fits in one label-high band just above the bar's top.
    CRenderEngine::DrawText(hDC, m_pManager, RECT{slotRect.left, bar.top - label, slotRect.right, bar.top},
                            ValueText(it.value), kColorText, m_font, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
}

}  // namespace talmi
