// Readers of the point formats (KOR, KPT, RGO) that note every callback as a line of text, and the
// run of one over a small file.
#pragma once

#include <string>
#include <vector>

#include "formatbank/base_kor_reader.h"
#include "formatbank/base_kpt_reader.h"
#include "formatbank/base_rgo_reader.h"
#include "formatbank/tests/event_text.h"
#include "formatbank/tests/sinks.h"
#include "formatbank/tests/test_files.h"

namespace formatbank::test {

// The hooks every point reader has, noted by name.
template <class Reader>
class PointRecorder : public Reader {
public:
  using Reader::Reader;
  std::vector<std::string> events;

protected:
  void Note(std::string event) { events.push_back(std::move(event)); }
  void PreProcess() override { Note("PreProcess"); }
  void PostProcess() override { Note("PostProcess"); }
  void PreProcessPoints() override { Note("PreProcessPoints"); }
  void PostProcessPoints() override { Note("PostProcessPoints"); }
};

class KorRecorder : public PointRecorder<TBaseKORReader> {
public:
  using PointRecorder::PointRecorder;

protected:
  void PreProcessPar() override { Note("PreProcessPar"); }
  void PostProcessPar() override { Note("PostProcessPar"); }
  void PutPoint(int number, int type, int value2, double x, double y, int value5, double height, double real7,
                double real8, double real9, double real10) override {
    Note(Event("P", number, type, value2, x, y, value5, height, real7, real8, real9, real10));
  }
};

class KptRecorder : public PointRecorder<TBaseKPTReader> {
public:
  using PointRecorder::PointRecorder;

protected:
  void PutPoint(int number, int type, double x, double y, double height) override {
    Note(Event("P", number, type, x, y, height));
  }
};

class RgoRecorder : public PointRecorder<TBaseRGOReader> {
public:
  using PointRecorder::PointRecorder;

  // The event of a station and the points it sees.
  static std::string Station(int number, int type, const std::vector<RGOVisPnt>& visible) {
    std::string s = Event("S", number, type) + " [";
    for (std::size_t i = 0; i < visible.size(); ++i)
      s += (i ? "; " : "") +
           Event("N", visible[i].number, visible[i].type, visible[i].first, visible[i].second).substr(2);
    return s + ']';
  }

protected:
  void PutPoint(int number, int type, std::vector<RGOVisPnt>& visible) override {
    Note(Station(number, type, visible));
  }
};

// The callbacks of a whole file: the hooks before the points, the points, the hooks after them.
inline std::vector<std::string> Framed(std::vector<std::string> before, const std::vector<std::string>& points) {
  before.insert(before.end(), points.begin(), points.end());
  before.insert(before.end(), {"PostProcessPoints", "PostProcess"});
  return before;
}

// What a reader made of a file: its callbacks, and the errors that reached the error manager.
struct PointRun {
  std::vector<std::string> events;
  std::vector<std::string> errors;
};

// Runs a recorder over a file; check sees the reader after Execute.
template <class Recorder, class Check>
PointRun RunAndCheck(const std::string& path, Check check, TProgressMngrBase* progress = nullptr) {
  ErrorList errors;
  Recorder reader(path, progress, &errors);
  reader.Execute();
  check(reader);
  return {reader.events, errors.items};
}

template <class Recorder>
PointRun RunOn(const std::string& path, TProgressMngrBase* progress = nullptr) {
  return RunAndCheck<Recorder>(
      path, [](Recorder&) {}, progress);
}

}  // namespace formatbank::test
