// TPlanHeaderItems: the header items with the plan data of a cadastral map, which ZEM and CAD1
// share over their different grammars: EKNM, SCALE, PLANDATA, PLANNUMBER and PLANSIGN, their
// words, their checks and their callbacks; TPlanHeaderCallbacks gives the callbacks empty bodies
// for the readers whose callbacks do nothing.
#pragma once

#include <string>

#include "formatbank/block_callbacks.h"
#include "formatbank/reader_errors.h"

namespace formatbank {

template <class Grammar>
class TPlanHeaderItems : public Grammar {
public:
  TPlanHeaderItems(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors)
      : Grammar(fileName, progress, errors) {
    for (Symbol s : {symEKNM, symSCALE, symPLANDATA, symPLANNUMBER, symPLANSIGN}) this->headerSet_.Add(s);
    this->defaultVersion_ = 1.0f;
  }

protected:
  void InitHeaderWords() override { this->SetPlanHeaderWords(); }

  virtual void PutEKNM(int eknm) = 0;
  virtual void PutSCALE(int denominator) = 0;
  virtual void PutPLANDATE(TDateTime date) = 0;
  virtual void PutPLANNOMER(const std::string& number) = 0;
  virtual void PutPLANSIGN(const std::string& sign) = 0;

  void CheckEKNM() {
    PutEKNM(this->ReadCodeItem());
    this->EndItem(this->headerSet_);
  }
  void CheckSCALE() {
    PutSCALE(this->ReadScaleItem());
    this->EndItem(this->headerSet_);
  }
  void CheckPLANDATE() {
    PutPLANDATE(this->ReadPlanDateItem());
    this->EndItem(this->headerSet_);
  }
  void CheckPLANNOMER() {
    this->CheckTextItem(reader_error::kWarning, [this](const std::string& text) { PutPLANNOMER(text); });
  }
  void CheckPLANSIGN() {
    this->CheckTextItem(reader_error::kWarning, [this](const std::string& text) { PutPLANSIGN(text); });
  }
};

template <class VersionReader>
class TPlanHeaderCallbacks : public TBlockCallbacks<VersionReader> {
public:
  using TBlockCallbacks<VersionReader>::TBlockCallbacks;

protected:
  void PutEKNM(int) override {}
  void PutSCALE(int) override {}
  void PutPLANDATE(TDateTime) override {}
  void PutPLANNOMER(const std::string&) override {}
  void PutPLANSIGN(const std::string&) override {}
};

}  // namespace formatbank
