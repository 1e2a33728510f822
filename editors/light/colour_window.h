#pragma once
// The colour palette window ("PalletDialog.xml", class "ColorSelectWnd"):
// 20 preset colours, the collected colours, a palette, the RGB edits and a
// display, the "7color" boxes, "okbtn" and "closebtn". A right-click on a
// preset stores the chosen colour in it. The presets and the
// collected colours live in the colour store (profiles/colour_store.h).
#include <cstdint>
#include <functional>

#include "profiles/colour_store.h"
#include "toolkit/window/window_impl_base.h"

namespace talmi {

inline constexpr const char* kColourWindowClass = "ColorSelectWnd";
inline constexpr const char* kColourWindowSkin = "PalletDialog.xml";
inline constexpr int kCollectedColourCount = 10;

// What the window was opened with and what it gives back.
struct ColourChoice {
  uint32_t rgb = 0;          // 0x00RRGGBB
  bool sevenColour = false;  // "7color": colours from the colour wheel
};

class CColorSelectWnd : public WindowImplBase {
 public:
  // The store must outlive the window.
  CColorSelectWnd(const CColourStore& store, ColourChoice start);

  CDuiString GetWindowClassName() const override { return kColourWindowClass; }
  CDuiString GetSkinFile() override { return kColourWindowSkin; }
  void InitWindow() override;
  void Notify(TNotifyUI& msg) override;

  // The choice shown now; the result of the last close (1 confirmed, 0
  // not, -1 still open).
  ColourChoice Choice() const { return m_choice; }
  int Result() const { return m_result; }
  // The store state as the window holds it (presets as their buttons show).
  const ColourStoreState& StoreState() const { return m_state; }

 protected:
  LRESULT OnClose(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;

 private:
  void ShowStore();
  void ShowChoice(bool palette = true);
  void PickPreset(int n);
  void SetPresetToChoice(int n);
  void PickCollected(int n);
  void CollectChoice();
  void ReadEdits();
  void Save();

  const CColourStore& m_store;
  ColourStoreState m_state;
  ColourChoice m_choice;
  int m_result = -1;
};

// Opens the window modally over owner, at the owner's DPI, with the
// program's colour store. 1 with the choice confirmed (written to choice),
// 0 when it was closed.
int OpenColourWindow(HWND owner, int dpi, ColourChoice& choice);

// Tests answer the window without a modal loop: while a hook is set it is
// called instead of the window.
using ColourWindowHook = std::function<int(ColourChoice&)>;
void SetColourWindowHook(ColourWindowHook hook);

// The store the window uses (user folder, seeded from DefaultData); tests
// point it at their own folders.
CColourStore& ProgramColourStore();

}  // namespace talmi
