#pragma once
// The outcome of a device page's operation, as its callers (the main
// window, the editors through their host interfaces) see it: named, never a
// bare integer, and not to be dropped unread.
#include <cstdint>
#include <ostream>
#include <string>

#include "transport/protocol.h"

namespace talmi {

enum class PageOutcome : uint8_t {
  kDone,         // sent, stored
  kNothingToDo,  // nothing needed sending
  kNotAttached,  // no device (or it is out of reach behind its receiver); kept in the profile only
  kRefused,      // the device answered with a failure status
  kNoAnswer,     // the device did not answer, or the request could not be written
  kTooLarge,     // does not fit the device's memory; count says by how much
  kOutOfRange,   // a value the device cannot take; nothing was sent
  kNotSaved,     // the profile file could not be written
  kFailed,       // anything else (a buffer that could not be built)
};

struct [[nodiscard]] PageResult {
  PageOutcome outcome = PageOutcome::kNothingToDo;
  // kTooLarge: events too many plus one.
  int count = 0;

  constexpr bool Ok() const { return outcome == PageOutcome::kDone || outcome == PageOutcome::kNothingToDo; }
  constexpr bool Is(PageOutcome o) const { return outcome == o; }
  friend constexpr bool operator==(const PageResult&, const PageResult&) = default;
};

constexpr PageResult PageDone() { return {PageOutcome::kDone, 0}; }
constexpr PageResult PageNothing() { return {PageOutcome::kNothingToDo, 0}; }
constexpr PageResult PageNotAttached() { return {PageOutcome::kNotAttached, 0}; }
constexpr PageResult PageTooLarge(int eventsTooManyPlusOne) { return {PageOutcome::kTooLarge, eventsTooManyPlusOne}; }
constexpr PageResult PageOutcomeOf(PageOutcome o) { return {o, 0}; }

// A command's result as a page outcome: success is done, a status the
// device refused is refused, an unreachable device is not attached, the
// rest is no answer.
PageResult FromChannel(ChannelResult r);
// The first failure of two steps, else the second's outcome (a done step
// followed by a step with nothing to do is done).
PageResult Worst(const PageResult& a, const PageResult& b);

// "done", "refused by the device", ... for messages and test output.
std::string OutcomeName(PageOutcome o);
std::ostream& operator<<(std::ostream& out, const PageResult& r);

}  // namespace talmi
