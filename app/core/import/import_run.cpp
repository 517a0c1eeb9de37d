// The transactions of an import run over the layer and semantic databases it writes.
#include "app/core/import/import_run.h"

#include <algorithm>
#include <filesystem>

#include "app/core/semantic/common/sd_base.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "platform/db/commit_group.h"
#include "platform/db/connection.h"
#include "platform/db/database.h"

void CImportRun::Begin(const std::shared_ptr<db::Database>& database) {
  if (!database) return;
  database->begin();
  begun_.push_back(database);
}

void CImportRun::Take(TLayer& layer, CSDBase* semantic) {
  if (std::any_of(held_.begin(), held_.end(), [&](const Held& h) { return h.layer == &layer; })) return;
  Begin(layer.Get_Database());
  held_.push_back({&layer, semantic});
  layer.Get_InfoFile().Mark();
  layer.SetRunCache(cache_);
  if (semantic) Begin(semantic->Database);
  Own(semantic);
}

void CImportRun::Own(CSDBase* semantic) {
  if (!semantic || std::find(owned_.begin(), owned_.end(), semantic) != owned_.end()) return;
  semantic->ImportRows = true;
  owned_.push_back(semantic);
}

void CImportRun::Disown() noexcept {
  for (CSDBase* semantic : owned_) semantic->ImportRows = false;
  owned_.clear();
}

void CImportRun::Show(int lid) {
  if (std::find(shown_.begin(), shown_.end(), lid) == shown_.end()) shown_.push_back(lid);
}

void CImportRun::Commit(TMap& map) {
  // The layers shown go into the map's filter inside the import's commit: a kill after it finds
  // them shown, one before it finds the map as before.
  if (!shown_.empty()) {
    Begin(db::Database::open(map.Get_Folder()));
    for (const int lid : shown_) {
      if (TLayerItem* item = map.GetLayerItem(lid)) item->Visible = item->Selectable = 1;
    }
    map.UpdateFilter(map.Get_FilterName());
  }
  // The numbers the run drew are in Layer.bin, on the disk, before any row that carries them is
  // lasting: a power cut after the commit finds the counters past the rows.
  for (const Held& h : held_) h.layer->Get_InfoFile().Sync();
  // One commit over every database: a kill half-way leaves the map as before on its next open.
  std::vector<std::filesystem::path> folders;
  for (const auto& database : begun_) folders.push_back(database->folder());
  db::CommitGroup group(std::move(folders));
  // Inner levels first: two databases of one folder share one transaction, the later a savepoint.
  // A failure takes back the databases committed so far; Rollback those still open.
  while (!begun_.empty()) {
    group.commit(*begun_.back());
    begun_.pop_back();
  }
  group.finish();
  finished_ = true;
  Disown();
  for (const Held& h : held_) {
    h.layer->Get_InfoFile().Keep();
    h.layer->SetRunCache(false);
  }
}

void CImportRun::ThrowIfBroken() const {
  for (const auto& database : begun_) database->connection().throwIfBroken();
  // A counter that could not be written: every number drawn after it might be another's.
  for (const Held& h : held_) h.layer->Get_InfoFile().ThrowIfBroken();
}

void CImportRun::Rollback() noexcept {
  finished_ = true;
  for (auto it = begun_.rbegin(); it != begun_.rend(); ++it) {
    try {
      (*it)->rollback();
    } catch (...) {
      // A rollback that fails leaves the transaction to the connection's end, which undoes it.
    }
  }
  begun_.clear();
  Disown();
  for (const Held& h : held_) {
    try {
      if (h.layer->Get_InRedaction()) h.layer->CancelRedaction();
      h.layer->ClosePrimTables();
    } catch (...) {
      // The rows are back already; what failed here is only the release of the session slot.
    }
    h.layer->DirectWrite = 0;
    try {
      // No row keeps the numbers the run drew: Layer.bin names them no more.
      h.layer->Get_InfoFile().GiveBack();
    } catch (...) {
      // The numbers stay drawn: a gap, never a number handed out twice.
    }
    try {
      h.layer->SetRunCache(false);
    } catch (...) {
      // A counter left behind names fewer numbers than were drawn, and none of them is kept.
    }
    if (h.semantic) h.semantic->ImportMode = h.semantic->NoOwnerLabels = false;
  }
}

std::vector<std::string> CutTextLines(db::CutTexts& record) {
  std::vector<std::string> lines;
  for (const db::CutTexts::Cut& cut : record.Take())
    lines.push_back("Таблица " + cut.table + ", колона " + cut.field + " (" + std::to_string(cut.size) +
                    " знака), ред с ID = " + std::to_string(cut.row) + ": текстът \"" + cut.value +
                    "\" е по-дълъг от колоната и е съкратен");
  return lines;
}
