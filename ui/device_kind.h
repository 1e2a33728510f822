#pragma once
// A device kind as the layers above the transport read it: what its page is
// built from, which DeviceKind codes its page serves, what it can do, and
// the rows other layers look up per kind (routing, the lighting editor's
// panel rules, icons, the power indicator, the same-mode codes). devices/
// declares one descriptor per kind (one file per kind) and registers them
// at start-up, before any window or thread exists; app/, editors/ and ui/
// only read them. Nothing above the transport switches on a kind code: it
// asks the kind's descriptor.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "transport/supported_devices.h"
#include "ui/light_panel_rows.h"

namespace talmi {

class CControlUI;

// The strip entry, tab header and power area every kind shares.
inline constexpr std::string_view kDeviceStripXml = "XML\\CustomControlXML\\DeviceOption.xml";
inline constexpr std::string_view kTabHeaderName = "tab_header_device";
inline constexpr std::string_view kPowerAreaName = "device_power_switch";

// The kind-view row: strip-entry XML, tab header and power area names, the
// kind name, the page's view parameter and the key a slot finds the kind by.
struct DeviceKindView {
  std::string_view stripXml;
  std::string_view tabHeader;
  std::string_view powerArea;
  std::string_view kindName;
  int32_t pageParam;
  int32_t vendorId;
  int32_t productId;
  int32_t kind;
  int32_t role;
};

constexpr DeviceKindView KindView(std::string_view kindName, int32_t pageParam, ProductIds ids,
                                  DeviceKind kind) {
  return {.stripXml = kDeviceStripXml,
          .tabHeader = kTabHeaderName,
          .powerArea = kPowerAreaName,
          .kindName = kindName,
          .pageParam = pageParam,
          .vendorId = ids.vendorId,
          .productId = ids.productId,
          .kind = KindCode(kind),
          .role = kRolePrimary};
}

// The page-template row.
struct DevicePageTemplate {
  int32_t lightCount;
  int32_t keyCount;
  int32_t modeFlag;  // 1: the device reports a 2.4 GHz link and a power state
  int32_t extra;     // the mouse page's logo light (-1: none)
  std::string_view pageXml;
  std::string_view lightSettingsName;
};

// How the key assignment editor treats the kind's keys.
enum class KeyEditorStyle : uint8_t {
  kNone,
  // Keyboard keys: no mouse functions; "default" stores and sends at once.
  kKeyboardKeys,
  // Mouse buttons: the mouse functions are offered, the last left click is
  // kept, "default" is only shown until the user saves it.
  kMouseButtons,
};

struct KindCapabilities {
  KeyEditorStyle keys = KeyEditorStyle::kNone;
  bool dpi = false;
  bool lighting = false;
  bool sound = false;
  bool macros = false;
  bool shooting = false;
  // Follows the lighting-control switch and the main window's activity.
  bool hostLighting = false;
  // Takes the audio recorder's spectrum and levels (the first such page).
  bool audioFeed = false;
  // Its page exists from the main window's initialisation on.
  bool createdAtStart = false;
  // Sets the command channel's link mode (cable or receiver) on attach.
  bool setsLinkMode = false;
};

// Where a kind's own control notifications go.
enum class KindRouteType : uint8_t { kClick, kSelectChanged, kValueChanged, kKillFocus, kClickSelectEnd };

struct KindRouteRow {
  KindRouteType type;
  std::string_view name;
  bool prefix = false;             // the name is a prefix followed by a number
  std::string_view editorClass{};  // empty: the page itself
  bool caseSensitive = false;
};

// What the power indicator shows beyond the battery.
struct PowerIndicatorStyle {
  bool wirelessLogo = false;  // the wireless logo follows the link
  bool phone = false;         // the phone lying on a charging pad
};

// Icon stem and name key of a kind's strip entry (and the device named in
// its low-battery notice); the first row whose code and role match applies.
inline constexpr int kAnyRole = -1;
struct DeviceIconEntry {
  int kind;
  int role;             // kAnyRole: every role
  const char* stem;     // null: leave the entry as it is
  const char* nameKey;  // language key of the device's name
};

// Function tabs the profile selector hides and shows for the kind (0: none).
struct ProfileTabs {
  std::array<int, 4> hide{};
  std::array<int, 3> show{};
};

// The common modes of "same lighting on all devices" (breathing, static,
// blink, spectrum, off) as this kind's mode codes.
inline constexpr size_t kCommonModes = 5;
using SameModeCodes = std::array<int, kCommonModes>;

struct DeviceKindDescriptor {
  DeviceKindView view{};
  DevicePageTemplate page{};
  // Factory name of the page class ("COrvaneKeyboardDevice") and a new page.
  std::string_view pageClass{};
  CControlUI* (*createPage)() = nullptr;
  // Every DeviceKind code whose interfaces this page talks to (cable first).
  std::span<const uint16_t> codes{};
  KindCapabilities caps{};
  std::span<const KindRouteRow> routes{};
  const PanelRuleSet* lightRules = nullptr;  // null: every lighting group disabled
  PowerIndicatorStyle power{};
  std::span<const DeviceIconEntry> icons{};
  SameModeCodes sameModes{-1, -1, -1, -1, -1};
  ProfileTabs profileTabs{};
  // Profile keys a reset of the profile keeps from the old file.
  std::span<const char* const> resetKeeps{};
  // Debug lines on arrival, on removal, and when the primary interface goes.
  const char* arrivalLine = nullptr;
  const char* removalLine = nullptr;
  const char* lostLine = nullptr;
  // Interface rows of a kind the supported-interface table does not carry;
  // partner indices count within this list.
  std::span<const InterfaceIdentity> interfaces{};
};

// Registration (devices/ at start-up, tests around their cases). The
// registry keeps the pointer; the order of registration is the order of the
// kind-view rows. Registering a kind twice keeps one entry.
void RegisterDeviceKind(const DeviceKindDescriptor& kind);
void UnregisterDeviceKind(const DeviceKindDescriptor& kind);

std::span<const DeviceKindDescriptor* const> DeviceKinds();
// The kind whose page serves a DeviceKind code, or null.
const DeviceKindDescriptor* FindKindByCode(int code);
const DeviceKindDescriptor* FindKindByName(std::string_view kindName);
// A page class by factory name, with or without its leading "C", without
// regard to case.
const DeviceKindDescriptor* FindKindByPageClass(std::string_view className);
// Position of a kind among the registered rows, or -1.
int KindRow(const DeviceKindDescriptor* kind);
// First kind-view row equal in vendor ID, product ID, kind and role, or -1.
int FindKindViewRow(int32_t vendorId, int32_t productId, int32_t kind, int32_t role);

// The icon row of a kind code and role (the unknown device when none).
const DeviceIconEntry& DeviceIconFor(int kind, int role);

// The answer to a cooperating tool's device-kind query: 256 little-endian
// 32-bit integers (the fixed head, the number of kind rows, then each row's
// vendor ID, product ID and kind).
inline constexpr size_t kDeviceKindReportSize = 1024;
std::array<uint8_t, kDeviceKindReportSize> BuildDeviceKindReport();

}  // namespace talmi
