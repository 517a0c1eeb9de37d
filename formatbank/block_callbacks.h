// TBlockCallbacks: empty bodies for the callbacks that every reader of the block grammar calls
// alike (the block frames, errors, the common header items and the control counts). The reader
// classes whose callbacks do nothing (TZEMReader, TCAD4Reader, ...) derive from it over their
// version reader and add empty bodies for the callbacks of their own.
#pragma once

#include <string>

#include "formatbank/fbank_typedefs.h"

namespace formatbank {

template <class VersionReader>
class TBlockCallbacks : public VersionReader {
public:
  using VersionReader::VersionReader;

protected:
  // The dialects' own forms of these callbacks stay visible beside the shared ones.
  using VersionReader::PutCONTUR;
  using VersionReader::PutCONTURAREA;
  using VersionReader::PutCONTURNEIGHBOURS;
  using VersionReader::PutCONTURNESTED;
  using VersionReader::PutCONTURSURROUND;
  using VersionReader::PutCOORDTYPE;
  using VersionReader::PutLINE;
  using VersionReader::PutPOINT;
  using VersionReader::PutSIGN;
  using VersionReader::PutTEXT;
  void PreProcess() override {}
  void PostProcess() override {}
  void PreProcessHeader() override {}
  void PostProcessHeader() override {}
  void PreProcessLayer(const std::string&) override {}
  void PostProcessLayer(const std::string&) override {}
  void PreProcessControl(const std::string&) override {}
  void PostProcessControl(const std::string&) override {}
  void PreProcessTable(const std::string&) override {}
  void PostProcessTable(const std::string&) override {}
  void PutError(int, int, int, int) override {}
  void PutVERSION(double) override {}
  void PutNAME(const std::string&) override {}
  void PutPROGRAM(const std::string&) override {}
  void PutDATE(TDateTime) override {}
  void PutFIRM(const std::string&) override {}
  void PutREFERENCE(double, double) override {}
  void PutWINDOW(double, double, double, double) override {}
  void PutNUMPOINTS(int, const std::string&) override {}
  void PutNUMLINES(int, const std::string&) override {}
  void PutNUMSYMBOLS(int, const std::string&) override {}
  void PutNUMCONTURS(int, const std::string&) override {}
  void PutNUMTEXTS(int, const std::string&) override {}
  // The records and control items of the shared grammar; a dialect with forms of its own leaves
  // these uncalled.
  void PutCOORDTYPE(int, const std::string&) override {}
  void PutPOINT(int, int, double, double, double, int, int, const std::string&) override {}
  void PutLINE(int, int, int, double, const LinePoint*, int, const std::string&) override {}
  void PutSIGN(int, int, double, double, double, int, const std::string&) override {}
  void PutCONTUR(int, int, double, double, const int*, int, const std::string&) override {}
  void PutTEXT(int, int, double, double, double, const std::string&, const std::string&, const std::string&,
               const std::string&, int, const std::string&) override {}
  void PutCONTURAREA(int, double, const std::string&) override {}
  void PutCONTURNESTED(int, const int*, int, const std::string&) override {}
  void PutCONTURSURROUND(int, int, const std::string&) override {}
  void PutCONTURNEIGHBOURS(int, const int*, int, const std::string&) override {}
};

}  // namespace formatbank
