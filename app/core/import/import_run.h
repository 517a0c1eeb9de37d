// CImportRun: what one import changed, kept so that the import happens whole or not at all. Each
// layer it writes, and the semantic database of that layer, is held in one transaction of its
// database from the first write to the end of the import; the import's redactions and direct
// writes happen inside it. A stop or a failure rolls every one back and cancels the redactions
// still open, so every touched table is as before the import, and gives back the object and
// history numbers the run drew (TLayerInfoFile::GiveBack).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/db/cut_texts.h"

namespace db {
class Database;
}
class CSDBase;
class TLayer;
class TMap;

// Each text cut that `record` holds, one line naming the table, the column, the row and the text as
// given, in the order written; then the record holds none.
std::vector<std::string> CutTextLines(db::CutTexts& record);

class CImportRun {
public:
  CImportRun() = default;
  CImportRun(const CImportRun&) = delete;
  CImportRun& operator=(const CImportRun&) = delete;

  // Holds the layer and its semantic database (may be null) from now on; once per layer.
  void Take(TLayer& layer, CSDBase* semantic);
  // The rows the import adds to the database (may be null) are its own until the run ends: no
  // redaction logs or journals them, so that no clean-up of a redaction takes them later.
  void Own(CSDBase* semantic);
  // The layer is made visible and selectable in the map's list when the import succeeds.
  void Show(int lid);
  // Whether the layers taken from now on keep their lookups in memory for the run (on unless
  // told): with it off, every search and write goes to the tables as in an edit.
  void UseCache(bool on) { cache_ = on; }

  // Makes every change of the import lasting and shows its layers.
  void Commit(TMap& map);
  // Takes every change of the import back and lets the layers go: redactions cancelled, tables
  // closed, direct writes and the import and label flags of the databases off. Never throws.
  void Rollback() noexcept;
  bool Finished() const { return finished_; }
  // Throws the first failure of a write that broke a transaction of the run (a full disk, ...):
  // nothing the run does after it can be kept, so the run ends with that one failure.
  void ThrowIfBroken() const;
  // The lines of the texts the run's writes cut to their register columns (CutTextLines); the
  // import tells them once it is committed.
  std::vector<std::string> CutTexts() { return CutTextLines(cut_); }

private:
  struct Held {
    TLayer* layer;
    CSDBase* semantic;
  };
  void Begin(const std::shared_ptr<db::Database>& database);

  void Disown() noexcept;

  std::vector<Held> held_;
  std::vector<CSDBase*> owned_;
  std::vector<std::shared_ptr<db::Database>> begun_;  // in the order begun
  std::vector<int> shown_;
  bool finished_ = false;
  bool cache_ = true;
  db::CutTexts cut_;
};
