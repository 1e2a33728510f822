/*
 * Tests the link between ObserverImpl and ReceiverImpl with a SkinParam payload. Either side can
 * make the link, and a duplicate link is counted once. Each Broadcast gives every receiver its own
 * copy of the payload. Either side may be destroyed first without leaving the other with a stale
 * link.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/core/observer.h"

namespace talmi::test {
namespace {

struct SkinParam {
  bool colour = false;
  unsigned argb = 0;
  std::string image;
};

class Receiver : public ReceiverImpl<int, SkinParam> {
 public:
  int Receive(SkinParam p) override {
    got.push_back(p.image);
    // `p` is taken by value, so this change stays inside this call and the next receiver still
    // sees the original image.
    p.image = "changed by receiver";  // must not leak to the next one
    if (onReceive) onReceive();
    return 1;
  }
  std::vector<std::string> got;
  // Optional hook that lets a test act partway through a broadcast.
  std::function<void()> onReceive;
};

TEST(ObserverTest, EveryReceiverGetsItsOwnCopy) {
  ObserverImpl<int, SkinParam> obs;
  Receiver a, b;
  a.AddObserver(&obs);
  obs.AddReceiver(&b);
  obs.AddReceiver(&b);  // once only
  // Two receivers and not three, because the repeated add of `b` is ignored.
  EXPECT_EQ(obs.GetReceiverCount(), 2);
  obs.Broadcast(SkinParam{false, 0, "common/background.png"});
  EXPECT_EQ(a.got, (std::vector<std::string>{"common/background.png"}));
  EXPECT_EQ(b.got, (std::vector<std::string>{"common/background.png"}));
  b.RemoveObserver(&obs);
  obs.Broadcast(SkinParam{true, 0xFF2F9BFF, ""});
  EXPECT_EQ(a.got.size(), 2u);
  EXPECT_EQ(b.got.size(), 1u);
}

TEST(ObserverTest, EitherSideMayGoFirst) {
  auto obs = std::make_unique<ObserverImpl<int, SkinParam>>();
  {
    Receiver gone;
    gone.AddObserver(obs.get());
  }
  EXPECT_EQ(obs->GetReceiverCount(), 0);
  Receiver r;
  r.AddObserver(obs.get());
  EXPECT_EQ(r.GetObserverCount(), 1);
  obs.reset();  // the receiver is unhooked, its destructor must not touch it
  EXPECT_EQ(r.GetObserverCount(), 0);
  ObserverImpl<int, SkinParam> next;
  r.AddObserver(&next);
  next.Broadcast(SkinParam{false, 0, "after"});
  EXPECT_EQ(r.got, (std::vector<std::string>{"after"}));
}

TEST(ObserverTest, AReceiverRemovedDuringABroadcastIsSkipped) {
  ObserverImpl<int, SkinParam> obs;
  Receiver first, second;
  first.AddObserver(&obs);
  second.AddObserver(&obs);
  // The first receiver unhooks the second during the broadcast, so the second must get nothing.
  first.onReceive = [&] { second.RemoveObserver(&obs); };
  obs.Broadcast(SkinParam{false, 0, "x"});
  EXPECT_EQ(first.got.size(), 1u);
  EXPECT_TRUE(second.got.empty());
}

}  // namespace
}  // namespace talmi::test
