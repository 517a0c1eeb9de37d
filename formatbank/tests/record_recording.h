// The recording of the records and control items of the shared grammar (32-bit contour numbers)
// and of the header items with the plan data of a map. The recorders of ZEM and CAD1 derive
// from PlanHeaderRecording, that of CAD2, for its P, L and S records, from RecordRecording.
#pragma once

#include <string>

#include "formatbank/tests/block_recording.h"

namespace formatbank::test {

// Turns the callbacks for records, control items and plan headers into text events that tests
// compare with expected lines. RecordRecording sits on BlockRecording and PlanHeaderRecording on
// top of it, all adding to one events list in call order. Callbacks with single values go through
// Record; those with an array build their line by hand and push it. The base depends on Reader, so
// inherited names need a using declaration or this->, and the using lines for the Put methods keep
// other overloads of those names from being hidden by the overrides.
template <class Reader>
class RecordRecording : public BlockRecording<Reader> {
public:
  using BlockRecording<Reader>::BlockRecording;

protected:
  using BlockRecording<Reader>::Record;
  using BlockRecording<Reader>::PutCONTUR;
  using BlockRecording<Reader>::PutCONTURAREA;
  using BlockRecording<Reader>::PutCONTURNEIGHBOURS;
  using BlockRecording<Reader>::PutCONTURNESTED;
  using BlockRecording<Reader>::PutCONTURSURROUND;
  using BlockRecording<Reader>::PutTEXT;

  void PutCOORDTYPE(int code, const std::string& name) override { Record("COORDTYPE", code, name); }
  void PutPOINT(int a, int b, double x, double y, double z, int c, int d, const std::string& layer) override {
    Record("P", a, b, x, y, z, c, d, layer);
  }
  // Points are written as number, x, y and code, parted by "; ", between the line's own values and
  // its layer. With a count of 0 the brackets are still written, so an empty line differs from
  // none.
  void PutLINE(int a, int b, int c, double v, const LinePoint* p, int count, const std::string& layer) override {
    std::string s = "[";
    for (int i = 0; i < count; ++i)
      s += (i ? "; " : "") + Text(p[i].number) + ' ' + Text(p[i].x) + ' ' + Text(p[i].y) + ' ' + Text(p[i].code);
    this->events.push_back(Event("L", a, b, c, v) + ' ' + s + "] " + Text(layer));
  }
  void PutSIGN(int a, int b, double x, double y, double z, int c, const std::string& layer) override {
    Record("S", a, b, x, y, z, c, layer);
  }
  // The ids are copied into the text during the call, so the event does not depend on how long the
  // reader keeps its array.
  void PutCONTUR(int a, int b, double x, double y, const int* ids, int count, const std::string& layer) override {
    this->events.push_back(Event("C", a, b, x, y) + ' ' + List(ids, count) + ' ' + Text(layer));
  }
  void PutTEXT(int a, int b, double x, double y, double z, const std::string& text, const std::string& keyword,
               const std::string& word, const std::string& tail, int number, const std::string& layer) override {
    Record("T", a, b, x, y, z, text, keyword, word, tail, number, layer);
  }
  void PutCONTURAREA(int id, double area, const std::string& layer) override { Record("CONTUR_AREA", id, area, layer); }
  void PutCONTURNESTED(int id, const int* ids, int count, const std::string& layer) override {
    this->events.push_back(Event("CONTUR_NESTED", id) + ' ' + List(ids, count) + ' ' + Text(layer));
  }
  // Takes a single other contour, not a list, so Record is enough here.
  void PutCONTURSURROUND(int id, int other, const std::string& layer) override {
    Record("CONTUR_SURROUND", id, other, layer);
  }
  void PutCONTURNEIGHBOURS(int id, const int* ids, int count, const std::string& layer) override {
    this->events.push_back(Event("CONTUR_NEIGHBOURS", id) + ' ' + List(ids, count) + ' ' + Text(layer));
  }
};

// Adds the header items, each with one value. Record is named again because a using declaration in
// a dependent base is not found by plain lookup here.
template <class Reader>
class PlanHeaderRecording : public RecordRecording<Reader> {
public:
  using RecordRecording<Reader>::RecordRecording;

protected:
  using RecordRecording<Reader>::Record;
  void PutEKNM(int v) override { Record("EKNM", v); }
  void PutSCALE(int v) override { Record("SCALE", v); }
  void PutPLANDATE(TDateTime v) override { Record("PLANDATE", v); }
  void PutPLANNOMER(const std::string& v) override { Record("PLANNOMER", v); }
  void PutPLANSIGN(const std::string& v) override { Record("PLANSIGN", v); }
};

}  // namespace formatbank::test
