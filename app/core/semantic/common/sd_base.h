// The semantic database of one layer, as the map document drives it without knowing its kind:
// open, close, create, upgrade, and the hooks reached when a primitive is created, labelled,
// changed in area, looked up, shown or edited. Each database is reached through the alias
// "__Trv200X_TDB_<layer id>" bound to its folder at open.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/core/semantic/common/redaction_journal.h"
#include "app/core/semantic/common/sd_transact_emulator.h"
#include "app/core/semantic/common/table_def.h"
#include "utils/coordinates.h"

namespace db {
class Database;
}
class TPrimitive;
class QWidget;
class QToolBar;
class CSDReportServicesImp;

class CSDBase : public TransactLogOwner {
public:
  // Semantic kinds.
  static constexpr int kCadastre = 1;
  static constexpr int kRegulation = 3;
  static constexpr int kFloorScheme = 6;
  static constexpr int kForestry = 7;
  static constexpr int kNone = -1;  // the PAD side database and the layers without registers

  static constexpr const char* kAliasPrefix = "__Trv200X_TDB_";

  CSDBase(int kind, CSDReportServicesImp* reportServices);
  virtual ~CSDBase();
  CSDBase(const CSDBase&) = delete;
  CSDBase& operator=(const CSDBase&) = delete;

  // Binds the object to its folder and layer and connects; then cleans up after every redaction
  // of this folder that a program which died left unfinished (needs the primitive lookup).
  virtual void Open(const std::string& folder, int number);
  virtual void Close();
  virtual void CreateNew() = 0;
  virtual void CheckStructure(const std::string& folder) = 0;
  // The tables a database of this kind holds from its creation on, as it makes them; none without
  // registers.
  virtual std::vector<semantic::TableDef> RequiredTableDefs() const { return {}; }
  std::vector<std::string> RequiredTables() const;
  // Refuses a database folder that is missing, whose table file cannot be read or lacks one of
  // RequiredTables, with ESemanticData saying which; with `fields` also a table that lost, renamed
  // or retyped one of its fields (a map of an older version kept as it was may lack the fields its
  // upgrade adds). Reads only, makes nothing.
  void CheckDatabase(const std::string& folder, bool fields = true) const;
  virtual void GetLabelText(TPrimitive* primitive, unsigned char labelType, TUPoint& position, unsigned& viewIndex,
                            unsigned char& alignment, double& rotation, unsigned char& decoration, std::string& text);
  virtual void UpdateArea(int info, double area) {}
  virtual void OnPrimitiveCreated(TPrimitive* primitive) {}
  virtual bool CreateDataForPrimitive(TPrimitive* primitive) { return true; }
  virtual bool FindPointByNumber(int userIndex, const std::string& number, TUPoint* position) { return false; }
  virtual std::string GetPrimitiveName(int primitiveKind, int info) { return {}; }
  virtual bool ShowData(TPrimitive* primitive) { return false; }
  virtual QWidget* GetEditorForm(TPrimitive* primitive, QWidget* current) { return nullptr; }
  virtual QToolBar* GetToolbar() { return nullptr; }

  // The alias of a layer's database.
  static std::string AliasOf(int number);

  // How the database learns whether a primitive of its layer still exists (the map document's
  // layer); without one, unfinished redactions stay recorded until an open that has one.
  void SetPrimitiveLookup(PrimitiveExists exists) { primitiveExists_ = std::move(exists); }
  const PrimitiveExists& PrimitiveLookup() const { return primitiveExists_; }

  semantic::RedactionJournal& Journal() override { return journal_; }
  void RegisterEmulator(CSDTransactEmulator* emulator) override { emulators_.push_back(emulator); }
  void UnregisterEmulator(CSDTransactEmulator* emulator) override { std::erase(emulators_, emulator); }
  bool LogsRows() const override { return !ImportRows; }

  std::string Folder;                      // ends in '/'
  std::shared_ptr<db::Database> Database;  // the handle on the alias; null before the first open
  int Number = 0;
  const int Kind;
  bool ImportMode = false;
  // Set by an import for its whole run: the rows it writes are its own, never a redaction's to
  // clean up, whichever part of the file (layer blocks or tables) wrote them.
  bool ImportRows = false;
  bool NoOwnerLabels = false;
  bool InternalOnly = false;
  CSDReportServicesImp* const ReportServices;

protected:
  // Closes, then binds `alias` to the folder (a trailing '/' added) and takes a handle on it.
  void Connect(const std::string& folder, const std::string& alias);

private:
  void recoverUnfinishedRedactions();
  // Leaves the folder's connection, and the commits of others on it.
  void disconnect();

  semantic::RedactionJournal journal_;
  std::vector<CSDTransactEmulator*> emulators_;
  PrimitiveExists primitiveExists_;
};
