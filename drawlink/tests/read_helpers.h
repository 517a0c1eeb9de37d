// What the reader's tests share: the boxes a read shows, answered as a test says, and the notices
// it gives, kept in order.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "drawlink/dxf_object.h"
#include "drawlink/dxf_reader.h"
#include "utils/message_box.h"

namespace drawlink {

// Answers every box with answer and keeps "caption|text" of each; the previous presenter is back
// when it ends.
class BoxLog {
public:
  explicit BoxLog(int answer = MessageBoxes::IDOK) {
    previous_ = MessageBoxes::SetPresenter([this, answer](const std::string& text, const std::string& caption, int) {
      boxes.push_back(caption + "|" + text);
      return answer;
    });
  }
  ~BoxLog() { MessageBoxes::SetPresenter(previous_); }
  BoxLog(const BoxLog&) = delete;
  BoxLog& operator=(const BoxLog&) = delete;

  std::vector<std::string> boxes;

private:
  MessageBoxes::Presenter previous_;
};

// The messages the busy box was asked to show, in order.
struct NoticeLog {
  std::vector<std::string> shown;
  long long last_position = 0;
  int hidden = 0;

  DXF_Notices notices() {
    DXF_Notices n;
    n.show = [this](const std::string& message, bool) { shown.push_back(message); };
    n.progress = [this](long long position, long long) { last_position = position; };
    n.hide = [this]() { ++hidden; };
    return n;
  }
};

inline std::filesystem::path ReadFixture(const std::string& name) {
  return std::filesystem::path(DRAWLINK_TESTS_DIR) / "read" / name;
}

inline void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary);
  out << bytes;
}

// A small file of our own: the groups of a header, a layer table and the entities given.
inline std::string SmallFile(const std::string& entities, const std::string& version = "AC1009") {
  return "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\n" + version +
         "\n9\n$EXTMIN\n10\n-1\n20\n-1\n9\n$EXTMAX\n10\n100\n20\n100\n0\nENDSEC\n"
         "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\nL\n62\n1\n0\nENDTAB\n0\nENDSEC\n"
         "0\nSECTION\n2\nBLOCKS\n0\nENDSEC\n"
         "0\nSECTION\n2\nENTITIES\n" +
         entities + "0\nENDSEC\n0\nEOF\n";
}

inline std::unique_ptr<DXF_Object> ReadDrawing(const std::filesystem::path& file,
                                               std::vector<std::string>* skipped = nullptr,
                                               NoticeLog* notices = nullptr) {
  NoticeLog unused;
  return std::make_unique<DXF_Object>(file.string(), skipped, (notices ? *notices : unused).notices());
}

}  // namespace drawlink
