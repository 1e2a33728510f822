#include "platform/power_events.h"

#include <fcntl.h>
#include <poll.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <vector>

#include "tests/platform/child_process.h"
#include "tests/platform/fake_logind.h"
#include "tests/platform/private_dbus.h"
#include "tests/platform/temp_env.h"
#include "tests/platform/test_wait.h"

namespace talmi {
namespace {

using test::WaitUntil;
using winmsg::CopyData;
using winmsg::LPARAM;
using winmsg::LRESULT;
using winmsg::WPARAM;

class PowerSink : public winmsg::IMessageSink {
 public:
  LRESULT Deliver(uint32_t message, WPARAM w, LPARAM, const CopyData*) override {
    std::lock_guard<std::mutex> guard(lock_);
    events_.push_back({message, w, heldDuringDelivery ? heldDuringDelivery() : false});
    return 1;
  }
  struct Event {
    uint32_t message;
    WPARAM pbt;
    bool lockHeld;
  };
  std::vector<Event> Events() {
    std::lock_guard<std::mutex> guard(lock_);
    return events_;
  }
  size_t Count() { return Events().size(); }
  std::function<bool()> heldDuringDelivery;

 private:
  std::mutex lock_;
  std::vector<Event> events_;
};

class PowerEvents : public test::TempUserFolders {};

TEST_F(PowerEvents, SuspendAndResumeFromLogindArriveAsPowerBroadcasts) {
  test::PrivateDbus bus;
  ASSERT_TRUE(bus.Start(Root())) << "dbus-daemon did not start";
  test::FakeLogind logind;
  ASSERT_TRUE(logind.Start(bus.Address()));
  PowerSink sink;
  sink.heldDuringDelivery = [&] { return logind.LatestLockHeld(); };
  CPowerEvents power;
  ASSERT_EQ(power.Start(&sink, bus.Address()), 1);
  EXPECT_TRUE(power.Listening());
  // It takes a delay inhibitor as soon as it listens.
  ASSERT_TRUE(WaitUntil([&] {
    logind.Pump();
    return logind.InhibitCalls() == 1;
  }));
  EXPECT_EQ(logind.lastWhat, "sleep");
  EXPECT_EQ(logind.lastMode, "delay");
  EXPECT_TRUE(WaitUntil([&] { return logind.LatestLockHeld(); }));

  ASSERT_TRUE(logind.Emit(true));
  ASSERT_TRUE(WaitUntil([&] { return sink.Count() == 1; }));
  // Released only after the suspend was handled.
  ASSERT_TRUE(WaitUntil([&] { return !logind.LatestLockHeld(); }));

  ASSERT_TRUE(logind.Emit(false));
  ASSERT_TRUE(WaitUntil([&] { return sink.Count() == 2; }));
  ASSERT_TRUE(WaitUntil([&] {
    logind.Pump();
    return logind.InhibitCalls() == 2;  // taken again for the next sleep
  }));

  auto events = sink.Events();
  EXPECT_EQ(events[0].message, winmsg::WM_POWERBROADCAST);
  EXPECT_EQ(events[0].pbt, winmsg::PBT_APMSUSPEND);
  EXPECT_TRUE(events[0].lockHeld);
  EXPECT_EQ(events[1].message, winmsg::WM_POWERBROADCAST);
  EXPECT_EQ(events[1].pbt, winmsg::PBT_APMRESUMEAUTOMATIC);
  power.Stop();
  EXPECT_FALSE(power.Listening());
}

TEST_F(PowerEvents, SignalsFromImpostorsAndMalformedSignalsAreIgnored) {
  test::PrivateDbus bus;
  ASSERT_TRUE(bus.Start(Root()));
  test::FakeLogind logind;
  ASSERT_TRUE(logind.Start(bus.Address()));
  PowerSink sink;
  CPowerEvents power;
  ASSERT_EQ(power.Start(&sink, bus.Address()), 1);
  sd_bus* impostor = test::ConnectToBus(bus.Address());
  ASSERT_NE(impostor, nullptr);
  ASSERT_GE(sd_bus_emit_signal(impostor, kLogindPath, kLogindManager, kPrepareForSleep, "b", 1), 0);
  ASSERT_GE(sd_bus_flush(impostor), 0);
  ASSERT_TRUE(logind.EmitMalformed());
  ASSERT_TRUE(logind.Emit(false));
  ASSERT_TRUE(WaitUntil([&] {
    logind.Pump();
    return sink.Count() >= 1;
  }));
  power.Stop();  // everything queued before has been handled or dropped
  auto events = sink.Events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].pbt, winmsg::PBT_APMRESUMEAUTOMATIC);
  sd_bus_flush_close_unref(impostor);
}

TEST_F(PowerEvents, WithoutABusThereAreNoEventsAndNoError) {
  PowerSink sink;
  CPowerEvents power;
  EXPECT_EQ(power.Start(&sink, "unix:path=" + Root() + "/no-such-bus"), 0);
  EXPECT_FALSE(power.Listening());
  test::ScopedEnv env("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + Root() + "/no-such-bus");
  EXPECT_EQ(power.Start(&sink), 0);
  power.Stop();
  EXPECT_EQ(sink.Count(), 0u);
}

TEST_F(PowerEvents, ABusWithoutLogindGivesNoEventsAndNoError) {
  test::PrivateDbus bus;
  ASSERT_TRUE(bus.Start(Root()));
  PowerSink sink;
  CPowerEvents power;
  EXPECT_EQ(power.Start(&sink, bus.Address()), 1);
  power.Stop();
  EXPECT_EQ(sink.Count(), 0u);
}

}  // namespace
}  // namespace talmi
