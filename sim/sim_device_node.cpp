/*
 * Turns vendor output frames into replies for the host by passing them to a CSimFirmware, with
 * fault plans applied before and after the firmware is asked. OnOutputReport runs under the node
 * lock that CSimNode holds for it. It applies the unplug, swallow and status faults, then calls
 * the virtual Route, then applies the stale-reply and wrong-echo faults to the result.
 * CSimReceiverNode overrides Route to answer link queries, unreachable frames and oversized chunks
 * itself before the firmware is reached. The factory functions register each node with its
 * firmware so that unsolicited input can leave through it.
 */
#include "sim/sim_device_node.h"

#include <algorithm>

#include "sim/report_descriptors.h"

namespace talmi {

namespace {

// Builds a reply with no data that carries only the echoed command, the request's two offset bytes
// and a status; everything else stays zero.
void BuildBareReply(std::span<const uint8_t> frame, uint8_t command, uint8_t status,
                    std::array<uint8_t, kSimFrameSize>& reply) {
  reply.fill(0);
  reply[kSimFrameReportId] = kSimVendorReportId;
  reply[kSimFrameCommand] = command;
  reply[kSimFrameOffsetLo] = frame[kSimFrameOffsetLo];
  reply[kSimFrameOffsetHi] = frame[kSimFrameOffsetHi];
  reply[kSimFrameStatus] = status;
  SimSealFrame(reply);
}

std::vector<uint8_t> ToBytes(const std::array<uint8_t, kSimFrameSize>& frame) {
  return {frame.begin(), frame.end()};
}

}  // namespace

CSimDeviceNode::CSimDeviceNode(SimNodeIdentity identity,
                               std::vector<SimOutputReport> outputReports,
                               std::shared_ptr<CSimFirmware> firmware)
    : CSimNode(std::move(identity), std::move(outputReports)), firmware_(std::move(firmware)) {}

// A negative counter applies to every frame and is never used up. Zero means the fault is off.
// Example: 2 yields true, then true, then false.
bool CSimDeviceNode::Take(int& counter) {
  if (counter < 0) return true;
  if (counter == 0) return false;
  --counter;
  return true;
}

void CSimDeviceNode::FailNoReply(int frames) {
  std::lock_guard lk(NodeMutex());
  noReply_ = frames;
}

void CSimDeviceNode::SetReplyDelay(int ms) {
  std::lock_guard lk(NodeMutex());
  replyDelayMs_ = std::max(ms, 0);
}

void CSimDeviceNode::FailWrongEcho(int frames, uint8_t echo) {
  std::lock_guard lk(NodeMutex());
  wrongEcho_ = frames;
  wrongEchoByte_ = echo;
}

void CSimDeviceNode::InjectStaleReply(int frames) {
  std::lock_guard lk(NodeMutex());
  staleBefore_ = frames;
}

void CSimDeviceNode::FailStatus(uint8_t command, int chunk, uint8_t status) {
  // A chunk below 1 could never be reached by counting down, so it is dropped. Faults with the
  // same command are kept side by side.
  if (chunk < 1) return;
  std::lock_guard lk(NodeMutex());
  statusFaults_.push_back({command, chunk, status});
}

void CSimDeviceNode::FailUnplugAfterFrames(int frames) {
  std::lock_guard lk(NodeMutex());
  // Negative counts are clamped to 0 (off), so -1 does not mean "every frame" here as it does for
  // the other faults.
  unplugAfter_ = std::max(frames, 0);
}

void CSimDeviceNode::ClearFaults() {
  std::lock_guard lk(NodeMutex());
  noReply_ = 0;
  replyDelayMs_ = 0;
  wrongEcho_ = 0;
  // Restores the default echo byte, since FailWrongEcho may have left another one.
  wrongEchoByte_ = kSimWrongEcho;
  staleBefore_ = 0;
  unplugAfter_ = 0;
  statusFaults_.clear();
}

void CSimDeviceNode::OnOutputReport(std::span<const uint8_t> report,
                                    std::vector<SimInput>& replies) {
  if (report.empty()) return;
  // Reports with another ID bypass every fault plan and get no reply from here.
  if (report[0] != kSimVendorReportId) {
    firmware_->HandleOtherReport(report);
    return;
  }
  // A vendor frame shorter than the full frame is ignored without an answer; the fixed-size reply
  // built below indexes the request up to its offset bytes.
  if (report.size() < kSimFrameSize) return;
  // This check runs before the swallow fault, so swallowed frames still count toward the unplug.
  // Example: 2 means the first frame is answered normally and the second triggers the unplug.
  if (unplugAfter_ > 0 && --unplugAfter_ == 0) {
    RequestUnplug();
    return;
  }
  if (Take(noReply_)) return;

  // The delay is taken before routing, so one frame's replies (stale and real) share it.
  const int delay = replyDelayMs_ + LinkDelayLocked();
  const uint8_t command = report[kSimFrameCommand];
  std::array<uint8_t, kSimFrameSize> reply{};
  // A status fault refuses the frame without calling the firmware, so the firmware's memory and
  // counters stay untouched. The fault is erased once it fires.
  for (auto it = statusFaults_.begin(); it != statusFaults_.end(); ++it) {
    if (it->command != command || --it->remaining > 0) continue;
    BuildBareReply(report, command, it->status, reply);
    statusFaults_.erase(it);
    replies.push_back({ToBytes(reply), delay});
    return;
  }
  if (!Route(report, reply)) return;
  // The stale copy is pushed before the real reply, so the host reads it first.
  if (Take(staleBefore_)) {
    auto stale = reply;
    stale[kSimFrameCommand] = wrongEchoByte_;
    SimSealFrame(stale);
    replies.push_back({ToBytes(stale), delay});
  }
  // Only the echo byte changes, so the reply keeps the firmware's status and data; it is sealed
  // again after the change.
  if (Take(wrongEcho_)) {
    reply[kSimFrameCommand] = wrongEchoByte_;
    SimSealFrame(reply);
  }
  replies.push_back({ToBytes(reply), delay});
}

bool CSimDeviceNode::Route(std::span<const uint8_t> frame,
                           std::array<uint8_t, kSimFrameSize>& reply) {
  firmware_->HandleFrame(frame, false, reply);
  return true;
}

// ---- CSimReceiverNode --------------------------------------------------------

CSimReceiverNode::CSimReceiverNode(SimNodeIdentity identity,
                                   std::vector<SimOutputReport> outputReports,
                                   std::shared_ptr<CSimFirmware> firmware)
    : CSimDeviceNode(std::move(identity), std::move(outputReports), std::move(firmware)) {}

void CSimReceiverNode::SetLinkUp(bool up) {
  std::lock_guard lk(NodeMutex());
  linkUp_ = up;
}

bool CSimReceiverNode::LinkUp() const {
  std::lock_guard lk(NodeMutex());
  return linkUp_;
}

void CSimReceiverNode::FailUnreachable(int frames) {
  std::lock_guard lk(NodeMutex());
  unreachable_ = frames;
}

void CSimReceiverNode::SetChunkLimit(uint8_t bytes) {
  std::lock_guard lk(NodeMutex());
  chunkLimit_ = bytes;
}

void CSimReceiverNode::SetRadioLatency(int ms) {
  std::lock_guard lk(NodeMutex());
  radioLatencyMs_ = std::max(ms, 0);
}

uint64_t CSimReceiverNode::FramesWhileUnreachable() const {
  std::lock_guard lk(NodeMutex());
  return whileUnreachable_;
}

// Each call takes the node lock separately.
bool CSimReceiverNode::CarriesUnsolicited() const { return IsPresent() && LinkUp(); }

void CSimReceiverNode::AnswerSelf(std::span<const uint8_t> frame, uint8_t command, uint8_t byte8,
                                  std::array<uint8_t, kSimFrameSize>& reply) const {
  BuildBareReply(frame, command, kSimStatusOk, reply);
  reply[kSimFrameLength] = 1;
  reply[kSimFrameData] = byte8;
  SimSealFrame(reply);
}

bool CSimReceiverNode::Route(std::span<const uint8_t> frame,
                             std::array<uint8_t, kSimFrameSize>& reply) {
  const uint8_t command = frame[kSimFrameCommand];
  // While the link is down, the short-circuit leaves the unreachable count untouched. Link queries
  // also use it up.
  const bool reachable = linkUp_ && !Take(unreachable_);
  // A link query is answered by the receiver itself, even when the keyboard is reachable.
  if (command == static_cast<uint8_t>(SimCommand::ReceiverLink)) {
    AnswerSelf(frame, command, reachable ? kSimLinkUp : kSimLinkDown, reply);
    return true;
  }
  if (!reachable) {
    ++whileUnreachable_;
    // The command byte is replaced by the unreachable marker, so the host can tell that this is
    // not a real answer to its command.
    AnswerSelf(frame, kSimUnreachableCommand, kSimLinkDown, reply);
    return true;
  }
  // Example: with the default limit 24, a frame with data length 32 gets kSimStatusBadRequest,
  // unless its command is WriteShoot.
  if (chunkLimit_ != 0 && frame[kSimFrameLength] > chunkLimit_ &&
      command != static_cast<uint8_t>(SimCommand::WriteShoot)) {
    BuildBareReply(frame, command, kSimStatusBadRequest, reply);
    return true;
  }
  Firmware().HandleFrame(frame, true, reply);
  return true;
}

std::vector<SimOutputReport> SimVendorOutputs() {
  return {{kSimVendorReportId, static_cast<uint16_t>(kSimVendorReportData + 1)}};
}

std::shared_ptr<CSimDeviceNode> MakeSimCableNode(SimNodeIdentity identity,
                                                 const std::shared_ptr<CSimFirmware>& firmware,
                                                 std::vector<SimOutputReport> outputs) {
  auto node = std::make_shared<CSimDeviceNode>(std::move(identity), std::move(outputs), firmware);
  // Must come after construction because AttachNode needs a shared_ptr to the node.
  firmware->AttachNode(node);
  return node;
}

std::shared_ptr<CSimReceiverNode> MakeSimReceiverNode(
    SimNodeIdentity identity, const std::shared_ptr<CSimFirmware>& firmware) {
  auto node =
      std::make_shared<CSimReceiverNode>(std::move(identity), SimVendorOutputs(), firmware);
  firmware->AttachNode(node);
  return node;
}

}  // namespace talmi
