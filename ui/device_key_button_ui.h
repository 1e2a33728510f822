#pragma once
// One key or light of the on-screen device. The device page sets the light's
// colour and alpha (the light image, or the key face, glows in that colour)
// and whether the key's assignment equals its default, which picks the
// "keyunsetimage" or "keysetimage" look; a key whose assignment differs from
// its default carries a small accent dot. A double click sends "dbclick".
#include "toolkit/controls/button.h"

namespace talmi {

inline constexpr const char* kDeviceKeyButtonClass = "DeviceKeyButton";

class CDeviceKeyButtonUI : public CButtonUI {
 public:
  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;

  // 0xRRGGBB (the alpha byte is ignored) and 0-255.
  void SetLightColor(DWORD rgb);
  DWORD GetLightColor() const { return m_lightColor; }
  void SetLightAlpha(int alpha);
  int GetLightAlpha() const { return m_lightAlpha; }
  // true: the key does what it does by default.
  void SetKeyDefault(bool isDefault);
  bool IsKeyDefault() const { return m_keyDefault; }
  // Marked by the selection panel or the page.
  void SetSelected(bool selected);
  bool IsSelected() const { return m_selected; }

  CDuiString GetLightImage() const { return m_lightImage; }
  CDuiString GetKeySetImage() const { return m_keySetImage; }
  CDuiString GetKeyUnsetImage() const { return m_keyUnsetImage; }
  DWORD GetNameTextColor() const { return m_nameTextColor; }

  void SetAttribute(const char* name, const char* value) override;
  void PaintBkColor(HDC hDC) override;
  void PaintStatusImage(HDC hDC) override;
  void PaintBorder(HDC hDC) override;
  // Long names ("Num Lock") go on two lines and then in smaller type, so a
  // one-unit cap never shows a clipped word.
  void PaintText(HDC hDC) override;

 protected:
  DWORD CurrentTextColor() const override;

 private:
  void PaintGlow(HDC hDC);

  CDuiString m_lightImage;
  CDuiString m_keySetImage;
  CDuiString m_keyUnsetImage;
  DWORD m_nameTextColor = 0;
  DWORD m_lightColor = 0;
  int m_lightAlpha = 0;
  bool m_keyDefault = true;
  bool m_selected = false;
};

}  // namespace talmi
