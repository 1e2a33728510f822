#pragma once
// Buttons with an extra picture ("handimage"): CHandImgButtonUI adds a delete
// glyph in its top-right corner that sends "click_handdelete" instead of
// "click"; CHandImgSelectButtonUI is a selectable option with the picture
// and a cursor name. Both send "msenter" and "msleave" on hover.
#include <map>
#include <string>

#include "toolkit/controls/button.h"

namespace talmi {

inline constexpr const char* kHandImgButtonClass = "HandImgButton";
inline constexpr const char* kHandImgSelectButtonClass = "HandImgSelectButton";

class CHandImgButtonUI : public CButtonUI {
 public:
  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;

  // The hand picture's description: "file='<handimage>'" followed by the
  // image keys given as attributes ("dest", "source", "fade"...).
  CDuiString GetHandImageDescription() const;
  CDuiString GetDeleteNormalImage() const { return m_deleteNormal; }
  CDuiString GetDeleteHotImage() const { return m_deleteHot; }
  // The delete glyph's rectangle (top-right corner).
  RECT DeleteRect() const;
  bool IsDeleteHot() const { return m_deleteHot_; }

  void SetAttribute(const char* name, const char* value) override;
  void DoEvent(TEventUI& event) override;
  void PaintStatusImage(HDC hDC) override;

 private:
  void PaintDeleteGlyph(HDC hDC);

  CDuiString m_handImage;
  std::map<std::string, std::string> m_imageKeys;  // key -> value, in key order
  CDuiString m_deleteNormal;
  CDuiString m_deleteHot;
  bool m_deleteHot_ = false;
  bool m_deletePressed = false;
};

// Cursor names the skin may give.
enum class HandCursor { Arrow, IBeam, Wait, Cross, UpArrow, Size, Icon, SizeNWSE, SizeNESW, SizeWE, SizeNS, SizeAll,
                        No, Hand };

class CHandImgSelectButtonUI : public COptionUI {
 public:
  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;

  CDuiString GetHandImage() const { return m_handImage; }
  // The description the picture is drawn with: "file='%s' " and
  // "source='%d,%d,%d,%d'" (the whole picture), placed in a centred square.
  CDuiString GetHandImageDescription() const;
  HandCursor GetCursor() const { return m_cursor; }

  void SetAttribute(const char* name, const char* value) override;
  void PaintStatusImage(HDC hDC) override;

 private:
  CDuiString m_handImage;
  HandCursor m_cursor = HandCursor::Hand;
};

}  // namespace talmi
