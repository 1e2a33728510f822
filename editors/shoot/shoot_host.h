#pragma once
// What the shooting pattern editor needs from the mouse page that holds it.
// The editor finds its host by walking up GetParent() and asking each
// ancestor GetInterface(kShootHostInterface); the page returns its
// IShootHost*.
//
// The page also drives the editor (editors/shoot/shoot_control_ui.h):
// LoadPatterns() once at page set-up, after which the editor reads and
// writes the four pattern files ("ShootData_<gun>.Shoot") in the folder the
// host names and asks the host to send them when the user says so.
#include <string>

#include "toolkit/core/win_types.h"
#include "ui/page_result.h"

namespace talmi {

inline constexpr const char* kShootHostInterface = "ShootHost";

class IShootHost {
 public:
  virtual ~IShootHost() = default;

  // The page's DeviceKind code (the cable's or the receiver's), for log lines.
  virtual int ShootDeviceKind() const = 0;
  // The mouse's user data folder, where the editable pattern files live.
  virtual std::string ShootUserFolder() const = 0;
  // The shipped data folder ("DefaultData/" of the program), where the four
  // default pattern files are read from for a reset or a repair.
  virtual std::string ShootDefaultFolder() const = 0;
  // Owner of the editor's message boxes and file dialogs; may be null (the
  // editor then uses its own window).
  virtual HWND ShootOwnerWindow() const = 0;

  // Packs the four pattern files of the user folder into one image and
  // writes it to the mouse's shooting memory: done; not attached (no mouse,
  // or it is out of reach behind its receiver); refused or no answer (what
  // the mouse did); too large (the image exceeds the mouse's memory, count
  // = events too many plus one; nothing sent); failed (no image could be
  // built). The editor tells the user about every outcome but done.
  virtual PageResult UploadShootPatterns() = 0;
};

}  // namespace talmi
