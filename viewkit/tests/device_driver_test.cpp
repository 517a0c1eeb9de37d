// The digitizer without a port: packets parsed and cut, the points it emits (movement, buttons),
// the clicks it gives the canvas with the tablet's exact world point, and its configuration rules.
#include "viewkit/device_driver.h"

#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "error_code.h"
#include "viewkit/locator.h"
#include "viewkit/viewkit_errors.h"

namespace device_driver_test {

using namespace canvas_test;

// Fields at 1, 7 and 13 of lengths 5, 5 and 1; left 1, middle 2, right 3.
constexpr TDeviceInfo kInfo{20000, 15000, 0, 0, 1, 5, 7, 5, 13, 1, 1, 2, 3};

using viewkit_test::CodeOf;

// Positions count from 1, so "01234,05678,1" has its button at character 13. Leading blanks and a
// missing line end are accepted. A button length of 0 means that the character itself is the code:
// A gives 65.
TEST(DigitizerPacket, FieldsAreReadAtTheirPositions) {
  struct Case {
    std::string packet;
    TDeviceInfo info;
    bool ok;
    TDigitizerPoint point;
  } cases[] = {
      {"01234,05678,1\n", kInfo, true, {1234, 5678, 1}},
      {" -123,   45,3\n", kInfo, true, {-123, 45, 3}},
      {"01234,05678,1", kInfo, true, {1234, 5678, 1}},
      {"01234,05678,\n", kInfo, false, {}},   // the button field holds a line feed
      {"01a34,05678,1\n", kInfo, false, {}},  // not a number
      {"01234,05678", kInfo, false, {}},      // the button field lies past the end
      {"99999999999,05678,1\n", {20000, 15000, 0, 0, 1, 11, 13, 5, 19, 1, 1, 2, 3}, false, {}},  // past 32 bits
      {"01234,05678,A\n", {20000, 15000, 0, 0, 1, 5, 7, 5, 13, 0, 65, 66, 67}, true, {1234, 5678, 65}},
      {"", kInfo, false, {}},
  };
  for (const Case& c : cases) {
    TDigitizerPoint p{-1, -1, -1};
    EXPECT_EQ(ParseDigitizerPacket(c.packet, c.info, p), c.ok) << c.packet;
    // A refused packet makes no promise about the point, so its fields are compared only after
    // success.
    if (!c.ok) continue;
    EXPECT_EQ(p.X, c.point.X) << c.packet;
    EXPECT_EQ(p.Y, c.point.Y) << c.packet;
    EXPECT_EQ(p.Button, c.point.Button) << c.packet;
  }
}

// A packet keeps its terminator and may have 255 characters with it: 254 and the end pass, 255 and
// the end are dropped. After an overflow without a terminator, cutting starts afresh with the next
// read, so "z\n" arrives whole after the 260 characters before it. By size, "abcdef" and "gh" give
// "abcd" and "efgh", and the last "i" stays waiting.
TEST(PacketCutter, PacketsAreCutAcrossReadsAndOverlongOnesDropped) {
  struct Case {
    TPacketTerminateBy by;
    int terminatorOrSize;
    std::vector<std::string> reads;
    std::vector<std::string> packets;
    int drops;
  } cases[] = {
      {BY_EVENTCHAR, '\n', {"ab\ncd", "e\n\nf"}, {"ab\n", "cde\n", "\n"}, 0},
      {BY_EVENTCHAR, '\n', {std::string(300, 'x') + "\nok\n"}, {"ok\n"}, 1},                   // too long
      {BY_EVENTCHAR, '\n', {std::string(200, 'x'), std::string(60, 'y'), "z\n"}, {"z\n"}, 1},  // overflow
      {BY_EVENTCHAR, '\n', {std::string(255, 'x'), "\n"}, {}, 1},  // 256 with the end: too long
      {BY_EVENTCHAR, '\r', {std::string(254, 'x') + "\r"}, {std::string(254, 'x') + "\r"}, 0},
      {BY_PACKETSIZE, 4, {"abcdef", "gh", "i"}, {"abcd", "efgh"}, 0},
  };
  for (const Case& c : cases) {
    TPacketCutter cutter;
    cutter.Init(c.by, c.terminatorOrSize);
    std::vector<std::string> packets;
    int drops = 0;
    // One cutter takes all the reads of a case, so an unfinished packet carries over from one read
    // to the next. The views are copied into strings to outlive the callback.
    for (const std::string& r : c.reads)
      cutter.Add(
          r.data(), static_cast<int>(r.size()), [&](std::string_view p) { packets.emplace_back(p); },
          [&](TPacketCutter::TDrop, std::string_view) { ++drops; });
    EXPECT_EQ(packets, c.packets);
    EXPECT_EQ(drops, c.drops);
  }
}

// The driver is joined to the canvas but no port is opened; the tests hand packets straight to
// DoData. The canvas handlers record what arrives, so the tests see the driver's output as mouse
// events.
class Digitizer : public CanvasFixture {
protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    driver.InitDriver(c_DefaultCOMoptions, kInfo);
    // A tablet unit is a centimetre of the world, from the canvas's bottom-left corner.
    const double m[3][3] = {{0.01, 0, 0}, {0, 0.01, 0}, {kX0, kY0, 1}};
    // The matrix multiplies row vectors, with the shift in its third row. Tablet point (5000,
    // 5000) becomes world (1050, 2050), which is 50 pixels from the left and bottom edges.
    driver.SetTransformation(m);
    driver.SetTarget(&canvas);
    canvas.Digitizer = &driver;
    canvas.OnMouseDown = [&](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
      events.push_back({'D', b, x, y});
    };
    canvas.OnMouseUp = [&](Qt::MouseButton b, Qt::KeyboardModifiers, int x, int y) {
      events.push_back({'U', b, x, y});
    };
    canvas.OnMouseMove = [&](Qt::KeyboardModifiers, int x, int y) { events.push_back({'M', Qt::NoButton, x, y}); };
  }
  void TearDown() override {
    // The driver is a member of this class and is destroyed before the canvas of the base class,
    // so the canvas must let go of it first.
    canvas.Digitizer = nullptr;
    CanvasFixture::TearDown();
  }
  // The layout must match kInfo: five characters, a comma, five characters, a comma, one digit. A
  // coordinate above 99999 or a button of two digits would shift or cut the fields.
  static std::string Packet(int x, int y, int button) {
    return QString::asprintf("%05d,%05d,%d\n", x, y, button).toStdString();
  }
  // Kind and button must both match. Moves are recorded with NoButton.
  int Count(char kind, Qt::MouseButton b) const {
    int n = 0;
    for (const auto& e : events) n += e.kind == kind && e.button == b;
    return n;
  }

