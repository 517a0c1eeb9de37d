// The digitizer end to end: a pseudo-terminal pair stands in for the serial cable, the test writes
// recorded tablet packets into one end and the driver reads the other on its own thread; good
// packets become clicks of the running locator, broken ones and a port that will not open are
// counted and reported.
#include <fcntl.h>
#include <unistd.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "error_code.h"
#include "utils/message_box.h"
#include "viewkit/device_driver.h"
#include "viewkit/locator.h"

namespace digitizer_port_test {

using namespace canvas_test;

constexpr TDeviceInfo kInfo{20000, 15000, 0, 0, 1, 5, 7, 5, 13, 1, 1, 2, 3};
// What the other process does is waited for; the bound only ends a run whose tablet never answers.
constexpr int kWaitMs = 60000;

class DigitizerPort : public CanvasFixture {
protected:
  void SetUp() override {
    CanvasFixture::SetUp();
    const QString socat = QStandardPaths::findExecutable(QStringLiteral("socat"));
    ASSERT_FALSE(socat.isEmpty()) << "socat is missing: scripts/install-deps.sh installs it";
    ASSERT_TRUE(folder.isValid());
    tabletEnd = folder.filePath(QStringLiteral("tablet")).toStdString();
    portEnd = folder.filePath(QStringLiteral("COM2")).toStdString();
    cable.start(socat, {QStringLiteral("pty,raw,echo=0,link=") + QString::fromStdString(tabletEnd),
                        QStringLiteral("pty,raw,echo=0,link=") + QString::fromStdString(portEnd)});
    ASSERT_TRUE(cable.waitForStarted(kWaitMs));
    ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(tabletEnd) && std::filesystem::exists(portEnd); }));
    tablet = ::open(tabletEnd.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(tablet, 0);

    driver.OnError = [&](const std::string& message) { messages.push_back(message); };
    driver.DevicePath = portEnd;
    // A pseudo-terminal carries eight data bits only; the tablet's other defaults stand.
    options.ByteSize = 8;
    driver.InitDriver(options, kInfo);
    const double m[3][3] = {{0.01, 0, 0}, {0, 0.01, 0}, {kX0, kY0, 1}};
    driver.SetTransformation(m);
  }
  void TearDown() override {
    canvas.SetFAInDevice(nullptr);
    if (tablet >= 0) ::close(tablet);
    cable.kill();
    cable.waitForFinished(kWaitMs);
    CanvasFixture::TearDown();
  }
  void Send(const std::string& bytes) {
    ASSERT_EQ(::write(tablet, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the driver sent to the tablet when it opened the port: once n bytes have come.
  std::string ReadTablet(std::size_t n) {
    std::string got;
    const int flags = ::fcntl(tablet, F_GETFL);
    ::fcntl(tablet, F_SETFL, flags | O_NONBLOCK);
    Eventually(
        [&] {
          char c[64];
          const ssize_t r = ::read(tablet, c, sizeof c);
          if (r > 0) got.append(c, static_cast<std::size_t>(r));
          return got.size() >= n;
        },
        kWaitMs);
    ::fcntl(tablet, F_SETFL, flags);
    return got;
  }

  QTemporaryDir folder;
  QProcess cable;
  std::string tabletEnd, portEnd;
  int tablet = -1;
  TCOMoptions options = c_DefaultCOMoptions;
  TDeviceDriver driver{&canvas};
  std::vector<std::string> messages;
};

TEST_F(DigitizerPort, RecordedPacketsBecomeTheLocatorsPointsAndBrokenOnesAreReported) {
  TLocator locator;
  locator.SetFMedia(&canvas);
  TUPoint points[3] = {};
  locator.Count = 3;
  locator.Start(nullptr, points);
  canvas.SetFAInDevice(&driver);
  QCoreApplication::processEvents();
  ASSERT_TRUE(driver.Opened()) << (messages.empty() ? std::string() : messages[0]);
  EXPECT_EQ(driver.Mode(), DM_NORMAL);
  EXPECT_EQ(ReadTablet(1), "O");  // the init string

  // A pen that moves, clicks, and clicks again; split across writes as a cable delivers them.
  Send("01234,05678,0\n01234,0567");
  Send("8,1\n01235,05678,0\n");  // released a unit further on: the click is where it is released
  Send("05001,02503,0\n05001,02503,1\n05001,02503,0\n");
  ASSERT_TRUE(Eventually([&] { return locator.NCount() == 2u; })) << locator.NCount();
  EXPECT_NEAR(points[0].x, kX0 + 12.35, 1e-9);
  EXPECT_NEAR(points[0].y, kY0 + 56.78, 1e-9);
  EXPECT_NEAR(points[1].x, kX0 + 50.01, 1e-9);
  EXPECT_NEAR(points[1].y, kY0 + 25.03, 1e-9);
  EXPECT_EQ(driver.BadPackets(), 0);

  // Broken packets: letters in a field, a cut line, noise without an end of line.
  Send("01x34,05678,1\n0123\n");
  Send(std::string(300, '#'));
  ASSERT_TRUE(Eventually([&] { return driver.BadPackets() == 3; })) << driver.BadPackets();
  Send("\n07000,03000,1\n07000,03000,0\n");                                       // the lone end of line is the fourth
  ASSERT_TRUE(Eventually([&] { return !locator.Started; })) << locator.NCount();  // the third click ended it
  EXPECT_EQ(locator.NCount(), 3u);
  EXPECT_NEAR(points[2].x, kX0 + 70, 1e-9);
  ASSERT_TRUE(Eventually([&] { return driver.BadPackets() == 4; })) << driver.BadPackets();
  QCoreApplication::processEvents();
  std::string all;
  for (const std::string& m : messages) all += m + "\n";
  ASSERT_GE(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Невалиден пакет от дигитайзера"), std::string::npos);
  EXPECT_NE(messages[0].find("01x34"), std::string::npos);
  EXPECT_EQ(messages.size(), 4u) << all;
  EXPECT_EQ(driver.PortErrors(), 0);
}

TEST_F(DigitizerPort, APortThatWillNotOpenIsReportedAndLeftClosed) {
  driver.DevicePath = folder.filePath(QStringLiteral("COM9")).toStdString();
  canvas.SetFAInDevice(&driver);
  EXPECT_FALSE(driver.Opened());
  EXPECT_EQ(driver.PortErrors(), 1);
  ASSERT_TRUE(Eventually([&] { return messages.size() == 1u; })) << messages.size();
  EXPECT_NE(messages[0].find("не може да бъде отворен"), std::string::npos);
  EXPECT_NE(messages[0].find("COM2"), std::string::npos);
}

// Without a handler of its owner, the canvas the digitizer works for tells the user in its box:
// each port that will not open, and the first bad packet of each run of them.
TEST_F(DigitizerPort, WithoutAHandlerTheCanvasTellsTheFailuresInABox) {
  struct Box {
    std::string text, caption;
    int flags;
  };
  std::vector<Box> boxes;
  const auto previous =
      MessageBoxes::SetPresenter([&boxes](const std::string& text, const std::string& caption, int flags) {
        boxes.push_back({text, caption, flags});
        return MessageBoxes::IDOK;
      });
  driver.OnError = nullptr;
  const std::string port = driver.DevicePath;
  driver.DevicePath = folder.filePath(QStringLiteral("COM9")).toStdString();
  canvas.SetFAInDevice(&driver);
  EXPECT_FALSE(driver.Opened());
  EXPECT_TRUE(Eventually([&] { return boxes.size() == 1u; })) << boxes.size();

  canvas.SetFAInDevice(nullptr);
  driver.DevicePath = port;
  canvas.SetFAInDevice(&driver);
  EXPECT_TRUE(driver.Opened());
  Send("01x34,05678,1\n0123\n");
  Send("00001,00001,0\n");  // a good packet ends the run, though it moves too little to click
  Send("0x\n");
  EXPECT_TRUE(Eventually([&] { return boxes.size() == 3u; })) << boxes.size();
  QCoreApplication::processEvents();
  MessageBoxes::SetPresenter(previous);

  EXPECT_EQ(driver.BadPackets(), 3);
  ASSERT_EQ(boxes.size(), 3u) << "one box for the run of two";
  for (const Box& box : boxes) {
    EXPECT_EQ(box.caption, "Дигитайзер") << box.text;
    EXPECT_EQ(box.flags, MessageBoxes::MB_OK | MessageBoxes::MB_ICONWARNING) << box.text;
  }
  EXPECT_NE(boxes[0].text.find("не може да бъде отворен"), std::string::npos) << boxes[0].text;
  EXPECT_NE(boxes[1].text.find("01x34"), std::string::npos) << boxes[1].text;
  EXPECT_NE(boxes[2].text.find("0x"), std::string::npos) << boxes[2].text;
}

TEST_F(DigitizerPort, ConfigurationWaitsUntilThePortIsClosed) {
  canvas.SetFAInDevice(&driver);
  QCoreApplication::processEvents();
  ASSERT_TRUE(driver.Opened()) << (messages.empty() ? std::string() : messages[0]);
  EXPECT_EQ(viewkit_test::CodeOf([&] { driver.InitDriver(options, kInfo); }), 5 * 256 + 1);
  canvas.SetFAInDevice(nullptr);
  EXPECT_FALSE(driver.Opened());
  EXPECT_NO_THROW(driver.InitDriver(options, kInfo));
}

}  // namespace digitizer_port_test
