/*
 * Carries fixed-size request and reply frames between the host and a device over one of two links,
 * a cable or a receiver, chosen by SetLinkMode. BuildFrame lays out report id, command, length, a
 * 16-bit offset, the data and a 16-bit sum checksum. Exchange sends one frame and judges the
 * reply's status byte, while ReadChunked and WriteChunked split larger buffers into frames with
 * rising offsets. Each transaction holds transactionLock_ and then ioLock_ around its write and
 * reply reads. Light streaming takes a separate path: it drops chunks while a transaction is busy,
 * holds only streamLock_ and ioLock_, uses only the cable, and does not check the echo.
 */
#include "transport/device_channel.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/debug_output.h"

namespace talmi {
namespace {

using Frame = std::array<uint8_t, frame::kSize>;

// Titles passed to DebugOutput before request and reply dumps, and the note logged when a light
// chunk is dropped.
constexpr const char* kDebugRequest = "命令";
constexpr const char* kDebugReply = "返回";
constexpr const char* kDebugLightDropped = "放弃灯光数据";

// A hex dump line shows 32 bytes in groups of four: three spaces between the
// first four groups, two between the rest.
constexpr size_t kDumpBytesPerLine = 32;
constexpr size_t kDumpGroup = 4;
constexpr size_t kDumpWideGroups = 4;

// Always formats exactly 32 bytes, so the caller must supply that many. Example: at i = 4, 4 / 4 =
// 1 is below 4 and gives three spaces; at i = 16, 16 / 4 = 4 and gives two.
std::string HexLine(const uint8_t* bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string line;
  line.reserve(kDumpBytesPerLine * 3 + 16);
  for (size_t i = 0; i < kDumpBytesPerLine; ++i) {
    if (i > 0) {
      if (i % kDumpGroup != 0) {
        line += ' ';
      } else {
        line += (i / kDumpGroup < kDumpWideGroups) ? "   " : "  ";
      }
    }
    line += kHex[bytes[i] >> 4];
    line += kHex[bytes[i] & 0x0F];
  }
  return line;
}

// Only called with debug output on: formatting is skipped entirely when off.
void DumpFrame(const char* title, const uint8_t* frameBytes) {
  // Two lines of 32 cover the first 64 bytes of the frame.
  DebugOutput(title);
  DebugOutput(HexLine(frameBytes));
  DebugOutput(HexLine(frameBytes + kDumpBytesPerLine));
}

// The two known failure codes get their own results, and every other status value counts as
// success.
ChannelResult StatusResult(uint8_t status) {
  if (status == kStatusError) return kResultStatusError;
  if (status == kStatusRejected) return kResultStatusRejected;
  return kResultOk;
}

// A transfer must fit its buffer and the 16-bit offset space.
bool FitsOffsets(uint32_t offset, size_t length) {
  // Written as a subtraction so that offset + length cannot overflow. With offset already at most
  // the limit, length <= limit - offset is the same test.
  return offset <= frame::kOffsetLimit && length <= frame::kOffsetLimit - offset;
}

}  // namespace

// A plain sum of the bytes from kChecksumFirst to the end of the frame, truncated to 16 bits.
uint16_t FrameChecksum(const uint8_t* frameBytes) {
  uint32_t sum = 0;
  for (size_t i = frame::kChecksumFirst; i < frame::kSize; ++i) sum += frameBytes[i];
  return static_cast<uint16_t>(sum);
}

void SetFrameChecksum(uint8_t* frameBytes) {
  const uint16_t sum = FrameChecksum(frameBytes);
  // The checksum is stored low byte first.
  frameBytes[frame::kOffChecksumLow] = static_cast<uint8_t>(sum);
  frameBytes[frame::kOffChecksumHigh] = static_cast<uint8_t>(sum >> 8);
}

// Zeroes the whole frame first, so unused data bytes are 0 and the checksum covers known content.
// Data longer than kMaxData is cut without error, and the length byte records what was actually
// copied.
void BuildFrame(uint8_t* frameBytes, Command command, uint16_t offset,
                std::span<const uint8_t> data) {
  const size_t n = std::min(data.size(), frame::kMaxData);
  std::memset(frameBytes, 0, frame::kSize);
  frameBytes[frame::kOffReportId] = frame::kReportId;
  frameBytes[frame::kOffCommand] = CommandByte(command);
  frameBytes[frame::kOffLength] = static_cast<uint8_t>(n);
  frameBytes[frame::kOffOffsetLow] = static_cast<uint8_t>(offset);
  frameBytes[frame::kOffOffsetHigh] = static_cast<uint8_t>(offset >> 8);
  if (n > 0) std::memcpy(frameBytes + frame::kOffData, data.data(), n);
  SetFrameChecksum(frameBytes);
}

// The length byte is rewritten after BuildFrame, so the checksum has to be computed again. A
// request longer than kMaxData is capped.
void BuildReadFrame(uint8_t* frameBytes, Command command, uint16_t offset, uint8_t length) {
  BuildFrame(frameBytes, command, offset, {});
  frameBytes[frame::kOffLength] = std::min<uint8_t>(length, frame::kMaxData);
  SetFrameChecksum(frameBytes);
}

CDeviceChannel::CDeviceChannel() = default;

// Clears open_ first so that a transaction starting now sends nothing. It then takes ioLock_ so
// that a transfer in progress finishes before the handles close.
CDeviceChannel::~CDeviceChannel() {
  open_.store(false);
  std::lock_guard<std::mutex> io(ioLock_);
  cable_.Close();
  receiver_.Close();
}

// The chunk size follows the link. Chunked calls read ChunkSize() once when they start, so a
// transfer already under way keeps its chunk size.
void CDeviceChannel::SetLinkMode(LinkMode mode) {
  const bool receiver = mode == LinkMode::Receiver;
  receiverMode_.store(receiver, std::memory_order_relaxed);
  chunkSize_.store(receiver ? kReceiverChunk : kCableChunk, std::memory_order_relaxed);
}

// A length above kMaxTableLength is refused and the old value kept.
ChannelResult CDeviceChannel::SetTableLength(unsigned n) {
  if (n > kMaxTableLength) return kResultNothing;
  tableLength_.store(static_cast<uint16_t>(n), std::memory_order_relaxed);
  return kResultOk;
}

void CDeviceChannel::SetTimeouts(const ChannelTimeouts& timeouts) {
  cableTimeoutMs_.store(timeouts.cableMs, std::memory_order_relaxed);
  receiverTimeoutMs_.store(timeouts.receiverMs, std::memory_order_relaxed);
}

ChannelTimeouts CDeviceChannel::Timeouts() const {
  return {cableTimeoutMs_.load(std::memory_order_relaxed),
          receiverTimeoutMs_.load(std::memory_order_relaxed)};
}

// Reads device, timeout and mode together. It is called under ioLock_, so one transaction uses a
// single link throughout.
CDeviceChannel::Link CDeviceChannel::CurrentLink() {
  if (receiverMode_.load(std::memory_order_relaxed)) {
    return {&receiver_, receiverTimeoutMs_.load(std::memory_order_relaxed), true};
  }
  return {&cable_, cableTimeoutMs_.load(std::memory_order_relaxed), false};
}

// Up to two reads until the echo; in receiver mode 0xAA ends it at once.
ChannelResult CDeviceChannel::ReadReply(const Link& link, uint8_t requestCommand, uint8_t* reply) {
  ChannelResult result = kResultNothing;
  // Each read clears the reply first, so a failed read leaves no stale bytes. A reply whose
  // command byte differs from the request is read past. If every read returns data but none
  // echoes, the last frame comes back as Ok.
  for (int attempt = 0; attempt < kMaxReplyReads; ++attempt) {
    std::memset(reply, 0, frame::kSize);
    uint32_t got = 0;
    const int ok = link.device->Read(reply, frame::kSize, &got, link.timeoutMs);
    result = (ok != 0 && got > 0) ? kResultOk : kResultNothing;
    if (result == kResultOk && reply[frame::kOffCommand] == requestCommand) break;
    if (result == kResultOk && link.receiver &&
        reply[frame::kOffCommand] == kReceiverUnreachable) {
      return kResultUnreachable;
    }
  }
  return result;
}

// The caller must hold transactionLock_. busy_ stays raised for the whole call, so StreamChunk
// drops light chunks instead of waiting behind a transaction. When the channel is closed nothing
// is sent and the result is Nothing.
ChannelResult CDeviceChannel::TransactUnlocked(const uint8_t* request, uint8_t* reply) {
  busy_.store(1, std::memory_order_relaxed);
  ChannelResult result = kResultNothing;
  if (open_.load(std::memory_order_acquire)) {
    if (DebugOutputEnabled()) DumpFrame(kDebugRequest, request);
    {
      // The write and its reply reads form one pair on the wire: a streamed
      // frame cannot slip between them and steal the reply.
      std::lock_guard<std::mutex> io(ioLock_);
      const Link link = CurrentLink();
      uint32_t written = 0;
      const int ok = link.device->Write(request, frame::kSize, &written, link.timeoutMs);
      if (ok == 0 || written == 0) {
        result = kResultNotWritten;
      } else {
        result = ReadReply(link, request[frame::kOffCommand], reply);
      }
    }
    // A failed write leaves the reply untouched, so it is not dumped.
    if (result != kResultNotWritten && DebugOutputEnabled()) DumpFrame(kDebugReply, reply);
  }
  busy_.store(0, std::memory_order_relaxed);
  return result;
}

// A raw pass-through. The request is copied into a zeroed frame, padding short requests and
// cutting long ones, and is sent with no checksum added and no status check. Up to one frame of
// the reply is copied back.
ChannelResult CDeviceChannel::Transact(std::span<const uint8_t> request, std::span<uint8_t> reply) {
  Frame req{};
  Frame rep{};
  if (!request.empty()) {
    std::memcpy(req.data(), request.data(), std::min(request.size(), frame::kSize));
  }
  ChannelResult result;
  {
    std::lock_guard<std::mutex> tx(transactionLock_);
    result = TransactUnlocked(req.data(), rep.data());
  }
  if (!reply.empty()) std::memcpy(reply.data(), rep.data(), std::min(reply.size(), frame::kSize));
  return result;
}

// One frame of one operation; reply (64 bytes) gets the answer.
ChannelResult CDeviceChannel::Exchange(Command command, uint16_t offset, std::span<const uint8_t> data,
                             uint8_t* reply) {
  Frame req;
  BuildFrame(req.data(), command, offset, data);
  ChannelResult result;
  {
    std::lock_guard<std::mutex> tx(transactionLock_);
    result = TransactUnlocked(req.data(), reply);
  }
  // Transport failures pass straight through; only a frame that got an answer has its status byte
  // judged.
  if (result != kResultOk) return result;
  return StatusResult(reply[frame::kOffStatus]);
}

// Example: 100 bytes at offset 0 with chunk 56 take two frames, offset 0 for 56 bytes and offset
// 56 for 44. Any failure returns at once, leaving dest partly filled.
ChannelResult CDeviceChannel::ReadChunked(Command command, std::span<uint8_t> dest, uint32_t offset,
                                size_t chunk) {
  // Empty buffers and transfers past the 16-bit offset range are refused before anything is sent,
  // so the casts of offset + done below cannot wrap.
  if (!IsOpen() || dest.empty() || !FitsOffsets(offset, dest.size())) return kResultNothing;
  Frame reply;
  for (size_t done = 0; done < dest.size();) {
    const size_t n = std::min(chunk, dest.size() - done);
    // A read frame asks for n bytes: the length byte carries the request,
    // the data area stays empty.
    Frame req;
    BuildReadFrame(req.data(), command, static_cast<uint16_t>(offset + done),
                   static_cast<uint8_t>(n));
    ChannelResult result;
    {
      std::lock_guard<std::mutex> tx(transactionLock_);
      result = TransactUnlocked(req.data(), reply.data());
    }
    if (result != kResultOk) return result;
    result = StatusResult(reply[frame::kOffStatus]);
    if (result != kResultOk) return result;
    std::memcpy(dest.data() + done, reply.data() + frame::kOffData, n);
    done += n;
  }
  return kResultOk;
}

// Each chunk goes through Exchange, which takes transactionLock_ for one frame only. Other
// transactions may therefore run between the frames of one write, as they may in ReadChunked.
ChannelResult CDeviceChannel::WriteChunked(Command command, std::span<const uint8_t> source,
                                 uint32_t offset, size_t chunk) {
  if (!IsOpen() || source.empty() || !FitsOffsets(offset, source.size())) return kResultNothing;
  Frame reply;
  for (size_t done = 0; done < source.size();) {
    const size_t n = std::min(chunk, source.size() - done);
    const ChannelResult result = Exchange(command, static_cast<uint16_t>(offset + done),
                                source.subspan(done, n), reply.data());
    if (result != kResultOk) return result;
    done += n;
  }
  return kResultOk;
}

ChannelResult CDeviceChannel::BeginSession() {
  Frame reply;
  return Exchange(Command::BeginSession, 0, {}, reply.data());
}

ChannelResult CDeviceChannel::EndSession() {
  // The delay comes before the request and holds no lock while it waits.
  std::this_thread::sleep_for(std::chrono::milliseconds(kEndSessionDelayMs));
  Frame reply;
  return Exchange(Command::EndSession, 0, {}, reply.data());
}

ChannelResult CDeviceChannel::ReadDeviceInfo(std::span<uint8_t> dest) {
  // Only the first kDeviceInfoLength bytes of dest are filled; a shorter buffer is refused.
  if (dest.size() < kDeviceInfoLength) return kResultNothing;
  return ReadChunked(Command::ReadDeviceInfo, dest.first(kDeviceInfoLength), 0, ChunkSize());
}

ChannelResult CDeviceChannel::ReadSettings(std::span<uint8_t> dest, uint16_t offset) {
  return ReadChunked(Command::ReadSettings, dest, offset, ChunkSize());
}

ChannelResult CDeviceChannel::WriteSettings(std::span<const uint8_t> source, uint16_t offset) {
  return WriteChunked(Command::WriteSettings, source, offset, ChunkSize());
}

ChannelResult CDeviceChannel::ReadKeyTable(std::span<uint8_t> dest) {
  // The length comes from SetTableLength. A length of 0 gives an empty span, which ReadChunked
  // answers with Nothing.
  const uint16_t length = TableLength();
  if (dest.size() < length) return kResultNothing;
  return ReadChunked(Command::ReadKeyTable, dest.first(length), 0, ChunkSize());
}

ChannelResult CDeviceChannel::WriteKeyTable(std::span<const uint8_t> source, int bank) {
  // Only bank 0 exists; the offset's high byte would carry bank * 512.
  if (bank != 0) return kResultBadBank;
  const uint16_t length = TableLength();
  if (source.size() < length) return kResultNothing;
  return WriteChunked(Command::WriteKeyTable, source.first(length), 0, ChunkSize());
}

ChannelResult CDeviceChannel::WriteKeyBitmap(std::span<const uint8_t> source, unsigned index,
                                   uint8_t* status) {
  // index becomes the offset index * 3, so index 10 writes at offset 30. The index check keeps
  // that product within the offset limit.
  constexpr unsigned kBytesPerIndex = 3;
  if (status != nullptr) *status = 0;
  if (!IsOpen() || source.size() > frame::kMaxData) return kResultNothing;
  if (index > (frame::kOffsetLimit - 1) / kBytesPerIndex) return kResultNothing;
  Frame reply{};
  const ChannelResult result = Exchange(Command::WriteKeyBitmap,
                              static_cast<uint16_t>(index * kBytesPerIndex), source, reply.data());
  // status gets the device's raw status byte. It stays 0 when the checks refuse the call or
  // nothing is sent, because reply starts zeroed.
  if (status != nullptr) *status = reply[frame::kOffStatus];
  return result;
}

// Light chunks are best-effort. While a transaction is in flight the chunk is dropped but reported
// as Ok, and in receiver mode nothing is sent but Ok is returned, so callers keep streaming.
// Otherwise the chunk goes straight to the cable without transactionLock_. ioLock_ still keeps it
// out of the middle of a write-and-reply pair.
ChannelResult CDeviceChannel::StreamChunk(uint16_t offset, std::span<const uint8_t> data) {
  if (busy_.load(std::memory_order_relaxed) != 0) {
    DebugOutput(kDebugLightDropped);
    return kResultOk;
  }
  if (receiverMode_.load(std::memory_order_relaxed)) return kResultOk;
  Frame req;
  Frame reply{};
  BuildFrame(req.data(), Command::StreamLightFrame, offset, data);
  // streamLock_ keeps streamers from interleaving with one another.
  std::lock_guard<std::mutex> stream(streamLock_);
  {
    std::lock_guard<std::mutex> io(ioLock_);
    uint32_t count = 0;
    const uint32_t timeoutMs = cableTimeoutMs_.load(std::memory_order_relaxed);
    if (cable_.Write(req.data(), frame::kSize, &count, timeoutMs) == 0 || count == 0) {
      return kResultNotWritten;
    }
    // No echo test here; a missing reply only leaves the status byte clear.
    (void)cable_.Read(reply.data(), frame::kSize, &count, timeoutMs);
  }
  return StatusResult(reply[frame::kOffStatus]);
}

ChannelResult CDeviceChannel::StreamLightFrame(std::span<const uint8_t> source) {
  // Offsets restart at 0 for each light frame. A dropped chunk still counts as success, so a frame
  // can reach the device only in part.
  if (!IsOpen() || source.empty() || !FitsOffsets(0, source.size())) return kResultNothing;
  const size_t chunk = ChunkSize();
  for (size_t done = 0; done < source.size();) {
    const size_t n = std::min(chunk, source.size() - done);
    const ChannelResult result = StreamChunk(static_cast<uint16_t>(done), source.subspan(done, n));
    if (result != kResultOk) return result;
    done += n;
  }
  return kResultOk;
}

ChannelResult CDeviceChannel::WriteMacroData(std::span<const uint8_t> source) {
  return WriteChunked(Command::WriteMacroData, source, 0, ChunkSize());
}

ChannelResult CDeviceChannel::WriteShootData(std::span<const uint8_t> source) {
  // Shoot data uses its own fixed chunk size in both link modes.
  return WriteChunked(Command::WriteShootData, source, 0, kShootChunk);
}

ChannelResult CDeviceChannel::ReadStatusBlock(std::span<uint8_t> dest, uint16_t offset) {
  // At most one frame's worth of data, so it always goes out as a single read.
  if (dest.size() > frame::kMaxData) return kResultNothing;
  return ReadChunked(Command::ReadStatusBlock, dest, offset, frame::kMaxData);
}

ChannelResult CDeviceChannel::ReadKeyAttributes(std::span<uint8_t> dest) {
  // The attribute length is a third of the table length, rounded down: a 300-byte table gives 100.
  const size_t length = TableLength() / 3u;
  if (dest.size() < length) return kResultNothing;
  return ReadChunked(Command::ReadKeyAttributes, dest.first(length), 0, ChunkSize());
}

ChannelResult CDeviceChannel::HostLightingOn() {
  Frame reply;
  return Exchange(Command::HostLightingOn, 0, {}, reply.data());
}

int CDeviceChannel::QueryReceiverLink() {
  // On the cable this always returns 1. In receiver mode it returns 1 only when the exchange
  // succeeds and the first data byte equals kReceiverLinkUp; any failure reads as 0.
  if (!ReceiverMode()) return 1;
  Frame reply{};
  const ChannelResult result = Exchange(Command::QueryReceiverLink, 0, {}, reply.data());
  return (result == kResultOk && reply[frame::kOffData] == kReceiverLinkUp) ? 1 : 0;
}

}  // namespace talmi