  struct Event {
    char kind;
    Qt::MouseButton button;
    int x, y;
  };
  TDeviceDriver driver{nullptr};
  std::vector<Event> events;
};

// The measure is the last emitted point, not the last packet. The step to 5001 is ignored until
// the button changes there; then 5003 is two units away, and one axis is enough. While a button is
// held, each emitted point is another press, and the release comes with the first point without
// it.
TEST_F(Digitizer, APointIsEmittedOnlyForAMoveOfTwoUnitsOrAButtonChange) {
  ASSERT_TRUE(driver.DoData(Packet(5000, 5000, 0)));
  EXPECT_EQ(events.size(), 1u);  // a move
  driver.DoData(Packet(5001, 5001, 0));
  EXPECT_EQ(events.size(), 1u);  // one unit: nothing
  driver.DoData(Packet(5001, 5001, 1));
  EXPECT_EQ(Count('D', Qt::LeftButton), 1);  // the button changed where the pen stood
  driver.DoData(Packet(5003, 5001, 1));
  EXPECT_EQ(Count('D', Qt::LeftButton), 2);  // held over two packets: down twice
  EXPECT_EQ(Count('U', Qt::LeftButton), 0);
  driver.DoData(Packet(5003, 5001, 0));
  EXPECT_EQ(Count('U', Qt::LeftButton), 1);  // the first packet without it: up
  driver.DoData(Packet(5010, 5010, 3));
  driver.DoData(Packet(5010, 5010, 0));
  EXPECT_EQ(Count('D', Qt::RightButton), 1);
  EXPECT_EQ(Count('U', Qt::RightButton), 1);
  EXPECT_FALSE(driver.DoData("garbage\n"));
}

// The window is 200 metres wide and a unit is a centimetre, so its right edge lies at 20000 units.
// The edge itself belongs to the window, while 20050 is beyond it.
TEST_F(Digitizer, ATabletPointOutsideTheCanvasWindowEmitsNothing) {
  driver.DoData(Packet(kWidth * 100 + 50, 1000, 0));  // half a metre right of the window
  EXPECT_TRUE(events.empty());
  driver.DoData(Packet(kWidth * 100, 1000, 0));  // on its right edge: inside
  EXPECT_EQ(events.size(), 1u);
}

