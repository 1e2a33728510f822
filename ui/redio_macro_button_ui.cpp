/*
 * Implements the macro record button. While recording, a 50 ms timer on the paint manager steps a
 * fade value, and each paint draws the record image with that fade over the normal option image.
 * SetRecording starts or stops the timer and restarts the fade at full. The timer event steps the
 * fade only while recording. The destructor kills the timer with the paint manager before the
 * control goes away.
 */
#include "ui/redio_macro_button_ui.h"

#include <cstring>
#include <string_view>

#include "toolkit/core/paint_manager.h"

namespace talmi {

namespace {
constexpr int kFadeLow = 80;
constexpr int kFadeHigh = 255;
constexpr int kFadeStep = 25;
}  // namespace

CRedioMacroButtonUI::~CRedioMacroButtonUI() {
  if (m_pManager) m_pManager->KillTimer(this);
}

CDuiString CRedioMacroButtonUI::GetClass() const { return "RedioMacroButtonUI"; }

void* CRedioMacroButtonUI::GetInterface(const char* name) {
  if (name && std::strcmp(name, kRedioMacroButtonClass) == 0) return this;
  return COptionUI::GetInterface(name);
}

void CRedioMacroButtonUI::SetAttribute(const char* name, const char* value) {
  if (std::string_view(name) == "redioimage") {
    m_redioImage = value;
    Invalidate();
    return;
  }
  COptionUI::SetAttribute(name, value);
}

void CRedioMacroButtonUI::SetRecording(bool on) {
  if (m_recording == on) return;
  m_recording = on;
  m_fade = kFadeHigh;
  m_fadeStep = -kFadeStep;
  if (m_pManager) {
    if (on) m_pManager->SetTimer(this, kRecordPulseTimer, kRecordPulseMs);
    else m_pManager->KillTimer(this, kRecordPulseTimer);
  }
  Invalidate();
}

void CRedioMacroButtonUI::StepPulse() {
  // Bounces between 80 and 255 in steps of 25: 255, 230, and so on down to 105, then 80, then back
  // up to 255, with each end reversing the step.
  m_fade += m_fadeStep;
  if (m_fade <= kFadeLow) {
    m_fade = kFadeLow;
    m_fadeStep = kFadeStep;
  } else if (m_fade >= kFadeHigh) {
    m_fade = kFadeHigh;
    m_fadeStep = -kFadeStep;
  }
  Invalidate();
}

void CRedioMacroButtonUI::DoEvent(TEventUI& event) {
  // The pulse timer is consumed here even when not recording, so the option base never sees it.
  if (event.Type == UIEVENT_TIMER && event.wParam == kRecordPulseTimer) {
    if (m_recording) StepPulse();
    return;
  }
  COptionUI::DoEvent(event);
}

CDuiString CRedioMacroButtonUI::GetRecordImageDescription() const {
  if (m_redioImage.IsEmpty()) return {};
  CDuiString res, fade;
  res.Format("res='%s' ", m_redioImage.c_str());
  fade.Format("fade='%d'", m_fade);
  return res + fade;
}

void CRedioMacroButtonUI::PaintStatusImage(HDC hDC) {
  COptionUI::PaintStatusImage(hDC);
  if (m_recording) DrawImage(hDC, GetRecordImageDescription());
}

}  // namespace talmi
