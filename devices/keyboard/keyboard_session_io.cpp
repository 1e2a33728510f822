// The keyboard session's transfers: tables, settings block, key table,
// macro memory and status. Every operation does nothing while the channel
// is not open (not attached); settings changes are still kept in the
// profile by the callers.
#include <algorithm>

#include "devices/keyboard/keyboard_session.h"
#include "profiles/macro_numbering.h"
#include "profiles/macro_upload.h"

namespace talmi {

namespace {

// Begin, end and read results are not looked at: a failed read leaves the
// bytes that were there.
void Ignore(ChannelResult) {}

}  // namespace

// Marks each of the first kKbRealKeys keys that has a slot in the keyboard's key table;
// NumberMacros takes it alongside the key list.
std::vector<bool> CKeyboardSession::KeysWithSlot() const {
  std::vector<bool> has(kKbRealKeys, false);
  for (int i = 0; i < kKbRealKeys; ++i) has[size_t(i)] = m_keySlots[size_t(i)] != kKbNoSlot;
  return has;
}

PageResult CKeyboardSession::ReadDeviceTables() {
  CDeviceChannel& ch = PrimaryChannel();
  if (!ch.IsOpen()) return PageNotAttached();
  Ignore(ch.BeginSession());
  Ignore(ch.ReadDeviceInfo(m_deviceInfo));
  DeviceInfoRecord info;
  [[maybe_unused]] const int decoded = DeviceInfoRecord::Decode(m_deviceInfo, info);
  // The length comes from the device info just read. On refusal m_slotCount becomes 0, which makes
  // WriteKeyAssignments return PageNothing until a later read succeeds.
  if (ch.SetTableLength(unsigned(info.KeyTableBytes())) != kResultOk) {
    // A table longer than the buffer is not read: no key can be uploaded.
    m_keySlots.fill(kKbNoSlot);
    m_lightSlots.fill(kKbNoSlot);
    m_slotCount = 0;
    return PageOutcomeOf(PageOutcome::kOutOfRange);
  }
  // Zero-filled first, so no bytes from an earlier attach remain if the read is shorter or fails.
  m_defaultKeyTable.fill(0);
  Ignore(ch.ReadKeyTable(m_defaultKeyTable));
  Ignore(ch.ReadKeyAttributes(m_lightTable));
  Ignore(ch.EndSession());
  m_slotCount = info.keySlots;
  m_keySlots = BuildKeySlotMap(m_defaultKeyTable, m_slotCount);
  // The light map starts as a copy of the key map; the streamed frame and the custom selection
  // bitmap are laid out by it.
  m_lightSlots = m_keySlots;
  return PageDone();
}

PageResult CKeyboardSession::ReadSettingsBlock() {
  CDeviceChannel& ch = PrimaryChannel();
  // While set, RunLightPass returns after 1 ms without stepping, so the preview never runs on a
  // half-replaced light record.
  m_readingSettings.store(true);
  KeyboardSettingsBlock block = GetSettingsBlock();
  const uint8_t modeBefore = block.head.mode;
  if (ch.IsOpen()) {
    std::array<uint8_t, KeyboardSettingsBlock::kWireSize> bytes{};
    // The session's current block is encoded first, so a failed read decodes back the values
    // already held.
    [[maybe_unused]] const int had = block.Encode(bytes);
    uint8_t profile = 0;
    // Byte 0 is the active profile; the block is then read at that profile's offset.
    Ignore(ch.ReadSettings(std::span<uint8_t>(&profile, 1), 0));
    Ignore(ch.ReadSettings(bytes, KeyboardSettingsBlock::ProfileOffset(profile)));
    [[maybe_unused]] const int decoded = KeyboardSettingsBlock::Decode(bytes, block);
  }
  LightInfo light;
  KbSystemSettings system;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    light = m_light;
    system = m_system;
    // m_light and m_system are copied in, updated from the block, and stored together with it
    // under the lock, so no other thread sees a mix of old and new.
    TakeSettingsBlock(block, m_names.modeCodes, light, system);
    m_block = block;
    m_light = light;
    m_system = system;
  }
  m_readingSettings.store(false);
  // The preview restarts on a mode change, and always in custom mode, where ResetPreview reloads
  // the group's colours.
  if (block.head.mode != modeBefore || block.head.mode == kKbModeCustom) ResetPreview();
  const SystemWords w = PackSystemSettings(system);
  m_profile.SetSystemStages(w.w0, w.w1, w.w2);
  m_profile.SetLightInfo(light);
  const PageResult saved = FlushProfile();
  // The profile is saved even without the keyboard; not attached is then reported instead of the
  // save's result.
  if (!ch.IsOpen()) return PageNotAttached();
  return saved.Ok() ? PageDone() : saved;
}

