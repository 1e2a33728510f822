/*
 * Models device firmware: it checks incoming vendor frames, dispatches each command to a handler
 * registered per command byte, and keeps named byte regions that the handlers read and write.
 * HandleFrame validates a frame, runs the handler under the firmware mutex and seals a reply.
 * Handlers are built by MapRoutes, MapRead or MapWrite and stored through MapCommand. Because
 * handlers run with mutex_ held, they reach memory only through the *Locked helpers. Counters for
 * commands, malformed frames and writes outside a session support inspection. Unsolicited reports
 * leave through the first attached node that can carry them.
 */
#include "sim/sim_firmware.h"

#include <algorithm>

#include "sim/report_descriptors.h"
#include "sim/sim_device_node.h"

namespace talmi {

void CSimFirmware::HandleFrame(std::span<const uint8_t> frame, bool viaReceiver,
                               std::array<uint8_t, kSimFrameSize>& reply) {
  reply.fill(0);
  reply[kSimFrameReportId] = kSimVendorReportId;
  // The reply header is filled even for malformed frames; the bounds checks keep short frames from
  // being read past their end.
  reply[kSimFrameCommand] = SimFrameCommandOf(frame);
  reply[kSimFrameOffsetLo] = frame.size() > kSimFrameOffsetLo ? frame[kSimFrameOffsetLo] : 0;
  reply[kSimFrameOffsetHi] = frame.size() > kSimFrameOffsetHi ? frame[kSimFrameOffsetHi] : 0;

  SimReply out;
  // The checksum is compared as a little-endian value from the two checksum bytes. The length
  // bound also keeps req.data inside the frame.
  const bool wellFormed = frame.size() == kSimFrameSize &&
                          frame[kSimFrameReportId] == kSimVendorReportId &&
                          SimFrameChecksum(frame) == (frame[kSimFrameChecksumLo] |
                                                      (frame[kSimFrameChecksumHi] << 8)) &&
                          frame[kSimFrameLength] <= kSimFrameDataMax;
  {
    std::lock_guard lk(mutex_);
    // Malformed frames are not counted per command and never reach a handler.
    if (!wellFormed) {
      ++badFrames_;
      out.status = kSimStatusBadRequest;
    } else {
      SimRequest req;
      req.command = frame[kSimFrameCommand];
      req.length = frame[kSimFrameLength];
      req.offset = SimFrameOffsetOf(frame);
      req.data = frame.subspan(kSimFrameData, req.length);
      req.viaReceiver = viaReceiver;
      ++counts_[req.command];
      const auto it = routes_.find(req.command);
      // Unmapped commands are still counted in counts_ and can still open or close the session
      // below.
      if (it == routes_.end()) {
        out.status = kSimStatusUnsupported;
      } else {
        // The write still proceeds; it is only counted.
        if (it->second.writesMemory && !session_) ++writesOutsideSession_;
        it->second.handler(req, out);
        if (out.status == kSimStatusBadRequest) ++badFrames_;
      }
      // The session flag follows these commands whatever status their handler returned.
      if (req.command == static_cast<uint8_t>(SimCommand::BeginSession)) session_ = true;
      if (req.command == static_cast<uint8_t>(SimCommand::EndSession)) session_ = false;
    }
  }
  reply[kSimFrameLength] = out.length;
  reply[kSimFrameStatus] = out.status;
  // Copying is capped at the data area, although the length byte above carries out.length
  // unchanged.
  std::copy_n(out.data.begin(), std::min<size_t>(out.length, kSimFrameDataMax),
              reply.begin() + kSimFrameData);
  SimSealFrame(reply);
}

std::vector<uint8_t> CSimFirmware::Region(const std::string& name) const {
  std::lock_guard lk(mutex_);
  const auto it = regions_.find(name);
  return it == regions_.end() ? std::vector<uint8_t>{} : it->second;
}

std::vector<uint8_t> CSimFirmware::RegionSlice(const std::string& name, size_t offset,
                                               size_t length) const {
  std::lock_guard lk(mutex_);
  const auto it = regions_.find(name);
  // The bounds are written so that offset plus length cannot overflow. Example: a 16-byte region,
  // offset 10: length 6 is returned, length 7 gives an empty vector.
  if (it == regions_.end() || offset > it->second.size() || length > it->second.size() - offset) {
    return {};
  }
  const auto first = it->second.begin() + static_cast<ptrdiff_t>(offset);
  return {first, first + static_cast<ptrdiff_t>(length)};
}

bool CSimFirmware::PatchRegion(const std::string& name, size_t offset,
                               std::span<const uint8_t> bytes) {
  std::lock_guard lk(mutex_);
  const auto it = regions_.find(name);
  // The same bounds test as RegionSlice. Writing zero bytes at offset == size succeeds.
  if (it == regions_.end() || offset > it->second.size() ||
      bytes.size() > it->second.size() - offset) {
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), it->second.begin() + static_cast<ptrdiff_t>(offset));
  return true;
}

