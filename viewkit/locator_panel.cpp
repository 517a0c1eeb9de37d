// The panel that hosts the locators; its hiding of the top locator around a paint and its
// digitizer are in locator_hosting.cpp, above the locator and the driver.
#include "viewkit/locator_panel.h"

TLocatorPanel::TLocatorPanel(QWidget* parent) : TPaintPanel(parent) {}

TLocatorPanel::~TLocatorPanel() = default;

void TLocatorPanel::WorldToDevicePnts(const TUPoint* points, int count, TDPoint* out) {}

void TLocatorPanel::DeviceToWorldPnts(const TDPoint* points, int count, TUPoint* out) {}

void TLocatorPanel::DoDraw() {}

void TLocatorPanel::PaintXor(const QRegion& area, const std::function<void(QPainter&)>& draw) {}

void TLocatorPanel::InvertArea(const QRegion& area) {}

void TLocatorPanel::SetTopLocator(TLocator* locator) {
  Locator = locator;
  DoChangeLocator();
}

void TLocatorPanel::DoChangeLocator() {
  if (OnChangeLocator) OnChangeLocator();
}
