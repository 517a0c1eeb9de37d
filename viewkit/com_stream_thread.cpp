// The serial port on its reader thread: opening and configuring it, the reader's round, the
// reports of failures to the user-interface thread.
#include "viewkit/com_stream_thread.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QSerialPort>
#include <cstring>

#include "viewkit/viewkit_errors.h"

namespace {

constexpr int kWriteTimeoutMs = 2000;
constexpr int kWaitStepMs = 20;

std::optional<QSerialPort::DataBits> SerialDataBits(std::uint32_t byteSize) {
  switch (byteSize & 0xFF) {
    case 5: return QSerialPort::Data5;
    case 6: return QSerialPort::Data6;
    case 7: return QSerialPort::Data7;
    case 8: return QSerialPort::Data8;
    default: return std::nullopt;
  }
}

std::optional<QSerialPort::Parity> SerialParity(std::uint32_t parity) {
  switch (parity) {
    case 0: return QSerialPort::NoParity;
    case 1: return QSerialPort::OddParity;
    case 2: return QSerialPort::EvenParity;
    case 3: return QSerialPort::MarkParity;
    case 4: return QSerialPort::SpaceParity;
    default: return std::nullopt;
  }
}

std::optional<QSerialPort::StopBits> StopBitsOf(std::uint32_t stopBits) {
  switch (stopBits) {
    case 0: return QSerialPort::OneStop;
    case 1: return QSerialPort::OneAndHalfStop;
    case 2: return QSerialPort::TwoStop;
    default: return std::nullopt;
  }
}

// The bytes of a bad packet as the user reads them: control characters as their codes.
std::string Printable(std::string_view bytes) {
  std::string out;
  for (const char c : bytes.substr(0, 80)) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F)
      out += "<" + std::to_string(u) + ">";
    else
      out += c;
  }
  if (bytes.size() > 80) out += "...";
  return out;
}

}  // namespace

TCOMStreamThread::TCOMStreamThread() : userContext_(new QObject), ready_(new QSemaphore) {
  start();
  ready_->acquire();
}

TCOMStreamThread::~TCOMStreamThread() {
  Close();
  quit();
  wait();
}

void TCOMStreamThread::run() {
  QSerialPort port;
  port_ = &port;
  QObject::connect(&port, &QSerialPort::readyRead, &port, [this] { DoRead(); });
  QObject::connect(&port, &QSerialPort::errorOccurred, &port, [this](QSerialPort::SerialPortError error) {
    if (error == QSerialPort::NoError || error == QSerialPort::TimeoutError || !opened_) return;
    ReportPortError("Грешка на порта на дигитайзера " + PortName() + ": " + port_->errorString().toStdString());
    port_->clearError();
  });
  ready_->release();
  exec();
  port_ = nullptr;
}

void TCOMStreamThread::OnReaderThread(const std::function<void()>& call) {
  if (QThread::currentThread() == this)
    call();
  else
    QMetaObject::invokeMethod(port_, call, Qt::BlockingQueuedConnection);
}

void TCOMStreamThread::OnUserThread(std::function<void()> call, bool wait) {
  if (!QCoreApplication::instance() || QThread::currentThread() == userContext_->thread()) {
    call();
    return;
  }
  const auto done = std::make_shared<QSemaphore>();
  QMetaObject::invokeMethod(
      userContext_.get(),
      [call = std::move(call), done] {
        call();
        done->release();
      },
      Qt::QueuedConnection);
  if (!wait) return;
  while (!done->tryAcquire(1, kWaitStepMs))
    if (closing_) return;
}

std::string TCOMStreamThread::PortName() const {
  return COM(static_cast<int>(options_.Port)) + " (" +
         (DevicePath.empty() ? COMDevice(static_cast<int>(options_.Port)) : DevicePath) + ")";
}

void TCOMStreamThread::Init(const TCOMoptions& options) {
  if (options.TerminateBy == BY_PACKETSIZE &&
      (options.TerminatorOrSize > TPacketCutter::kMaxPacket || options.TerminatorOrSize < 1))
    ViewkitErrors::ThrowModuleError(ViewkitErrors::kSerialModule, ViewkitErrors::kBadPacketSize);
  options_ = options;
  options_.InitString[sizeof options_.InitString - 1] = 0;
}

void TCOMStreamThread::Open() {
  OnReaderThread([this] { DoOpen(); });
}

void TCOMStreamThread::Close() {
  closing_ = true;
  OnReaderThread([this] {
    if (opened_) DoClose();
  });
  closing_ = false;
}

