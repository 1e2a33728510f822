// The command-line check of the attached devices:
//   talmi-kt380 --check --simulate=keyboard,mouse,pad,headset [--debug]
// plugs the simulated devices, enumerates the HID interfaces, matches them
// against the supported-device tables (with the simulated devices' IDs in
// the placeholder rows), opens each requested device's command channel,
// reads what the device holds and prints a summary. Exit status 0 when
// every requested device was found and read, 1 otherwise, 2 on bad
// arguments.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/device_check.h"
#include "app/discovery/device_scanner.h"
#include "app/discovery/device_table.h"
#include "app/options/app_options.h"
#include "app/startup/simulated_devices.h"
#include "platform/debug_output.h"
#include "platform/hid_backend.h"
#include "sim/sim_bus.h"
#include "transport/device_channel.h"
#include "transport/device_records.h"
#include "transport/hid_device.h"
#include "transport/protocol.h"
#include "transport/supported_devices.h"

namespace talmi {
namespace {

// Matched as a prefix; the rest of the argument is the comma list of simulated device names.
constexpr std::string_view kSimulateOption = "--simulate=";
constexpr std::string_view kDebugOption = "--debug";

struct Options {
  std::vector<std::string> devices;  // simulated device names, in order
  bool debug = false;
};

// Each argument must be --debug or a --simulate list; anything else stops parsing with a message
// on stderr and false.
bool ParseOptions(int argc, char** argv, Options& out) {
  for (int i = 1; i < argc; ++i) {
    std::string_view arg(argv[i]);
    if (arg == kDebugOption) {
      out.debug = true;
    } else if (arg.substr(0, kSimulateOption.size()) == kSimulateOption) {
      AppOptions parsed;
      std::string error;
      // A negative result means the name list was refused, and the parser's message is printed as
      // it stands.
      if (ParseSimulatedNames(arg.substr(kSimulateOption.size()), parsed, error) < 0) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
      }
      // Repeated --simulate options add to the list in order, and duplicates are kept.
      out.devices.insert(out.devices.end(), parsed.simulate.begin(), parsed.simulate.end());
    } else {
      std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
      return false;
    }
  }
  return true;
}

// Prints the label padded to 16 columns and then the bytes in two-digit hex, space separated:
// {0x01, 0xab} prints "01 ab".
void PrintHex(const char* label, const uint8_t* bytes, size_t n) {
  std::printf("  %-16s", label);
  for (size_t i = 0; i < n; ++i) std::printf("%s%02x", i ? " " : "", bytes[i]);
  std::printf("\n");
}

// Opens the channel on the matched path as a page does on arrival. The pad
// and headset pages never set a link mode: cable object, 24-byte chunks.
bool Attach(CDeviceChannel& channel, const DeviceIdentity& slot) {
  const DeviceKindInfo* kind = FindDeviceKind(slot.kind);
  // An unknown kind is treated as a cable device.
  const bool receiver = kind != nullptr && kind->receiver;
  // Kinds with a cable and a receiver link choose the link mode.
  const bool setsLink = kind != nullptr && kind->partner != DeviceKind::None;
  // The channel's I/O lock is held while the handle is opened and the flags are set, as Detach
  // holds it while closing.
  std::lock_guard<std::mutex> io(channel.IoLock());
  // The channel has one HID object for each link, and only the one for this kind's link is opened.
  CHidDevice& hid = receiver ? channel.Receiver() : channel.Cable();
  if (!hid.Open(slot.path, kHidOpenReadWrite)) {
    std::printf("  cannot open %s\n", slot.path.c_str());
    return false;
  }
  if (setsLink) channel.SetLinkMode(receiver ? LinkMode::Receiver : LinkMode::Cable);
  channel.SetOpen(true);
  std::printf("  version          %04x\n", hid.Attributes().versionNumber);
  return true;
}

// Marks the channel closed before closing both HID objects, whichever one was opened.
void Detach(CDeviceChannel& channel) {
  std::lock_guard<std::mutex> io(channel.IoLock());
  channel.SetOpen(false);
  channel.Cable().Close();
  channel.Receiver().Close();
}

// Only kResultOk passes; any other result prints the step name and the result's name and returns
// false.
bool Report(const char* what, ChannelResult result) {
  if (result == kResultOk) return true;
  std::printf("  %s failed: %s\n", what, ResultName(result).c_str());
  return false;
}

bool LinkUp(CDeviceChannel& channel) {
  // Any value other than 1 counts as no link, and the device read is then not started.
  if (channel.QueryReceiverLink() == 1) return true;
  std::printf("  the receiver does not reach the device\n");
  return false;
}

// Begin, the reads, end; the session is closed even after a failed read.
template <typename Reads>
bool InSession(CDeviceChannel& channel, Reads reads) {
  // The reads run only when the session began, but EndSession is called either way.
  bool ok = Report("begin session", channel.BeginSession()) && reads();
  const ChannelResult end = channel.EndSession();
  // End is reported first, so its failure is printed even when a read already failed.
  return Report("end session", end) && ok;
}

bool ReadInfo(CDeviceChannel& channel, std::array<uint8_t, DeviceInfoRecord::kWireSize>& info,
              DeviceInfoRecord& record) {
  if (!Report("device info", channel.ReadDeviceInfo(info))) return false;
  // The hex dump is printed only when the record decodes, which is when Decode returns 1.
  if (DeviceInfoRecord::Decode(info, record) != 1) return false;
  PrintHex("info", info.data(), info.size());
  return true;
}

void PrintLighting(const LightingHead& light) {
  std::printf("  light mode code  %u\n", light.mode);
  std::printf("  brightness       %u\n", light.brightness);
  std::printf("  speed            %u\n", light.Speed());
  std::printf("  colour           #%02x%02x%02x\n", light.red, light.green, light.blue);
}

// The order matters: the active profile byte at settings offset 0 must be read before the
// profile's block, whose offset depends on it.
bool ReadKeyboard(CDeviceChannel& channel) {
  std::array<uint8_t, DeviceInfoRecord::kWireSize> info{};
  DeviceInfoRecord infoRecord;
  uint8_t active = 0;
  std::array<uint8_t, KeyboardSettingsBlock::kWireSize> block{};
  std::array<uint8_t, StatusRecord::kWireSize> status{};
  const bool ok = InSession(channel, [&] {
    return ReadInfo(channel, info, infoRecord) &&
           Report("table length", channel.SetTableLength(unsigned(infoRecord.KeyTableBytes()))) &&
           Report("active profile", channel.ReadSettings({&active, 1}, 0)) &&
           Report("settings block",
                  channel.ReadSettings(block, KeyboardSettingsBlock::ProfileOffset(active))) &&
           Report("status record", channel.ReadStatusBlock(status, 0));
  });
  // Decoding happens after the session is closed, and nothing is printed unless the reads and the
  // decode all succeed.
  KeyboardSettingsBlock settings;
  if (!ok || KeyboardSettingsBlock::Decode(block, settings) != 1) return false;
  std::printf("  key slots        %u\n", unsigned(infoRecord.keySlots));
  std::printf("  macro memory     %zu bytes\n", infoRecord.MacroMemoryBytes());
  std::printf("  active profile   %u\n", active);
  PrintLighting(settings.head);
  std::printf("  polling rate     option %u\n", settings.pollingRate);
  PrintHex("settings", block.data(), block.size());
  PrintHex("status", status.data(), status.size());
  return true;
}

bool ReadMouse(CDeviceChannel& channel) {
  std::array<uint8_t, DeviceInfoRecord::kWireSize> info{};
  DeviceInfoRecord infoRecord;
  std::vector<uint8_t> keys;
  uint8_t active = 0;
  std::array<uint8_t, MouseSettingsBlock::kWireSize> block{};
  std::array<uint8_t, StatusRecord::kWireSize> status{};
  const bool ok = InSession(channel, [&] {
    if (!ReadInfo(channel, info, infoRecord)) return false;
    // The key table buffer is sized from the info record, and the same size is passed to
    // SetTableLength before the table is read.
    keys.resize(infoRecord.KeyTableBytes());
    return Report("table length", channel.SetTableLength(unsigned(keys.size()))) &&
           Report("key table", channel.ReadKeyTable(keys)) &&
           Report("active profile", channel.ReadSettings({&active, 1}, 0)) &&
           Report("settings block",
                  channel.ReadSettings(block, MouseSettingsBlock::ProfileOffset(active))) &&
           Report("status record", channel.ReadStatusBlock(status, 0));
  });
  MouseSettingsBlock settings;
  if (!ok || MouseSettingsBlock::Decode(block, settings) != 1) return false;
  std::printf("  sensor           %04x, %u DPI a step from %u DPI, positions 0-%u\n",
              infoRecord.sensorCode, unsigned(infoRecord.dpiStep), unsigned(infoRecord.lowestDpi),
              unsigned(infoRecord.dpiMaxPosition));
  std::printf("  key slots        %u\n", unsigned(infoRecord.keySlots));
  std::printf("  macro memory     %zu bytes\n", infoRecord.MacroMemoryBytes());
  std::printf("  active profile   %u, DPI stage %u\n", active, unsigned(settings.activeStage));
  PrintLighting(settings.head);
  std::printf("  polling rate     option %u\n", settings.pollingRate);
  std::printf("  DPI stages       ");
  // Disabled stages are prefixed with "(off)", and the value printed is each stage's dpiX.
  for (const DpiStageRecord& stage : settings.stages) {
    std::printf("%s%u ", stage.active ? "" : "(off)", unsigned(stage.dpiX));
  }
  std::printf("(slider positions)\n");
  PrintHex("key table", keys.data(), keys.size());
  PrintHex("settings", block.data(), block.size());
  PrintHex("status", status.data(), status.size());
  return true;
}

bool ReadPad(CDeviceChannel& channel) {
  std::array<uint8_t, DeviceInfoRecord::kWireSize> info{};
  DeviceInfoRecord infoRecord;
  uint8_t active = 0;
  // The read covers kReadLength bytes, but only the first kWireSize of them are dumped below.
  std::array<uint8_t, PadSettingsBlock::kReadLength> block{};
  const bool ok = InSession(channel, [&] {
    return ReadInfo(channel, info, infoRecord) &&
           Report("active profile", channel.ReadSettings({&active, 1}, 0)) &&
           Report("settings block",
                  channel.ReadSettings(block, PadSettingsBlock::ReadOffset(active)));
  });
  PadSettingsBlock settings;
  if (!ok || PadSettingsBlock::Decode(block, settings) != 1) return false;
  std::printf("  active profile   %u\n", active);
  PrintLighting(settings.head);
  PrintHex("settings", block.data(), PadSettingsBlock::kWireSize);
  return true;
}

// Reads no info record and no active profile byte, so the settings come from the block of profile
// 0.
bool ReadHeadset(CDeviceChannel& channel) {
  std::array<uint8_t, HeadsetSettingsBlock::kReadLength> block{};
  std::array<uint8_t, StatusRecord::kWireSize> status{};
  const bool ok = InSession(channel, [&] {
    return Report("settings block",
                  channel.ReadSettings(block, HeadsetSettingsBlock::ReadOffset(0))) &&
           Report("status record", channel.ReadStatusBlock(status, 0));
  });
  if (!ok) return false;
  PrintHex("settings", block.data(), HeadsetSettingsBlock::kWireSize);
  PrintHex("status", status.data(), status.size());
  return true;
}

// Which kind each simulated device name stands for, and how it is read.
struct CheckedDevice {
  std::string_view name;
  DeviceKind kind;
  bool (*read)(CDeviceChannel&);
};
// Devices are checked in this order, whatever order the names were given in.
constexpr CheckedDevice kChecked[] = {
    {"keyboard", DeviceKind::KeyboardCable, ReadKeyboard},
    {"keyboard-receiver", DeviceKind::KeyboardReceiver, ReadKeyboard},
    {"mouse", DeviceKind::MouseCable, ReadMouse},
    {"mouse-receiver", DeviceKind::MouseReceiver, ReadMouse},
    {"pad", DeviceKind::MousePad, ReadPad},
    {"headset", DeviceKind::Headset, ReadHeadset},
};

// The scanner's outcome in the words of the path matcher.
int MatchOutcome(int scanResult) {
  switch (scanResult) {
    case kScanNoSlot:
      return kMatchSkipped;
    case kScanRejected:
      return kMatchRejected;
    default:
      return scanResult >= 0 ? scanResult : kMatchOpenFailed;
  }
}

const char* KindLabel(uint16_t kind) {
  const DeviceKindInfo* info = FindDeviceKind(kind);
  // An unknown kind prints as "?".
  return info == nullptr ? "?" : info->label.data();
}

bool ReadSlot(const CheckedDevice& device, const DeviceIdentity& slot) {
  std::printf("%s (%04x:%04x) on %s\n", KindLabel(slot.kind), slot.vendorId, slot.productId,
              slot.path.c_str());
  CDeviceChannel channel;
  // A failed attach returns before Detach, since nothing was opened.
  if (!Attach(channel, slot)) return false;
  // Detach runs whether the link test or the read fails.
  const bool ok = LinkUp(channel) && device.read(channel);
  Detach(channel);
  return ok;
}

bool CheckDevice(const CheckedDevice& device, const std::vector<DeviceIdentity>& slots) {
  for (const auto& s : slots) {
    // Only a primary row of this kind that is attached qualifies, because the consumer-control
    // rows carry no command channel.
    if (s.kind != KindCode(device.kind) || s.role != kRolePrimary || !s.IsAttached()) continue;
    // The first qualifying slot decides the result; further slots of the same kind are not tried.
    return ReadSlot(device, s);
  }
  std::printf("%s: not found\n", KindLabel(KindCode(device.kind)));
  return false;
}

int Run(const Options& options) {
  if (options.debug) SetDebugOutputEnabled(true);

  // Simulated devices only: the real hidraw nodes stay out of this check.
  SetHidrawEnumerationEnabled(false);
  // The simulated devices are plugged and the bus registered before enumerating, so their paths
  // are in the list.
  CSimBus& bus = DefaultSimBus();
  SimulatedDevices simulated;
  simulated.Plug(bus, options.devices);
  RegisterSimBus(bus);

  CHidDevice enumerator;
  if (!enumerator.Enumerate()) {
    std::printf("HID enumeration failed\n");
    return 1;
  }
  // The slots as the main window has them: the simulated devices' IDs in
  // the placeholder rows.
  SlotList slots;
  // Built the way the main window builds them, with the simulated IDs filling the placeholder
  // rows, so the same matching applies.
  slots.rows = BuildDeviceTable(SimulatedDevices::ExtraIds()).interfaces;
  CHidDevice probe;
  std::printf("HID interfaces:\n");
  // MatchSlot marks each slot it binds, so a later path with the same numbers can only take
  // another free slot.
  while (const char* p = enumerator.NextPath()) {
    const int slot = MatchSlot(p, slots, probe);
    if (slot >= 0) {
      const auto& s = slots.rows[size_t(slot)];
      std::printf("  %-48s slot %d: %s, %s\n", p, slot, KindLabel(s.kind),
                  s.role == kRolePrimary ? "command channel" : "consumer control");
    } else {
      std::printf("  %-48s not matched: %s\n", p,
                  ExplainUnmatched(p, MatchOutcome(slot), slots.rows).c_str());
    }
  }
  enumerator.FreePathList();

  bool ok = true;
  for (const CheckedDevice& device : kChecked) {
    // A device is checked only when its name was given; a name repeated in the options is still
    // checked only once.
    const bool wanted = std::find(options.devices.begin(), options.devices.end(), device.name) !=
                        options.devices.end();
    if (wanted && !CheckDevice(device, slots.rows)) ok = false;
  }

  // The bus is unregistered before its devices are unplugged.
  UnregisterSimBus();
  bus.UnplugAll();
  std::printf("%s\n", ok ? "check passed" : "check FAILED");
  return ok ? 0 : 1;
}

}  // namespace

int RunDeviceCheck(int argc, char** argv) {
  Options options;
  // Both a bad argument and a missing --simulate list give the usage line and exit status 2.
  if (!ParseOptions(argc, argv, options) || options.devices.empty()) {
    std::fprintf(stderr, "usage: %s --simulate=keyboard,mouse,pad,headset [--debug]\n", argv[0]);
    return 2;
  }
  return Run(options);
}

}  // namespace talmi
