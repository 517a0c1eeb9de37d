// The locator's points as the input aids start from them.
#include "edkit/input_aids/locator_seeds.h"

#include "viewkit/locator.h"
#include "viewkit/panel_wst.h"

namespace locator_seeds {

TLocator* RunningLocator(TPanelWst& view) {
  TLocator* locator = view.Locator;
  return locator && locator->Started ? locator : nullptr;
}

TLocatorPoints ReadLocator(TLocator& locator) {
  TLocatorPoints lp;
  lp.current = locator.LastUPoint;
  const unsigned n = locator.NCount();
  if (locator.UPoints)
    lp.accepted.assign(locator.UPoints, locator.UPoints + n);
  else if (n > 0)
    lp.accepted.push_back(locator.LastUPoint);
  if (TLocatorPanel* panel = locator.Media()) {
    const TDPoint device{locator.CursorX, locator.CursorY};
    panel->DeviceToWorldPnts(&device, 1, &lp.cursor);
  }
  return lp;
}

TUPoint BasePoint(const TLocatorPoints& lp) { return lp.accepted.empty() ? lp.cursor : lp.current; }

std::pair<TUPoint, TUPoint> BaseLine(const TLocatorPoints& lp) {
  const std::size_t n = lp.accepted.size();
  if (n >= 2) return {lp.accepted[n - 2], lp.accepted[n - 1]};
  const TUPoint first = n == 1 ? lp.current : lp.cursor;
  return {first, TUPoint{first.x + kSecondSeedOffset, first.y}};
}

TUPoint LastOrCursor(const TLocatorPoints& lp) { return lp.accepted.empty() ? lp.cursor : lp.accepted.back(); }

std::optional<std::pair<TUPoint, TUPoint>> LastTwo(const TLocatorPoints& lp) {
  const std::size_t n = lp.accepted.size();
  if (n < 2) return std::nullopt;
  return std::make_pair(lp.accepted[n - 1], lp.accepted[n - 2]);
}

}  // namespace locator_seeds
