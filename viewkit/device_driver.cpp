// The digitizer driver: packets to tablet points, tablet points to world points, and those to mouse
// input on the canvas, to the screen or to the owner's event.
#include "viewkit/device_driver.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <cmath>
#include <cstdlib>

#include "utils/assertion.h"
#include "viewkit/locator_panel.h"
#include "viewkit/viewkit_errors.h"

// Turns the packets of a serial tablet into points and passes them on as mouse input or as an
// event. DoData runs on the reader thread: it parses, drops points that barely moved and works out
// the button flags. The rest is queued to the user-interface thread, where SendMouseEvent picks
// the canvas or the screen. The last point and flags belong to the reader, the ring to the
// user-interface thread. InitDriver clears the matrix, so SetTransformation has to follow it, both
// while the port is closed.
TDeviceDriver* Digitaizer = nullptr;

namespace {

constexpr int kFullScale = 65535;  // absolute mouse coordinates span 0 to 65535

// Left unrounded: 20000 units give 3.27675, so the far edge of the tablet lands on 65535.
double ScaleOf(int size) { return static_cast<double>(kFullScale) / size; }

Qt::MouseButtons Buttons(unsigned flags, unsigned left, unsigned middle, unsigned right) {
  Qt::MouseButtons b;
  if (flags & left) b |= Qt::LeftButton;
  if (flags & middle) b |= Qt::MiddleButton;
  if (flags & right) b |= Qt::RightButton;
  return b;
}

}  // namespace

TDeviceDriver::TDeviceDriver(TLocatorPanel* target) : target_(target) {}

TDeviceDriver::~TDeviceDriver() {
  // Closed here, while the packet handler still exists.
  Close();
  // The panel may have been given another driver meanwhile; that one stays.
  if (target_ && target_->Digitizer == this) target_->Digitizer = nullptr;
}

void TDeviceDriver::TellUser(const std::string& message) {
  if (target_) target_->ShowDeviceFailure(message);
}

// DoData reads info_ on the reader thread without a lock, so the settings may change only while
// the port is closed.
void TDeviceDriver::CheckClosed() const {
  if (Opened()) ViewkitErrors::ThrowModuleError(ViewkitErrors::kDigitizerModule, ViewkitErrors::kDriverOpen);
}

void TDeviceDriver::InitDriver(const TCOMoptions& options, const TDeviceInfo& info) {
  CheckClosed();
  // A size of zero would be divided by in ScaleOf. The check comes before Init, so a refused
  // layout leaves the port options as they were.
  if (info.TabletWidth <= 0 || info.TabletHeight <= 0) Nxerrors::NxThrowError(ViewkitErrors::kBadArguments);
  Init(options);
  info_ = info;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect desk = screen ? screen->geometry() : QRect(0, 0, 1, 1);
  scaleTabletX_ = ScaleOf(info.TabletWidth);
  scaleTabletY_ = ScaleOf(info.TabletHeight);
  scaleScreenX_ = ScaleOf(std::max(desk.width(), 1));
  scaleScreenY_ = ScaleOf(std::max(desk.height(), 1));
  // Until SetTransformation is called, each tablet point maps to world (0, 0).
  for (auto& row : matrix_)
    for (double& v : row) v = 0;
}

void TDeviceDriver::SetTransformation(const double matrix[3][3]) {
  CheckClosed();
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) matrix_[i][j] = matrix[i][j];
}

// The third column of the matrix is not used. With the rows (2, 0), (0, 2) and (100, 50), the
// tablet point (10, 20) becomes (120, 90).
void TDeviceDriver::DeviceToWorldPnt(const TDPoint& tablet, TUPoint& world) const {
  const double x = tablet.X, y = tablet.Y;
  world.x = x * matrix_[0][0] + y * matrix_[1][0] + matrix_[2][0];
  world.y = x * matrix_[0][1] + y * matrix_[1][1] + matrix_[2][1];
}

