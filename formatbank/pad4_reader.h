// TPAD4Reader: the PAD4 reader whose callbacks do nothing; the PAD4 import derives from it and
// overrides the callbacks it needs.
#pragma once

#include "formatbank/base_pad4_reader.h"

namespace formatbank {

class TPAD4Reader : public TBasePAD4Reader {
public:
  using TBasePAD4Reader::TBasePAD4Reader;

protected:
  void PreProcess() override {}
  void PostProcess() override {}
  void PreProcessHeader() override {}
  void PostProcessHeader() override {}
  void PreProcessTable(const std::string&) override {}
  void PostProcessTable(const std::string&) override {}
  void PutError(int, int, int, int) override {}
  void PutVERSION(double) override {}
  void PutNAME(const std::string&) override {}
  void PutPROGRAM(const std::string&) override {}
  void PutDATE(TDateTime) override {}
  void PutEKATTE(int) override {}
  void PutIZDATELI(std::int64_t, const std::string&, int) override {}
  void PutULICI(std::int64_t, const std::string&, const std::string&, const std::string&, const std::string&,
                int) override {}
  void PutADRESS(std::int64_t, std::int64_t, const std::string&, const std::string&, const std::string&, int) override {
  }
  void PutIMOTI(std::int64_t, int, const std::string&, const std::string&, const std::string&, int, int, double,
                const std::string&, const std::string&, const TDateTime&, std::int64_t, std::int64_t,
                const std::string&, int) override {}
  void PutSGRADI(std::int64_t, std::int64_t, int, int, int, int) override {}
  void PutAPARTS(std::int64_t, std::int64_t, int, const std::string&, const std::string&, int, int, int, double,
                 const std::string&, const std::string&, const std::string&, int) override {}
  void PutPERSONS(std::int64_t, const std::string&, int, const std::string&, const std::string&, std::int64_t,
                  const std::string&, const std::string&, const std::string&, int) override {}
  void PutIM_OWN(std::int64_t, std::int64_t, int, double, const TDateTime&, int) override {}
  void PutAP_OWN(std::int64_t, std::int64_t, int, double, int) override {}
};

}  // namespace formatbank
