#pragma once
// IProfileHost: what the profile selector needs from the device page it
// sits in. The selector finds it by walking up its parents and asking each
// GetInterface(kProfileHostInterface); the page base implements it, page
// classes override what differs for their kind.
#include <string>

#include "toolkit/core/win_types.h"

namespace talmi {

class CControlUI;

inline constexpr const char* kProfileHostInterface = "ProfileHost";

// Sent (SendMessage) to the profile owner window after the user confirmed a
// reset and the shown profile was rewritten from the template: the owner has
// the page reload and re-send it and resets its audio-light styles.
// wParam 0, lParam 0.
inline constexpr UINT kMsgProfileWasReset = 3097;

class IProfileHost {
 public:
  virtual ~IProfileHost() = default;

  // The kind the profiles belong to: 1 keyboard, 2 mouse, 3 mouse pad,
  // 7 headset (a receiver kind reports its cable kind).
  virtual int ProfileDeviceKind() const = 0;
  // The kind's data folder (ends with "/") and its default profile file.
  // An empty folder leaves the selector without a list.
  virtual std::string ProfileFolder() const = 0;
  virtual std::string ProfileTemplatePath() const = 0;
  // Owner of message boxes and file dialogs and receiver of
  // kMsgProfileWasReset; may be null.
  virtual HWND ProfileOwnerWindow() const = 0;
  // DPI the message boxes are shown at (the main window's).
  virtual int ProfileDpi() const = 0;

  // The id of the profile the page loads and saves: data folder + id +
  // ".Json". Set by the selector whenever a profile is selected.
  virtual void SetCurrentProfileId(const std::string& id) = 0;
  virtual std::string GetCurrentProfileId() const = 0;
};

// The host of a control: its nearest ancestor (the control itself
// excluded) answering kProfileHostInterface; null when there is none.
IProfileHost* FindProfileHost(CControlUI* control);

}  // namespace talmi
