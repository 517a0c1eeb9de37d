// The run of the exports of one cadastre layer's registers (ZEM, CAD2) over their engine
// instances: the caption, the header, the graphic blocks of the window (or of the whole map) 20 m
// wider on each side, the register tables and what the format writes after them. A run that
// fails or is stopped leaves no file.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/export/export_instances.h"
#include "app/core/export/mapped_row.h"
#include "app/core/export/plain_tables.h"
#include "layerstore/day_number.h"
#include "layerstore/map.h"
#include "utils/mik.h"

template <class W, class Derived>
class CPlainExport : public CCommonExport<W> {
public:
  static constexpr double kWindowMargin = 20;

  CPlainExport(const std::string& file, TProgressMngrBase* progress, formatbank::TErrorMngrBase2* errors,
               CADExportFlags* flags, CMapDocument* document, int targetLid, bool rotateArrows, bool visFilter,
               ExportClock clock = day_number::Now)
      : CCommonExport<W>(file, progress, errors, flags, document, targetLid, rotateArrows, visFilter,
                         std::move(clock)) {}

  // The whole file, of the window or (none) of the whole map; raises on a failure or a stop.
  void Execute(const TUWindow* window) {
    try {
      Run(window);
    } catch (...) {
      // Half a file is never left to be taken for a whole one.
      this->Discard();
      throw;
    }
  }

protected:
  // The header of the CAD2 and CAD3 files: the map's attributes, the program, the date of the run,
  // the origin and the window of the whole map, the coordinate and height systems.
  void CadHeader(double version) {
    const TUWindow map = this->HeaderExtent();
    this->StartHEADER();
    this->PutVERSION(version);
    this->PutEKATTE(this->Document->EKNM);
    this->PutNAME(this->HeaderText(this->Document->Name, "NAME"));
    this->PutPROGRAM(Derived::kProgramName);
    this->PutDATE(table_fields::FileDate(this->Now()));
    this->PutFIRM(this->HeaderText(plain_tables::FirmOf(*this->Document), "FIRM"));
    this->PutREFERENCE(this->OriginX, this->OriginY);
    this->PutWINDOW(0, 0, plain_tables::HeaderCorner(map.XMax, this->OriginX),
                    plain_tables::HeaderCorner(map.YMax, this->OriginY));
    this->PutCOORDTYPE(this->Document->CoordinateSystemCode(), WinToMik(kHeightSystem));
    this->EndHEADER();
  }

  static constexpr const char* kHeightSystem = "Балтийска";

  // A row of one of the file's tables, filled through the table's map.
  void PutMapped(const mapped_row::MappedRow& row) {
    const formatbank::CadTableDef& table = *row.Map().table;
    this->OpenTable(table.name);
    mapped_row::WriteCells(this->lines_, this->losses_, table, row.Cells());
  }
  // The rights after their owners. The import registers an owner at the first row that names him:
  // owners written first come back in the order of their rows, and the file is the same at every
  // exchange. `rights` holds its rows (and tells the pass the owners they name), `owners` writes
  // the owners, and then the rows are written.
  template <class Rights, class Owners>
  void RightsAfterOwners(Rights rights, Owners owners) {
    std::vector<mapped_row::MappedRow> held;
    rights(held);
    owners();
    for (const mapped_row::MappedRow& row : held) PutMapped(row);
  }
  // What lets each dictionary code through once: a second entry under a written code is left out,
  // and said when its name or its prefix differs (`kind` names the dictionary's entries).
  std::function<bool(const TSDRechnikData&)> OnceEachCode(const char* kind) {
    auto written = std::make_shared<std::map<std::int32_t, TSDRechnikData>>();
    return [this, kind, written](const TSDRechnikData& entry) {
      const auto [at, added] = written->emplace(entry.code, entry);
      if (added) return true;
      if (const auto clash = export_rules::DictionaryClash(kind, at->second, entry))
        this->WarnTable(this->TargetLID, *clash);
      return false;
    };
  }
  // The step of a dictionary: its entries through the file table's map, each code once, each
  // counted for what the map has no place for.
  void ExportDictionary(plain_tables::PlainTablePass& pass, const char* step,
                        const plain_tables::Dictionary& dictionary, const column_maps::TableMap& map) {
    TableStep(step);
    this->WrittenTable = map.table->name;
    const std::function<bool(const TSDRechnikData&)> once = OnceEachCode(dictionary.Kind);
    plain_tables::ForEachEntry(pass, dictionary, [&](const TSDRechnikData& entry, db::DataSet& row) {
      if (!once(entry)) return;
      mapped_row::MappedRow file(map);
      file.Fill(dictionary.Columns(), entry, row);
      PutMapped(file);
      pass.NotCarried(row, dictionary.Table, map);
    });
  }

  void TableStep(const std::string& table, int amount = 1) {
    this->CheckStop();
    this->WrittenTable = table;
    this->Step(amount, "Извеждане на таблица " + table);
  }
  // What the table pass of the target layer asks of the run.
  plain_tables::PassHooks Hooks() {
    return {this->WindowMode,
            [this](std::int32_t grId) { return this->Listed(this->ExportedCadContours, this->TargetLID, grId); },
            [this](const std::string& text) { this->WarnTable(this->TargetLID, text); }, [this] { this->Step(0, {}); }};
  }

private:
  void Run(const TUWindow* window) {
    Derived& self = static_cast<Derived&>(*this);
    if (this->Progress) this->Progress->SetCaption(Derived::kCaption);
    self.WriteHeader();
    const TUWindow given = window ? *window : this->Document->Map.Get_Extent();
    this->WindowMode = window != nullptr;
    const TUWindow blocks{given.XMin - kWindowMargin, given.YMin - kWindowMargin, given.XMax + kWindowMargin,
                          given.YMax + kWindowMargin};
    for (const char* name : Derived::kBlockNames) {
      this->Step(1, this->kLayerMessage + std::string(name));
      this->ExportLayerBlock(blocks, name);
    }
    self.ExportTables(this->TargetLID);
    self.AfterTables();
    this->ReportFieldLosses();
  }
};
