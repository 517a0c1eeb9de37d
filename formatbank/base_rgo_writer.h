// TBaseRGOWriter: writes RGO files, the visibility lists of geodetic points. It collects the lines
// in memory, fields separated by tabs and the type codes in the DOS code page MIK, and writes them
// with CR LF line ends when asked or, at the latest, when destroyed. The RGO export derives from
// it and feeds it station by station.
#pragma once

#include <string>
#include <vector>

#include "formatbank/fbank_typedefs.h"

class TProgressMngrBase;

namespace formatbank {

class TErrorMngrBase;

class TBaseRGOWriter {
public:
  TBaseRGOWriter(const std::string& fileName, TProgressMngrBase* progress, TErrorMngrBase* errors);
  // Saves the lines unless saved; a failed save throws unless already unwinding.
  virtual ~TBaseRGOWriter() noexcept(false);
  TBaseRGOWriter(const TBaseRGOWriter&) = delete;
  TBaseRGOWriter& operator=(const TBaseRGOWriter&) = delete;

  // Starts the file anew with its header line (UTF-8); it must come first.
  virtual void PutHEADER(const std::string& text);
  // A station line and one line per visible point, in list order.
  virtual void PutPOINT(unsigned number, int type, const std::vector<RGOVisPnt>& visible);
  // Writes the file, replacing it; throws Exception when it cannot be written.
  void SaveFile();
  // Drops the lines collected: nothing is written, not by the destructor either.
  void Discard();

  virtual void PreProcess() {}
  virtual void PostProcess() {}
  virtual void PreProcessPoints() {}
  virtual void PostProcessPoints() {}

protected:
  TProgressMngrBase* ProgressManager;
  TErrorMngrBase* ErrorManager;

private:
  std::string fileName_;
  std::vector<std::string> lines_;  // the file's bytes, without line ends
  bool saved_ = false;
};

}  // namespace formatbank
