// TDeviceDriver: the digitizer tablet on a serial port. It parses each packet into tablet
// coordinates and a button, transforms the tablet point to world coordinates and hands it to the
// map canvas as mouse input; the exact world point of each click is kept in a ring, so that the
// running locator takes the tablet's point rather than the pixel under it.
#pragma once

#include <atomic>
#include <functional>

#include "utils/transform_helpers.h"
#include "viewkit/com_stream_thread.h"
#include "viewkit/digitizer_packet.h"

class TLocatorPanel;

enum TDeviceMode {
  DM_NORMAL = 0,       // clicks on the target canvas, inside its world window
  DM_PSEUDOMOUSE = 1,  // an absolute mouse over the whole screen
  DM_EVENT = 2,        // OnDevicePoint only
};

// (X, Y, button) in tablet units, on the user-interface thread.
using TDevicePointEvent = std::function<void(int x, int y, int button)>;

class TDeviceDriver : public TCOMStreamThread {
public:
  static constexpr int kRingSize = 20;    // entries written in turn
  static constexpr int kMinMovement = 2;  // tablet units in X or Y that make a new point

  // Mouse-event flags of an emitted point.
  static constexpr unsigned kMove = 0x0001, kLeftDown = 0x0002, kLeftUp = 0x0004, kRightDown = 0x0008,
                            kRightUp = 0x0010, kMiddleDown = 0x0020, kMiddleUp = 0x0040, kAbsolute = 0x8000;

  explicit TDeviceDriver(TLocatorPanel* target);
  ~TDeviceDriver() override;

  // Only while closed, else NxError(5, 1).
  void InitDriver(const TCOMoptions& options, const TDeviceInfo& info);
  // The tablet-to-world matrix, acting on the row vector (X, Y, 1); only while closed.
  void SetTransformation(const double matrix[3][3]);
  void DeviceToWorldPnt(const TDPoint& tablet, TUPoint& world) const;
  TUWindow GetWorkspace() const;
  bool IsInWorkspace(const TUWindow& window) const;
  void SetMode(TDeviceMode mode) { mode_ = mode; }
  TDeviceMode Mode() const { return mode_; }
  // The canvas the clicks go to.
  void SetTarget(TLocatorPanel* target) { target_ = target; }
  TLocatorPanel* Target() const { return target_; }
  // The ring entry of a click: its world point and its device point on the canvas.
  void GetPreciseWorldPnt(int ring, TUPoint& world, TDPoint& device) const;

  TDevicePointEvent OnDevicePoint;

  // The parse of the packet and the point it emits, as the reader thread does with each packet.
  bool DoData(std::string_view packet);

protected:
  bool DoPacket(std::string_view packet) override { return DoData(packet); }
  // In a box over the canvas; a driver without one has nobody to tell but OnError.
  void TellUser(const std::string& message) override;

private:
  struct TRingEntry {
    TDPoint Device;
    TUPoint World;
  };
  // On the user-interface thread: the point of the last packet as mouse input or an event.
  void SendMouseEvent(int x, int y, unsigned flags);
  void SendToCanvas(int x, int y, unsigned flags);
  void SendToScreen(int x, int y, unsigned flags);
  unsigned FlagsFor(int button);
  void CheckClosed() const;

  TLocatorPanel* target_;
  TDeviceInfo info_{};
  // 65535 over the tablet's and the screen's sizes, kept exact: rounded, a tablet of 20 000 units
  // would reach only 92 % of the screen.
  double scaleTabletX_ = 0, scaleTabletY_ = 0, scaleScreenX_ = 0, scaleScreenY_ = 0;
  double matrix_[3][3] = {};
  std::atomic<TDeviceMode> mode_{DM_NORMAL};
  // The reader thread's state.
  int lastX_ = 0, lastY_ = 0, lastButton_ = 0;
  unsigned lastFlags_ = 0;
  // The user-interface thread's state.
  TRingEntry ring_[kRingSize + 1] = {};
  int ringIndex_ = 0;
};

// The one driver of the program.
extern TDeviceDriver* Digitaizer;
void CreateDigitizer(TLocatorPanel* target);
void FreeDigitizer();