void TCOMStreamThread::Start() {
  receiving_ = true;
  OnReaderThread([this] { cutter_.Clear(); });
}

void TCOMStreamThread::Stop() {
  receiving_ = false;
  OnReaderThread([this] { cutter_.Clear(); });
}

void TCOMStreamThread::DoOpen() {
  if (!opened_) {
    const std::string device = DevicePath.empty() ? COMDevice(static_cast<int>(options_.Port)) : DevicePath;
    port_->setPortName(QString::fromStdString(device));
    const auto dataBits = SerialDataBits(options_.ByteSize);
    const auto parity = SerialParity(options_.Parity);
    const auto stopBits = StopBitsOf(options_.StopBits);
    std::string failure;
    if (!dataBits || !parity || !stopBits)
      failure = "непознати настройки на порта";
    else if (!port_->open(QIODevice::ReadWrite) || !port_->setBaudRate(static_cast<qint32>(options_.BaudRate)) ||
             !port_->setDataBits(*dataBits) || !port_->setParity(*parity) || !port_->setStopBits(*stopBits))
      failure = port_->errorString().toStdString();
    if (failure.empty()) {
      // A terminal without modem lines (a pseudo-terminal, some adapters) has no DTR to raise.
      port_->setDataTerminalReady(true);
      port_->clearError();
      try {
        opened_ = true;
        // Stale bytes go before the init string is sent: purged after it, it could be lost.
        port_->clear(QSerialPort::AllDirections);
        if (const std::size_t n = std::strlen(options_.InitString); n > 0)
          WriteComm(options_.InitString, static_cast<int>(n));
      } catch (const std::exception& e) {
        failure = e.what();
      }
    }
    if (!failure.empty()) {
      DoClose();
      ReportPortError("Портът на дигитайзера " + PortName() + " не може да бъде отворен: " + failure);
    }
  }
  receiving_ = true;
  cutter_.Init(options_.TerminateBy, options_.TerminatorOrSize);
}

void TCOMStreamThread::DoClose() {
  receiving_ = false;
  if (opened_) {
    port_->setDataTerminalReady(false);
    opened_ = false;
  }
  port_->close();
  port_->clearError();
}

int TCOMStreamThread::ReadComm(char* buffer, int n) {
  if (!opened_) ViewkitErrors::ThrowModuleError(ViewkitErrors::kSerialModule, ViewkitErrors::kPortNotOpen);
  const qint64 available = port_->bytesAvailable();
  const qint64 read = port_->read(buffer, std::min<qint64>(n, available));
  if (read < 0) throw Exception(port_->errorString().toStdString());
  return static_cast<int>(read);
}

void TCOMStreamThread::WriteComm(const char* buffer, int n) {
  if (!opened_) ViewkitErrors::ThrowModuleError(ViewkitErrors::kSerialModule, ViewkitErrors::kPortNotOpen);
  const qint64 written = port_->write(buffer, n);
  if (written != n || (port_->bytesToWrite() > 0 && !port_->waitForBytesWritten(kWriteTimeoutMs)))
    throw Exception(port_->errorString().toStdString());
}

void TCOMStreamThread::DoRead() {
  try {
    char bytes[TPacketCutter::kBufferSize];
    while (opened_ && port_->bytesAvailable() > 0) {
      const int n = ReadComm(bytes, cutter_.Room());
      if (n <= 0) break;
      if (!receiving_) continue;
      cutter_.Add(
          bytes, n,
          [this](std::string_view packet) {
            bool good = false;
            try {
              good = DoPacket(packet);
            } catch (const std::exception&) {
              good = false;
            }
            if (good)
              inBadRun_ = false;
            else
              ReportBadPacket(packet);
          },
          [this](TPacketCutter::TDrop, std::string_view dropped) { ReportBadPacket(dropped); });
    }
  } catch (const std::exception& e) {
    ReportPortError("Грешка при четене от порта на дигитайзера " + PortName() + ": " + e.what());
  }
}

void TCOMStreamThread::ReportBadPacket(std::string_view bytes) {
  ++badPackets_;
  const bool first = !inBadRun_.exchange(true);
  Report("Невалиден пакет от дигитайзера: \"" + Printable(bytes) + "\"", first);
}

void TCOMStreamThread::ReportPortError(const std::string& message) {
  ++portErrors_;
  Report(message, true);
}

void TCOMStreamThread::Report(const std::string& message, bool first) {
  OnUserThread(
      [this, message, first] {
        if (OnError)
          OnError(message);
        else if (first)
          TellUser(message);
      },
      false);
}