TUWindow TDeviceDriver::GetWorkspace() const {
  TUPoint a{}, b{};
  DeviceToWorldPnt(TDPoint{0, 0}, a);
  DeviceToWorldPnt(TDPoint{info_.TabletWidth, info_.TabletHeight}, b);
  // Sorted, because a matrix that mirrors an axis swaps the minimum and maximum of the two
  // corners.
  return TUWindow{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

bool TDeviceDriver::IsInWorkspace(const TUWindow& window) const {
  return Transformhelpers::UWindow_Intersect(window, GetWorkspace(), nullptr);
}

void TDeviceDriver::GetPreciseWorldPnt(int ring, TUPoint& world, TDPoint& device) const {
  // The array has kRingSize + 1 entries, so index 20 is in bounds, although SendToCanvas writes 0
  // to 19. An entry is overwritten after 20 further points.
  NX_ASSERT(ring >= 0 && ring <= kRingSize);
  world = ring_[ring].World;
  device = ring_[ring].Device;
}

// A held button repeats its down flag on each emitted point, while its up flag comes once. With
// LeftBtn 1, the buttons 1, 1, 0, 0 give down, down, up and then neither, because lastFlags_ no
// longer holds the down flag.
unsigned TDeviceDriver::FlagsFor(int button) {
  unsigned flags = kAbsolute | kMove;
  const auto press = [&](int value, unsigned down, unsigned up) {
    if (button == value)
      flags |= down;
    else if (lastFlags_ & down)
      flags |= up;
  };
  press(info_.LeftBtn, kLeftDown, kLeftUp);
  press(info_.MiddleBtn, kMiddleDown, kMiddleUp);
  press(info_.RightBtn, kRightDown, kRightUp);
  lastFlags_ = flags;
  return flags;
}

bool TDeviceDriver::DoData(std::string_view packet) {
  TDigitizerPoint p{};
  if (!ParseDigitizerPacket(packet, info_, p)) return false;
  // Widened to 64 bits, since the difference of two 32-bit coordinates can overflow.
  const bool moved = std::abs(static_cast<long long>(p.X) - lastX_) >= kMinMovement ||
                     std::abs(static_cast<long long>(p.Y) - lastY_) >= kMinMovement;
  // The result is true because false would count as a bad packet. The last point is left alone, so
  // slow drift adds up: after 100, 101 is skipped and 102 is emitted.
  if (!moved && p.Button == lastButton_) return true;
  lastX_ = p.X;
  lastY_ = p.Y;
  lastButton_ = p.Button;
  if (mode_ == DM_EVENT) {
    // The reader waits until the owner has taken the point.
    OnUserThread(
        [this, p] {
          if (OnDevicePoint) OnDevicePoint(p.X, p.Y, p.Button);
        },
        true);
    return true;
  }
  // Worked out here, in packet order, because lastFlags_ belongs to the reader thread.
  const unsigned flags = FlagsFor(p.Button);
  // The point and flags are copied into the call, which may run after DoData has returned.
  OnUserThread([this, p, flags] { SendMouseEvent(p.X, p.Y, flags); }, false);
  return true;
}

void TDeviceDriver::SendMouseEvent(int x, int y, unsigned flags) {
  if (mode_ == DM_PSEUDOMOUSE)
    SendToScreen(x, y, flags);
  else
    SendToCanvas(x, y, flags);
}

void TDeviceDriver::SendToCanvas(int x, int y, unsigned flags) {
  if (!target_) return;
  TUPoint world{};
  DeviceToWorldPnt(TDPoint{x, y}, world);
  // The canvas's world window: what its client rectangle shows.
  const QRect client = target_->Get_ClientRect();
  // QRect's right() and bottom() name the last pixel inside, hence the + 1: a client 100 pixels
  // wide from 0 has right() 99 and its edge at 100.
  const TDPoint corners[2] = {{client.left(), client.bottom() + 1}, {client.right() + 1, client.top()}};
  TUPoint w[2] = {};
  target_->DeviceToWorldPnts(corners, 2, w);
  if (world.x < std::min(w[0].x, w[1].x) || world.x > std::max(w[0].x, w[1].x) || world.y < std::min(w[0].y, w[1].y) ||
      world.y > std::max(w[0].y, w[1].y))
    return;
  TDPoint device{};
  target_->WorldToDevicePnts(&world, 1, &device);
  // Advanced before the write, so the first point goes to entry 1, and 19 is followed by 0.
  ringIndex_ = (ringIndex_ + 1) % kRingSize;
  ring_[ringIndex_] = TRingEntry{device, world};
  const QPoint at(device.X, device.Y);
  QCursor::setPos(target_->mapToGlobal(at));
  // The entry has to be filled by now: a click handler reads it back through GetPreciseWorldPnt
  // with this index.
  target_->TabletInput(at, Buttons(flags, kLeftDown, kMiddleDown, kRightDown),
                       Buttons(flags, kLeftUp, kMiddleUp, kRightUp), ringIndex_);
}

void TDeviceDriver::SendToScreen(int x, int y, unsigned flags) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect desk = screen->geometry();
  // Absolute mouse coordinates of the tablet point, then the screen pixel they name.
  const double ax = x * scaleTabletX_;
  // Tablet Y is turned over, as screen Y grows downwards: at a height of 15000, y = 15000 gives 0,
  // the top.
  const double ay = (static_cast<double>(info_.TabletHeight) - y) * scaleTabletY_;
  // On a screen 1920 wide, x = 10000 of 20000 units gives ax = 32767.5 and so pixel 960 from the
  // left edge.
  const QPoint global(desk.left() + static_cast<int>(std::lround(ax * desk.width() / kFullScale)),
                      desk.top() + static_cast<int>(std::lround(ay * desk.height() / kFullScale)));
  QCursor::setPos(global);
  QWidget* widget = QApplication::widgetAt(global);
  // Over no widget of this application the cursor has moved, but no event is sent.
  if (!widget) return;
  const QPointF local = widget->mapFromGlobal(QPointF(global));
  const auto send = [&](QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, local, QPointF(global), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
  };
  const Qt::MouseButtons down = Buttons(flags, kLeftDown, kMiddleDown, kRightDown);
  const Qt::MouseButtons up = Buttons(flags, kLeftUp, kMiddleUp, kRightUp);
  send(QEvent::MouseMove, Qt::NoButton, down);
  // The held buttons include one being pressed and leave out one being released, as Qt expects of
  // these events.
  for (const Qt::MouseButton b : {Qt::LeftButton, Qt::MiddleButton, Qt::RightButton}) {
    if (down & b) send(QEvent::MouseButtonPress, b, down);
    if (up & b) send(QEvent::MouseButtonRelease, b, down);
  }
}

void CreateDigitizer(TLocatorPanel* target) {
  // The old driver closes its port in its destructor, before a new one can open the same port.
  FreeDigitizer();
  Digitaizer = new TDeviceDriver(target);
}

void FreeDigitizer() {
  delete Digitaizer;
  // Cleared so that a second call deletes null, which does nothing.
  Digitaizer = nullptr;
}
