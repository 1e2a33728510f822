/*
 * Holds the one skin-change observer, built on first call and shared by the whole process.
 */
#include "ui/secondary/skin_change.h"

namespace talmi {

SkinChangedObserver& SkinChangedBroadcast() {
  static SkinChangedObserver observer;
  return observer;
}

}  // namespace talmi
