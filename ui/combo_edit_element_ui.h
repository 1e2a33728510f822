#pragma once
// One row of the macro editor's event list, built from
// "XML\CustomControlXML\ComboEditElementItem.xml": two labels ("text1",
// "text2") and an edit ("delay_edit"). Notifications of its children of the
// forwarded types are sent on by the row itself, so the list's owner sees
// which row they came from.
#include "toolkit/controls/list.h"

namespace talmi {

class CEditUI;
class CLabelUI;

inline constexpr const char* kComboEditElementClass = "ComboEditContainerElement";
inline constexpr const char* kComboEditElementXml = "XML\\CustomControlXML\\ComboEditElementItem.xml";
inline constexpr const char* kComboEditText1 = "text1";
inline constexpr const char* kComboEditText2 = "text2";
inline constexpr const char* kComboEditDelay = "delay_edit";

class CComboEditContainerElementUI : public CListContainerElementUI {
 public:
  CComboEditContainerElementUI();
  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;

  // Whether the row's skin was found and built.
  bool IsBuilt() const { return m_built; }
  CLabelUI* Text1() const;
  CLabelUI* Text2() const;
  CEditUI* DelayEdit() const;

  CDuiString GetNormalImage() const { return m_normalImage; }
  CDuiString GetHotImage() const { return m_hotImage; }
  CDuiString GetSelectedImage() const { return m_selectedImage; }

  void SetAttribute(const char* name, const char* value) override;
  void DoEvent(TEventUI& event) override;
  void PaintStatusImage(HDC hDC) override;

 private:
  void HookChildren(CControlUI* c);

  CDuiString m_normalImage;
  CDuiString m_hotImage;
  CDuiString m_selectedImage;
  bool m_built = false;
  bool m_hot = false;
};

}  // namespace talmi
