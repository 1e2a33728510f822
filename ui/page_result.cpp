/*
 * Maps channel results to page outcomes, folds two step results into one, and names outcomes for
 * messages and test output. Names come from a fixed table searched in order. Printing a result
 * adds the count only for a too-large outcome.
 */
#include "ui/page_result.h"

#include <array>
#include <string_view>
#include <utility>

namespace talmi {
namespace {

// Each PageOutcome needs an entry here; an outcome without one prints as "unknown outcome".
constexpr std::array<std::pair<PageOutcome, std::string_view>, 9> kOutcomeNames{{
    {PageOutcome::kDone, "done"},
    {PageOutcome::kNothingToDo, "nothing to do"},
    {PageOutcome::kNotAttached, "not attached"},
    {PageOutcome::kRefused, "refused by the device"},
    {PageOutcome::kNoAnswer, "no answer from the device"},
    {PageOutcome::kTooLarge, "too large for the device"},
    {PageOutcome::kOutOfRange, "value out of range"},
    {PageOutcome::kNotSaved, "profile not saved"},
    {PageOutcome::kFailed, "failed"},
}};

}  // namespace

PageResult FromChannel(ChannelResult r) {
  switch (r) {
    case ChannelResult::Ok: return PageDone();
    case ChannelResult::StatusError:
    case ChannelResult::StatusRejected:
    case ChannelResult::BadBank: return PageOutcomeOf(PageOutcome::kRefused);
    case ChannelResult::Unreachable: return PageNotAttached();
    case ChannelResult::Nothing:
    case ChannelResult::NotWritten: return PageOutcomeOf(PageOutcome::kNoAnswer);
  }
  // Reached only for a ChannelResult value outside the listed cases.
  return PageOutcomeOf(PageOutcome::kFailed);
}

PageResult Worst(const PageResult& a, const PageResult& b) {
  if (!a.Ok()) return a;
  if (!b.Ok()) return b;
  // When both are ok, done wins: done followed by nothing gives done, and only two nothing-to-do
  // steps give nothing.
  return a.Is(PageOutcome::kDone) || b.Is(PageOutcome::kDone) ? PageDone() : PageNothing();
}

std::string OutcomeName(PageOutcome o) {
  for (const auto& [outcome, name] : kOutcomeNames)
    if (outcome == o) return std::string(name);
  return "unknown outcome";
}

std::ostream& operator<<(std::ostream& out, const PageResult& r) {
  out << OutcomeName(r.outcome);
  if (r.outcome == PageOutcome::kTooLarge) out << " (" << r.count << ")";
  return out;
}

}  // namespace talmi