// A pixel is a whole metre but a tablet unit a centimetre, so a point taken from the pixel would
// miss the tolerance of 1e-9. The first click, at (1234, 5678), must give (1012.34, 2056.78).
// Count equals the number of clicks, so the locator takes them all into the vector.
TEST_F(Digitizer, EveryTabletClickGivesTheLocatorTheTabletsExactPoint) {
  TLocator locator;
  locator.SetFMedia(&canvas);
  std::vector<TUPoint> points(25);
  locator.Count = 25;
  locator.Start(nullptr, points.data());
  // 25 clicks: the ring of 20 comes round to entry 0 and past it.
  for (int i = 0; i < 25; ++i) {
    const int x = 1234 + 200 * i, y = 5678 + 37 * i;
    // A press and a release at the same place make one click, so the count is checked after the
    // second packet.
    driver.DoData(Packet(x, y, 1));
    driver.DoData(Packet(x, y, 0));
    ASSERT_EQ(locator.NCount() + (locator.Started ? 0 : 0), static_cast<unsigned>(i + 1)) << i;
  }
  for (int i = 0; i < 25; ++i) {
    EXPECT_NEAR(points[i].x, kX0 + (1234 + 200 * i) * 0.01, 1e-9) << i;
    EXPECT_NEAR(points[i].y, kY0 + (5678 + 37 * i) * 0.01, 1e-9) << i;
  }
}

// The tablet of 20000 by 15000 units is spread over the primary screen, without regard to the
// canvas or the matrix. Its middle must land on the screen's centre, with two pixels allowed for
// rounding.
TEST_F(Digitizer, ThePseudoMouseModeMovesTheScreenCursor) {
  driver.SetMode(DM_PSEUDOMOUSE);
  driver.DoData(Packet(10000, 7500, 0));  // the middle of the tablet
  const QRect desk = QGuiApplication::primaryScreen()->geometry();
  EXPECT_NEAR(QCursor::pos().x(), desk.center().x(), 2);
  EXPECT_NEAR(QCursor::pos().y(), desk.center().y(), 2);
}

// The owner gets the raw numbers of the packet, before the matrix and with the tablet's own button
// code. The canvas receives nothing in this mode.
TEST_F(Digitizer, TheEventModeHandsTheOwnerTheTabletValues) {
  driver.SetMode(DM_EVENT);
  std::vector<TDigitizerPoint> got;
  driver.OnDevicePoint = [&](int x, int y, int b) { got.push_back({x, y, b}); };
  driver.DoData(Packet(300, 400, 2));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].X, 300);
  EXPECT_EQ(got[0].Button, 2);
  EXPECT_TRUE(events.empty());
}

// With packets cut by size, the size must lie between 1 and 255, so both ends are tried: 256 and 0
// are refused and 255 is accepted. A tablet without width is refused under another code.
TEST_F(Digitizer, ConfigurationIsCheckedAndTheWorkspaceFollowsTheMatrix) {
  TCOMoptions bySize = c_DefaultCOMoptions;
  bySize.TerminateBy = BY_PACKETSIZE;
  bySize.TerminatorOrSize = 256;
  EXPECT_EQ(CodeOf([&] { driver.InitDriver(bySize, kInfo); }), 4 * 256 + 1);
  bySize.TerminatorOrSize = 0;  // would cut empty packets for ever
  EXPECT_EQ(CodeOf([&] { driver.InitDriver(bySize, kInfo); }), 4 * 256 + 1);
  bySize.TerminatorOrSize = 255;
  EXPECT_EQ(CodeOf([&] { driver.InitDriver(bySize, kInfo); }), 0);
  TDeviceInfo flat = kInfo;
  flat.TabletWidth = 0;
  EXPECT_EQ(CodeOf([&] { driver.InitDriver(c_DefaultCOMoptions, flat); }), ViewkitErrors::kBadArguments);
  const double m[3][3] = {{0.01, 0, 0}, {0, 0.01, 0}, {kX0, kY0, 1}};
  driver.SetTransformation(m);
  // The workspace is the tablet's area taken through the matrix: 20000 and 15000 units of 0.01
  // give 200 by 150 metres from the corner (1000, 2000).
  const TUWindow w = driver.GetWorkspace();
  EXPECT_DOUBLE_EQ(w.XMin, kX0);
  EXPECT_DOUBLE_EQ(w.XMax, kX0 + 200);
  EXPECT_DOUBLE_EQ(w.YMax, kY0 + 150);
  // Overlap is enough: this window reaches far beyond the tablet and still counts. The next one
  // begins a metre past the right edge and does not.
  EXPECT_TRUE(driver.IsInWorkspace(TUWindow{kX0 + 190, kY0 + 140, kX0 + 300, kY0 + 300}));
  EXPECT_FALSE(driver.IsInWorkspace(TUWindow{kX0 + 201, kY0, kX0 + 300, kY0 + 10}));
  EXPECT_EQ(COM(2), "COM2");
  EXPECT_EQ(c_DefaultCOMoptions.Port, 2u);
  EXPECT_EQ(c_DefaultCOMoptions.ByteSize, 7u);
  EXPECT_EQ(c_DefaultCOMoptions.StopBits, 2u);
  EXPECT_STREQ(c_DefaultCOMoptions.InitString, "O");
  EXPECT_EQ(c_DefaultCOMoptions.TerminatorOrSize, 10);
}

}  // namespace device_driver_test
