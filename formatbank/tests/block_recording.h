// The recording of the callbacks that every reader of the block grammar calls alike: the block
// frames, the errors, the common header items and the control counts. The recorders of the
// formats derive from it over their reader class.
#pragma once

#include <string>
#include <vector>

#include "formatbank/tests/event_text.h"

namespace formatbank::test {

template <class Reader>
class BlockRecording : public Recording<Reader> {
public:
  using Recording<Reader>::Recording;
  std::vector<std::string> errors;  // every PutError, as ErrorList writes them

protected:
  using Recording<Reader>::Record;
  void PreProcess() override { Record("PreProcess"); }
  void PostProcess() override { Record("PostProcess"); }
  void PreProcessHeader() override { Record("PreProcessHeader"); }
  void PostProcessHeader() override { Record("PostProcessHeader"); }
  void PreProcessLayer(const std::string& n) override { Record("PreProcessLayer", n); }
  void PostProcessLayer(const std::string& n) override { Record("PostProcessLayer", n); }
  void PreProcessControl(const std::string& n) override { Record("PreProcessControl", n); }
  void PostProcessControl(const std::string& n) override { Record("PostProcessControl", n); }
  void PreProcessTable(const std::string& n) override { Record("PreProcessTable", n); }
  void PostProcessTable(const std::string& n) override { Record("PostProcessTable", n); }
  void PutError(int code, int line, int column, int severity) override {
    errors.push_back(std::to_string(code) + ' ' + std::to_string(line) + ':' + std::to_string(column) + '/' +
                     std::to_string(severity));
  }
  void PutVERSION(double v) override { Record("VERSION", v); }
  void PutNAME(const std::string& v) override { Record("NAME", v); }
  void PutPROGRAM(const std::string& v) override { Record("PROGRAM", v); }
  void PutDATE(TDateTime v) override { Record("DATE", v); }
  void PutFIRM(const std::string& v) override { Record("FIRM", v); }
  void PutREFERENCE(double x, double y) override { Record("REFERENCE", x, y); }
  void PutWINDOW(double x1, double y1, double x2, double y2) override { Record("WINDOW", x1, y1, x2, y2); }
  void PutNUMPOINTS(int n, const std::string& layer) override { Record("NUMBER_POINTS", n, layer); }
  void PutNUMLINES(int n, const std::string& layer) override { Record("NUMBER_LINES", n, layer); }
  void PutNUMSYMBOLS(int n, const std::string& layer) override { Record("NUMBER_SYMBOLS", n, layer); }
  void PutNUMCONTURS(int n, const std::string& layer) override { Record("NUMBER_CONTURS", n, layer); }
  void PutNUMTEXTS(int n, const std::string& layer) override { Record("NUMBER_TEXTS", n, layer); }
};

// The recorded events of the header items, between PreProcessHeader and PostProcessHeader.
inline std::vector<std::string> HeaderEvents(const std::vector<std::string>& events) {
  std::vector<std::string> out;
  for (const std::string& e : events) {
    if (e == "PostProcessHeader") break;
    if (e != "PreProcess" && e != "PreProcessHeader") out.push_back(e);
  }
  return out;
}

// The recorded events between a layer's PreProcessLayer and its PostProcessLayer.
inline std::vector<std::string> LayerEvents(const std::vector<std::string>& events) {
  std::vector<std::string> out;
  bool in = false;
  for (const std::string& e : events) {
    if (e.rfind("PostProcessLayer", 0) == 0) in = false;
    if (in) out.push_back(e);
    if (e.rfind("PreProcessLayer", 0) == 0) in = true;
  }
  return out;
}

}  // namespace formatbank::test