PageResult CKeyboardSession::WriteDeviceSettings(int profile, int value, int, int, int) {
  // The block is built from the profile, not the session state. A value that BuildSettingsBlock
  // rejects is reported as out of range before attachment is checked. The last three parameters
  // are unused.
  const KbSystemSettings system = UnpackSystemSettings(m_profile.GetSystemStages());
  const LightInfo light = m_profile.GetLightInfo();
  std::vector<int32_t> modeCodes;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    modeCodes = m_names.modeCodes;
  }
  KeyboardSettingsBlock block;
  if (!BuildSettingsBlock(light, system, modeCodes, static_cast<uint8_t>(value), block))
    return PageOutcomeOf(PageOutcome::kOutOfRange);
  CDeviceChannel& ch = PrimaryChannel();
  if (!ch.IsOpen()) return PageNotAttached();
  std::array<uint8_t, KeyboardSettingsBlock::kWireSize> bytes{};
  [[maybe_unused]] const int encoded = block.Encode(bytes);
  Ignore(ch.BeginSession());
  const ChannelResult written =
      ch.WriteSettings(bytes, KeyboardSettingsBlock::ProfileOffset(static_cast<uint8_t>(profile)));
  Ignore(ch.EndSession());
  // The write's own result: a keyboard that refused the block is not
  // reported as updated.
  return FromChannel(written);
}

std::vector<uint8_t> CKeyboardSession::GetMacroIndices() {
  CMacroLibrary library(DataFolder());
  library.Load();
  const std::vector<KeyAssignment> keys = GetKeyAssignments();
  // Only the first kKbRealKeys assignments take part in the numbering.
  return NumberMacros(std::span(keys).first(std::min<size_t>(keys.size(), kKbRealKeys)),
                      KeysWithSlot(), library.Count())
      .macros;
}

std::vector<MacroRow> CKeyboardSession::GetMacroList() {
  CMacroLibrary library(DataFolder());
  library.Load();
  std::vector<MacroRow> rows;
  for (uint8_t i : GetMacroIndices()) {
    // Indices at or past the library's count are skipped, so there may be fewer rows than indices.
    if (i < library.Count()) rows.push_back(library.Rows()[i]);
  }
  return rows;
}

PageResult CKeyboardSession::WriteKeyAssignments(int, const std::vector<KeyAssignment>& list) {
  CDeviceChannel& ch = PrimaryChannel();
  if (!ch.IsOpen()) return PageNotAttached();
  // Without the keyboard's own table (not read, or too long) nothing is known
  // to start from.
  if (m_slotCount == 0) return PageNothing();
  Ignore(ch.ReadDeviceInfo(m_deviceInfo));
  DeviceInfoRecord info;
  [[maybe_unused]] const int decoded = DeviceInfoRecord::Decode(m_deviceInfo, info);
  // The smaller of the keyboard's table length and the buffer; only these n bytes are sent. Slots
  // whose record would reach past the buffer are skipped below.
  const size_t n = std::min(info.KeyTableBytes(), kKbKeyTableBytes);
  std::array<uint8_t, kKbKeyTableBytes> image{};
  std::copy_n(m_defaultKeyTable.begin(), n, image.begin());

  CMacroLibrary library(DataFolder());
  library.Load();
  const size_t keys = std::min<size_t>(list.size(), kKbRealKeys);
  const MacroNumbering numbered =
      NumberMacros(std::span(list).first(keys), KeysWithSlot(), library.Count());
  for (size_t i = 0; i < keys; ++i) {
    const uint8_t slot = m_keySlots[i];
    if (slot == kKbNoSlot) continue;
    const size_t at = size_t{slot} * KeySlotRecord::kWireSize;
    if (at + KeySlotRecord::kWireSize > image.size()) continue;
    // Each key's code is taken from NumberMacros' result rather than from list, using the same
    // slot map and library count as GetMacroIndices.
    const AssignmentCode& c = numbered.written[i].current;
    [[maybe_unused]] const int put =
        KeySlotRecord{c.kind, c.p1, c.p2}.Encode(std::span(image).subspan(at, KeySlotRecord::kWireSize));
  }
  Ignore(ch.BeginSession());
  const ChannelResult written = ch.WriteKeyTable(std::span<const uint8_t>(image.data(), n), 0);
  Ignore(ch.EndSession());
  return FromChannel(written);
}

