#pragma once
// A pie or bar chart of named values ("view": "pie" or "histpgram"), drawn
// with solid brushes; names and values are written when "showtext" is true.
#include <string>
#include <vector>

#include "toolkit/controls/layouts.h"

namespace talmi {

inline constexpr const char* kChartViewClass = "ChartView";

class CChartViewUI : public CVerticalLayoutUI {
 public:
  enum class View { Pie, Bar };
  struct Item {
    std::string name;
    double value;
  };

  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;

  // Negative values count as 0.
  void AddItem(const std::string& name, double value);
  void ClearItems();
  const std::vector<Item>& Items() const { return m_items_; }
  View GetView() const { return m_view; }
  void SetView(View v);
  bool IsShowText() const { return m_showText; }
  bool IsShowHtml() const { return m_showHtml; }
  CDuiString GetShadowImage() const { return m_shadowImage; }
  int GetShadowImageHeight() const { return m_shadowHeight; }
  CDuiString GetPillarImage() const { return m_pillarImage; }
  int GetPillarImageWidth() const { return m_pillarWidth; }
  int GetFont() const { return m_font; }
  // The brush of item i.
  static DWORD ItemColor(size_t i);

  void SetAttribute(const char* name, const char* value) override;
  bool DoPaint(HDC hDC, const RECT& rcPaint, CControlUI* pStopControl) override;

 private:
  void PaintPie(HDC hDC);
  void PaintBars(HDC hDC);
  double Total() const;
  double Largest() const;

  std::vector<Item> m_items_;
  View m_view = View::Pie;
  bool m_showText = false;
  bool m_showHtml = false;
  CDuiString m_shadowImage;
  int m_shadowHeight = 0;
  CDuiString m_pillarImage;
  int m_pillarWidth = 24;
  int m_font = -1;
};

}  // namespace talmi
