// TLocatorPanel: the panel that hosts the interactive locators. It knows the running (top) locator,
// hides it while the picture under it changes and shows it again, and attaches a digitizer.
#pragma once

#include <QRegion>
#include <functional>
#include <string>

#include "utils/transform_helpers.h"
#include "viewkit/locator_types.h"
#include "viewkit/paint_panel.h"

class TDeviceDriver;
class TLocator;

class TLocatorPanel : public TPaintPanel {
public:
  explicit TLocatorPanel(QWidget* parent = nullptr);
  ~TLocatorPanel() override;

  // Shows the hint of the locator (an owner's status line).
  std::function<void(TLocator& sender)> OnHint;
  TNotifyEvent OnChangeLocator;

  TLocator* Locator = nullptr;  // the top, running locator
  int LocatorCount = 0;         // started locators on the panel
  bool ShowHint = true;         // the echo writes the hint beside the cursor
  bool ShowCoords = true;       // the coordinate boxes are shown
  TDeviceDriver* Digitizer = nullptr;

  virtual void WorldToDevicePnts(const TUPoint* points, int count, TDPoint* out);
  virtual void DeviceToWorldPnts(const TDPoint* points, int count, TUPoint* out);
  virtual void DoDraw();
  // Draws a figure in XOR over the picture, so that drawing it twice erases it, and asks for the
  // area to be copied to the window. The base has no picture and draws nothing.
  virtual void PaintXor(const QRegion& area, const std::function<void(QPainter&)>& draw);
  // Inverts the colours of the area, as white rectangles drawn in XOR would: the cross lines.
  virtual void InvertArea(const QRegion& area);

  void HideLocator(TEchoType& echo, TLocator*& locator);
  void ShowLocator(TEchoType echo, TLocator* locator);
  void SetTopLocator(TLocator* locator);
  void DoChangeLocator();
  // Attaches a digitizer (null: none); the one attached before is closed.
  void SetFAInDevice(TDeviceDriver* driver);
  // A failure of the digitizer's port or packets, in a warning box "Дигитайзер".
  void ShowDeviceFailure(const std::string& message);

protected:
  void Paint() override;
};