PageResult CKeyboardSession::RewriteKeyAssignments() { return WriteKeyAssignments(0, GetKeyAssignments()); }

PageResult CKeyboardSession::WriteMacroIndices(std::span<const uint8_t> macros) {
  CDeviceChannel& ch = PrimaryChannel();
  if (!ch.IsOpen()) return PageNotAttached();
  Ignore(ch.ReadDeviceInfo(m_deviceInfo));
  DeviceInfoRecord info;
  [[maybe_unused]] const int decoded = DeviceInfoRecord::Decode(m_deviceInfo, info);
  CMacroLibrary library(DataFolder());
  MacroUpload upload = BuildMacroUpload(library, macros, info.MacroMemoryBytes());
  // A too-large upload carries tooManyPlusOne to the caller; any other result that is not ready is
  // reported as nothing done.
  if (upload.result == kMacroUploadTooLarge) return PageTooLarge(upload.tooManyPlusOne);
  if (upload.result != kMacroUploadReady) return PageNothing();
  Ignore(ch.BeginSession());
  const ChannelResult written = ch.WriteMacroData(upload.image);
  Ignore(ch.EndSession());
  return FromChannel(written);
}

PageResult CKeyboardSession::WriteMacros(const std::vector<MacroRow>& list) {
  CMacroLibrary library(DataFolder());
  library.Load();
  std::vector<uint8_t> indices;
  for (const MacroRow& row : list) {
    const auto& rows = library.Rows();
    const auto it = std::find_if(rows.begin(), rows.end(),
                                 [&](const MacroRow& r) { return r.guid == row.guid; });
    // Rows are matched to the library by guid and keep the order of list; rows missing from the
    // library are dropped.
    if (it != rows.end()) indices.push_back(static_cast<uint8_t>(it - rows.begin()));
  }
  return WriteMacroIndices(indices);
}

KeyUploadResult CKeyboardSession::UploadKeyAssignments() {
  KeyUploadResult r;
  r.macros = WriteMacroIndices(GetMacroIndices());
  // Macros that do not fit leave r.keys as it was constructed: the key table is not written and
  // the profile is not saved.
  if (r.macros.Is(PageOutcome::kTooLarge)) return r;
  r.keys = RewriteKeyAssignments();
  const PageResult saved = FlushProfile();
  // A failed save replaces the key table's result.
  if (!saved.Ok()) r.keys = saved;
  return r;
}

PageResult CKeyboardSession::ReadStatus() {
  CDeviceChannel& ch = PrimaryChannel();
  if (!ch.IsOpen()) return PageNotAttached();
  // A busy channel skips this poll. In receiver mode the link must report 1 before the status is
  // read.
  if (ch.Busy()) return PageNothing();
  if (ch.ReceiverMode() && ch.QueryReceiverLink() != 1) return PageNotAttached();
  std::array<uint8_t, StatusRecord::kWireSize> record{};
  Ignore(ch.ReadStatusBlock(record, 0));
  // The link byte is overwritten with how the keyboard is connected, whatever the read returned.
  record[StatusRecord::kOffLink] = ch.ReceiverMode() ? StatusRecord::kLinkReceiver : StatusRecord::kLinkCable;
  {
    std::lock_guard<std::mutex> g(m_stateLock);
    m_status = record;
  }
  if (View()) View()->ShowStatus(record);
  return PageDone();
}

// The result is dropped; ReadStatus itself stores the record and shows it.
void CKeyboardSession::PollPowerStatus() { [[maybe_unused]] const PageResult r = ReadStatus(); }

bool CKeyboardSession::IsWirelessOnline() {
  CDeviceChannel& ch = PrimaryChannel();
  // A cable connection gives false; only an open receiver channel with the link up gives true.
  return ch.IsOpen() && ch.ReceiverMode() && ch.QueryReceiverLink() == 1;
}

int CKeyboardSession::IsReceiverLinkUp() { return IsWirelessOnline() ? 1 : 0; }

}  // namespace talmi
