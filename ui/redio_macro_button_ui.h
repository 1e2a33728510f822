#pragma once
// The record button of the macro editor: an option that, while recording,
// draws its "redioimage" pulsing (the image description "res='%s' " with a
// changing "fade='%d'").
#include "toolkit/controls/button.h"

namespace talmi {

inline constexpr const char* kRedioMacroButtonClass = "RedioMacroButton";
inline constexpr UINT kRecordPulseTimer = 1;
inline constexpr UINT kRecordPulseMs = 50;

class CRedioMacroButtonUI : public COptionUI {
 public:
  ~CRedioMacroButtonUI() override;
  CDuiString GetClass() const override;
  void* GetInterface(const char* name) override;

  void SetRecording(bool on);
  bool IsRecording() const { return m_recording; }
  CDuiString GetRedioImage() const { return m_redioImage; }
  int GetFade() const { return m_fade; }
  // The description drawn while recording.
  CDuiString GetRecordImageDescription() const;
  // One step of the pulse (the pulse timer calls it).
  void StepPulse();

  void SetAttribute(const char* name, const char* value) override;
  void DoEvent(TEventUI& event) override;
  void PaintStatusImage(HDC hDC) override;

 private:
  CDuiString m_redioImage;
  bool m_recording = false;
  int m_fade = 255;
  int m_fadeStep = -25;
};

}  // namespace talmi
