// TCOMStreamThread: a serial port read on a thread of its own. The reader cuts the received bytes
// into packets and hands each to the packet handler on that thread; port failures and dropped
// bytes are counted and reported to the user-interface thread, never swallowed.
#pragma once

#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "viewkit/com_options.h"
#include "viewkit/packet_cutter.h"

class QSemaphore;
class QSerialPort;

class TCOMStreamThread : public QThread {
public:
  TCOMStreamThread();
  ~TCOMStreamThread() override;

  // A packet size above 255 (or below 1) raises NxError(4, 1).
  void Init(const TCOMoptions& options);
  // Opens and configures the port, sends the init string, starts receiving. A failure leaves the
  // port closed and is reported.
  void Open();
  void Close();
  // Receiving on or off; both empty the receive buffer.
  void Start();
  void Stop();
  bool Opened() const { return opened_; }
  bool Receiving() const { return receiving_; }
  const TCOMoptions& Options() const { return options_; }

  // On the reader thread: at most n bytes, at most what the port holds; NxError(4, 2) when the port
  // is not open, SystemError on a port error.
  int ReadComm(char* buffer, int n);
  // On the reader thread: all n bytes, or NxError(4, 2) / SystemError.
  void WriteComm(const char* buffer, int n);

  // The device file of the port; empty: the serial device of COM n (COMDevice).
  std::string DevicePath;
  // The user is told of a failure through this handler, on the user-interface thread; without one
  // TellUser says it (once for a run of bad packets).
  std::function<void(const std::string& message)> OnError;
  int PortErrors() const { return portErrors_; }
  int BadPackets() const { return badPackets_; }

protected:
  // Runs on the reader thread for each packet cut while receiving; false: a bad packet.
  virtual bool DoPacket(std::string_view packet) = 0;
  // On the user-interface thread: a failure for the user where no OnError handler listens, told
  // by the window the port works for.
  virtual void TellUser(const std::string& message) = 0;
  // A bad packet or dropped bytes: counted and reported.
  void ReportBadPacket(std::string_view bytes);
  // Runs a function on the user-interface thread and, with wait, returns once it has run; a Close
  // meanwhile ends the wait.
  void OnUserThread(std::function<void()> call, bool wait);
  std::string PortName() const;

private:
  void run() override;
  // On the reader thread.
  void DoOpen();
  void DoClose();
  void DoRead();
  void ReportPortError(const std::string& message);
  // first: the first failure of its run, the one TellUser says.
  void Report(const std::string& message, bool first);
  // Runs a function on the reader thread and waits for it.
  void OnReaderThread(const std::function<void()>& call);

  TCOMoptions options_ = c_DefaultCOMoptions;
  QSerialPort* port_ = nullptr;  // lives on the reader thread
  // Calls queued to the user-interface thread go to this object: they are dropped once it is gone.
  std::unique_ptr<QObject> userContext_;
  std::unique_ptr<QSemaphore> ready_;
  TPacketCutter cutter_;
  std::atomic<bool> opened_{false};
  std::atomic<bool> receiving_{false};
  std::atomic<bool> closing_{false};
  std::atomic<int> portErrors_{0};
  std::atomic<int> badPackets_{0};
  std::atomic<bool> inBadRun_{false};
};
