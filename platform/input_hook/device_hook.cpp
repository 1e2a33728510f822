// CDeviceHook: picks a capture source, posts its records to the window.
#include "platform/input_hook/device_hook.h"

#include "platform/debug_output.h"
#include "platform/input_hook/evdev_source.h"
#include "platform/input_hook/xinput2_source.h"
#include "platform/window_message.h"

namespace talmi {

class CDeviceHook::Sink : public ICaptureSink {
 public:
  explicit Sink(CDeviceHook* hook) : hook_(hook) {}
  void OnKeyRecord(uint32_t code, const KbHookRecord& record) override {
    HookEvent e;
    e.keyboard = true;
    e.code = code;
    e.key = record;
    hook_->Deliver(e, true);
  }
  void OnMouseRecord(uint32_t code, const MsHookRecord& record, bool hasPosition) override {
    HookEvent e;
    e.code = code;
    e.mouse = record;
    hook_->Deliver(e, hasPosition);
  }

 private:
  CDeviceHook* hook_;
};

namespace {

uint32_t MessageOf(std::string_view name) {
  return name.empty() ? 0 : RegisterWindowMessage(name);
}

}  // namespace

CDeviceHook::CDeviceHook() : m_sink(std::make_unique<Sink>(this)) {
  m_sources.push_back(MakeEvdevCaptureSource());
  if (auto x = MakeXInput2CaptureSource()) m_sources.push_back(std::move(x));
}

CDeviceHook::CDeviceHook(std::vector<std::unique_ptr<ICaptureSource>> sources)
    : m_sources(std::move(sources)), m_sink(std::make_unique<Sink>(this)) {}

CDeviceHook::~CDeviceHook() { Stop(); }

void CDeviceHook::AddSource(std::unique_ptr<ICaptureSource> source) {
  if (source) m_sources.push_back(std::move(source));
}

int CDeviceHook::Start(int /*value*/, int mode, IHookWindow* window, bool ownHook,
                       bool libraryHook) {
  Stop();
  const HookModeMessages* names = FindHookMode(mode);
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_mode = mode;
    m_window = window;
    m_keyMessage = names ? MessageOf(names->keyboard) : 0;
    m_mouseMessage = names ? MessageOf(names->mouse) : 0;
    m_posting = window != nullptr;
  }
  const CaptureRequest full{ownHook, libraryHook};
  if (!full.keys && !full.buttons) return 1;
  // Everything asked for from one source if any can; else the keys alone
  // (the mouse part's result never decides).
  std::vector<CaptureRequest> tries{full};
  if (full.keys && full.buttons) tries.push_back(CaptureRequest{true, false});
  for (const CaptureRequest& request : tries) {
    for (const auto& source : m_sources) {
      if (source->Start(request, m_sink.get()) != 1) continue;
      m_active = source.get();
      if (request.keys && !source->Exclusive()) SetGuards(true);
      DebugOutputF("hook mode %d: %s", mode, CaptureSourceName(source->Kind()).data());
      return 1;
    }
  }
  if (!full.keys) return 1;
  std::lock_guard<std::mutex> guard(m_lock);
  m_posting = false;
  return 0;
}

void CDeviceHook::SetGuards(bool on) {
  for (const auto& source : m_sources)
    if (source.get() != m_active) source->Guard(on);
  m_guarded = on;
}

void CDeviceHook::Stop() {
  if (m_active) m_active->Stop();
  if (m_guarded) SetGuards(false);
  m_active = nullptr;
  std::lock_guard<std::mutex> guard(m_lock);
  m_posting = false;
  m_mailbox.clear();
  m_mode = 0;
}

bool CDeviceHook::Running() const { return m_active != nullptr; }

int CDeviceHook::Mode() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_mode;
}

CaptureSourceKind CDeviceHook::ActiveSource() const {
  return m_active ? m_active->Kind() : CaptureSourceKind::kNone;
}

bool CDeviceHook::Exclusive() const { return m_active && m_active->Exclusive(); }

CaptureSourceKind CDeviceHook::BestAvailableSource() const {
  for (const auto& source : m_sources)
    if (source->Available(CaptureRequest{true, false})) return source->Kind();
  return CaptureSourceKind::kNone;
}

size_t CDeviceHook::PendingRecords() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_mailbox.size();
}

void CDeviceHook::Deliver(const HookEvent& event, bool hasPosition) {
  std::lock_guard<std::mutex> guard(m_lock);
  const uint32_t message = event.keyboard ? m_keyMessage : m_mouseMessage;
  if (!m_posting || message == 0) return;
  const int64_t ticket = m_nextTicket++;
  Pending p{ticket, event, hasPosition};
  p.event.mode = m_mode;
  m_mailbox.push_back(p);
  while (m_mailbox.size() > kHookMailboxSize) m_mailbox.pop_front();
  m_window->PostHookMessage(message, event.code, ticket);
}

int CDeviceHook::TakeRecord(uint32_t message, uint64_t wParam, int64_t lParam, HookEvent* out) {
  Pending found{};
  IHookWindow* window = nullptr;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    // Messages arrive in the order they were posted: older records are for
    // messages that were lost.
    while (!m_mailbox.empty() && m_mailbox.front().ticket < lParam) m_mailbox.pop_front();
    if (m_mailbox.empty() || m_mailbox.front().ticket != lParam) return 0;
    found = m_mailbox.front();
    m_mailbox.pop_front();
    window = m_window;
    const uint32_t expected = found.event.keyboard ? m_keyMessage : m_mouseMessage;
    if (message != expected || wParam != found.event.code) return 0;
  }
  if (!found.event.keyboard && !found.hasPosition && window != nullptr) {
    int32_t x = 0, y = 0;
    if (window->CursorPos(&x, &y)) {
      found.event.mouse.x = x;
      found.event.mouse.y = y;
    }
  }
  *out = found.event;
  return 1;
}

}  // namespace talmi