uint64_t CSimFirmware::CommandCount(uint8_t command) const {
  std::lock_guard lk(mutex_);
  const auto it = counts_.find(command);
  return it == counts_.end() ? 0 : it->second;
}

bool CSimFirmware::SessionOpen() const {
  std::lock_guard lk(mutex_);
  return session_;
}

uint64_t CSimFirmware::WritesOutsideSession() const {
  std::lock_guard lk(mutex_);
  return writesOutsideSession_;
}

uint64_t CSimFirmware::BadFrames() const {
  std::lock_guard lk(mutex_);
  return badFrames_;
}

void CSimFirmware::AttachNode(const std::shared_ptr<CSimDeviceNode>& node) {
  std::lock_guard lk(mutex_);
  nodes_.push_back(node);
}

bool CSimFirmware::SendUnsolicited(std::span<const uint8_t> report) {
  // The live nodes are copied out under the firmware lock, and node methods are called only after
  // it is released. HandleFrame takes this lock while the node lock is held, so taking node locks
  // under it would reverse that order. Nodes whose weak pointer has expired are skipped but stay
  // in nodes_.
  std::vector<std::shared_ptr<CSimDeviceNode>> nodes;
  {
    std::lock_guard lk(mutex_);
    for (const auto& weak : nodes_) {
      if (auto node = weak.lock()) nodes.push_back(std::move(node));
    }
  }
  for (const auto& node : nodes) {
    if (!node->CarriesUnsolicited()) continue;
    node->SendInput(report);
    // Only the first carrying node in attach order sends; false when none can.
    return true;
  }
  return false;
}

void CSimFirmware::AddRegion(const std::string& name, size_t size, uint8_t fill) {
  std::lock_guard lk(mutex_);
  // Replaces any existing region of that name.
  regions_[name].assign(size, fill);
}

void CSimFirmware::AddRegion(const std::string& name, size_t size,
                             std::span<const uint8_t> initial) {
  std::lock_guard lk(mutex_);
  auto& mem = regions_[name];
  mem.assign(size, 0);
  // The region is zero-filled first; longer initial data is cut to the given size.
  std::copy_n(initial.begin(), std::min(initial.size(), size), mem.begin());
}

void CSimFirmware::MapRoutes(std::span<const SimRoute> routes) {
  for (const SimRoute& r : routes) {
    switch (r.access) {
      case SimAccess::Ack:
        // Ack handlers leave the reply at its defaults: they only acknowledge.
        MapCommand(r.command, [](const SimRequest&, SimReply&) {});
        break;
      case SimAccess::Read:
        MapRead(r.command, r.region);
        break;
      case SimAccess::Write:
        MapWrite(r.command, r.region);
        break;
    }
  }
}

void CSimFirmware::MapRead(SimCommand command, const std::string& region) {
  MapCommand(command, [this, region](const SimRequest& req, SimReply& reply) {
    reply.status = ReadRegionLocked(region, req, reply);
  });
}

void CSimFirmware::MapWrite(SimCommand command, const std::string& region) {
  MapCommand(
      command,
      [this, region](const SimRequest& req, SimReply& reply) {
        reply.status = WriteRegionLocked(region, req);
        // A refused write echoes no data.
        if (reply.status != kSimStatusOk) return;
        // The firmware acknowledges a write by echoing what it took.
        reply.length = req.length;
        std::copy(req.data.begin(), req.data.end(), reply.data.begin());
      },
      true);
}

void CSimFirmware::MapCommand(SimCommand command, Handler handler, bool writesMemory) {
  std::lock_guard lk(mutex_);
  // Replaces any earlier handler for the command. It takes mutex_, so it must not be called from
  // inside a handler.
  routes_[static_cast<uint8_t>(command)] = Route{std::move(handler), writesMemory};
}

std::vector<uint8_t>& CSimFirmware::RegionLocked(const std::string& name) {
  // operator[] creates an empty region for an unknown name.
  return regions_[name];
}

uint8_t CSimFirmware::ReadRegionLocked(const std::string& region, const SimRequest& req,
                                       SimReply& reply) {
  const auto& mem = regions_[region];
  // A missing region is created empty here, so only a zero-length request at offset 0 passes.
  // Example: offset 0x10 with length 8 on a 0x14-byte region fails because 8 > 4.
  if (req.offset > mem.size() || req.length > mem.size() - req.offset) {
    return kSimStatusBadRequest;
  }
  reply.length = req.length;
  std::copy_n(mem.begin() + req.offset, req.length, reply.data.begin());
  return kSimStatusOk;
}

uint8_t CSimFirmware::WriteRegionLocked(const std::string& region, const SimRequest& req) {
  auto& mem = regions_[region];
  if (req.offset > mem.size() || req.length > mem.size() - req.offset) {
    return kSimStatusBadRequest;
  }
  // The length has already been bounded by HandleFrame's well-formedness test and by the check
  // above.
  std::copy(req.data.begin(), req.data.end(), mem.begin() + req.offset);
  return kSimStatusOk;
}

}  // namespace talmi
