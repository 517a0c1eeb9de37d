// The panel that hosts the locators: the top locator, its hiding around a paint, the digitizer.
#include "viewkit/locator_panel.h"

#include "viewkit/device_driver.h"
#include "viewkit/locator.h"
#include "viewkit/locator_hidden.h"

TLocatorPanel::TLocatorPanel(QWidget* parent) : TPaintPanel(parent) {}

TLocatorPanel::~TLocatorPanel() = default;

void TLocatorPanel::WorldToDevicePnts(const TUPoint* points, int count, TDPoint* out) {}

void TLocatorPanel::DeviceToWorldPnts(const TDPoint* points, int count, TUPoint* out) {}

void TLocatorPanel::DoDraw() {}

void TLocatorPanel::PaintXor(const QRegion& area, const std::function<void(QPainter&)>& draw) {}

void TLocatorPanel::InvertArea(const QRegion& area) {}

void TLocatorPanel::Paint() {
  TLocatorHidden hidden(*this);
  TPaintPanel::Paint();
  DoDraw();
}

void TLocatorPanel::HideLocator(TEchoType& echo, TLocator*& locator) {
  locator = Locator;
  if (!locator) {
    echo = enNone;
    return;
  }
  Locator = nullptr;
  echo = locator->Hide();
}

void TLocatorPanel::ShowLocator(TEchoType echo, TLocator* locator) {
  // A locator stopped meanwhile stays off the panel.
  if (!locator || !locator->Started) return;
  locator->Show(echo);
  Locator = locator;
}

void TLocatorPanel::SetTopLocator(TLocator* locator) {
  Locator = locator;
  DoChangeLocator();
}

void TLocatorPanel::DoChangeLocator() {
  if (OnChangeLocator) OnChangeLocator();
}

void TLocatorPanel::SetFAInDevice(TDeviceDriver* driver) {
  if (driver == Digitizer) return;
  if (Digitizer) Digitizer->Close();
  Digitizer = driver;
  if (!driver) return;
  driver->SetMode(DM_NORMAL);
  driver->SetTarget(this);
  driver->Open();
}
