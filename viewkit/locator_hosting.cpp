// The panel's top locator hidden around a paint and shown again, and its digitizer attached and its
// failures told.
#include "utils/message_box.h"
#include "viewkit/device_driver.h"
#include "viewkit/locator.h"
#include "viewkit/locator_hidden.h"
#include "viewkit/locator_panel.h"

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

void TLocatorPanel::SetFAInDevice(TDeviceDriver* driver) {
  if (driver == Digitizer) return;
  if (Digitizer) Digitizer->Close();
  Digitizer = driver;
  if (!driver) return;
  driver->SetMode(DM_NORMAL);
  driver->SetTarget(this);
  driver->Open();
}

void TLocatorPanel::ShowDeviceFailure(const std::string& message) {
  MessageBoxes::Show(message, "Дигитайзер", MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING);
}
