#pragma once
// The skin chooser's broadcast: a background colour or a background picture
// for the main window, sent to every subscribed receiver.
#include <cstdint>
#include <string>

#include "toolkit/core/observer.h"

namespace talmi {

struct SkinChangedParam {
  bool bColor = false;      // true: bkcolor holds the choice
  uint32_t bkcolor = 0;     // ARGB
  std::string bgimage;      // a skin image path or an absolute file
};

using SkinChangedObserver = ObserverImpl<bool, SkinChangedParam>;
using SkinChangedReceiver = ReceiverImpl<bool, SkinChangedParam>;

// The process-wide observer, made on first use.
SkinChangedObserver& SkinChangedBroadcast();

// The default background of the main window's "root".
inline constexpr const char* kDefaultBackgroundImage = "common/background.png";

}  // namespace talmi
