#pragma once
// Host-side helpers for talking to simulated nodes through the backend seam.
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/hid_backend.h"
#include "sim/sim_bus.h"
#include "sim/sim_protocol.h"

namespace talmi::simtest {

// Command bytes as a host sends them.
inline constexpr uint8_t kBegin = 0x01;
inline constexpr uint8_t kEnd = 0x02;
inline constexpr uint8_t kReadInfo = 0x03;
inline constexpr uint8_t kReadSettings = 0x05;
inline constexpr uint8_t kWriteSettings = 0x06;
inline constexpr uint8_t kReadKeys = 0x07;
inline constexpr uint8_t kWriteKeys = 0x09;
inline constexpr uint8_t kStream = 0x12;
inline constexpr uint8_t kWriteMacro = 0x15;
inline constexpr uint8_t kWriteShoot = 0x17;
inline constexpr uint8_t kReadStatus = 0x1A;
inline constexpr uint8_t kLinkQuery = 0xAA;
// Data bytes per frame on the cable and through a receiver (or on a
// channel whose link mode was never set).
inline constexpr size_t kCableFrameData = 56;
inline constexpr size_t kRadioFrameData = 24;

// Generous bound for anything that should happen at once.
inline constexpr int kWaitMs = 5000;

inline std::unique_ptr<IHidConnection> OpenRw(CSimBus& bus, const std::string& node) {
  return bus.Open(node, true, true, false);
}

// Reads the next report; empty on time-out or failure.
inline std::vector<uint8_t> ReadOne(IHidConnection& conn, int timeoutMs = kWaitMs) {
  std::vector<uint8_t> buf(64);
  const int n = conn.ReadReport(buf.data(), buf.size(), timeoutMs, -1);
  if (n <= 0) return {};
  buf.resize(static_cast<size_t>(n));
  return buf;
}

// One request/reply pair; empty reply when none came.
inline std::vector<uint8_t> Exchange(IHidConnection& conn, const std::vector<uint8_t>& frame,
                                     int timeoutMs = kWaitMs) {
  if (conn.WriteReport(frame.data(), frame.size(), kWaitMs, -1) != static_cast<int>(frame.size())) {
    return {};
  }
  return ReadOne(conn, timeoutMs);
}

inline std::vector<uint8_t> Request(uint8_t command, uint16_t offset,
                                    std::vector<uint8_t> data = {}) {
  return SimBuildRequest(command, offset, data);
}

// A read request: length bytes at offset, no data.
inline std::vector<uint8_t> ReadRequest(uint8_t command, uint16_t offset, uint8_t length) {
  auto frame = SimBuildRequest(command, offset);
  frame[kSimFrameLength] = length;
  SimSealFrame(frame);
  return frame;
}

inline std::vector<uint8_t> DataOf(const std::vector<uint8_t>& reply) {
  if (reply.size() < kSimFrameData) return {};
  const size_t n = std::min<size_t>(reply[kSimFrameLength], reply.size() - kSimFrameData);
  return {reply.begin() + kSimFrameData, reply.begin() + static_cast<ptrdiff_t>(kSimFrameData + n)};
}

// A transfer cut into frames of at most chunk data bytes at increasing
// offsets, as the host's channel sends it; the reply status of each frame
// (empty reply: 0xFF). Stops after the first refused frame.
inline std::vector<uint8_t> WriteChunked(IHidConnection& conn, uint8_t command, uint16_t offset,
                                         const std::vector<uint8_t>& bytes,
                                         size_t chunk = kSimFrameDataMax) {
  std::vector<uint8_t> statuses;
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    const size_t n = std::min(chunk, bytes.size() - at);
    std::vector<uint8_t> data(bytes.begin() + static_cast<ptrdiff_t>(at),
                              bytes.begin() + static_cast<ptrdiff_t>(at + n));
    const auto reply = Exchange(conn, Request(command, static_cast<uint16_t>(offset + at), data));
    statuses.push_back(reply.empty() ? kSimStatusBadRequest : SimFrameStatusOf(reply));
    if (statuses.back() != kSimStatusOk) break;
  }
  return statuses;
}

// The statuses of a transfer in which every frame was taken.
inline std::vector<uint8_t> AllOk(size_t frames) {
  return std::vector<uint8_t>(frames, kSimStatusOk);
}

// A chunked read; what the replies carried, in order.
inline std::vector<uint8_t> ReadChunked(IHidConnection& conn, uint8_t command, uint16_t offset,
                                        size_t length, size_t chunk = kSimFrameDataMax) {
  std::vector<uint8_t> out;
  for (size_t at = 0; at < length; at += chunk) {
    const auto n = static_cast<uint8_t>(std::min(chunk, length - at));
    const auto data =
        DataOf(Exchange(conn, ReadRequest(command, static_cast<uint16_t>(offset + at), n)));
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

// The usage of a consumer report (report ID 3, 16 bits little-endian), or
// -1 when the report is not one.
inline int ConsumerUsageOf(const std::vector<uint8_t>& report) {
  if (report.size() != 3 || report[0] != 0x03) return -1;
  return report[1] | (report[2] << 8);
}

// An eventfd the test owns, for aborting waits.
struct EventFd {
  int fd = eventfd(0, EFD_CLOEXEC);
  ~EventFd() { ::close(fd); }
  void Fire() const {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t rc = ::write(fd, &one, sizeof one);
  }
};

}  // namespace talmi::simtest
