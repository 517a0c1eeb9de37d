// The map upgrade. Layer list and user-object classes are changed inside transactions that are
// committed only after every layer folder went through, so that a failed upgrade leaves them as
// they were; the semantic databases' own upgrade adds what is missing and is safe to repeat.
#include "app/core/document/map_upgrade.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/core/document/layer_kind_table.h"
#include "app/core/document/map_common_db.h"
#include "app/core/semantic/common/sd_base.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "layerstore/transaction.h"
#include "layerstore/user_objects.h"
#include "platform/db/database.h"
#include "platform/db/table.h"
#include "utils/transform_helpers.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kMapUpgradeUOTable = "UO";
// Symmetric about zero and one short of the largest signed 32-bit value; RegenerateLabels opens
// its redaction with it so that no object is left outside.
constexpr TQuadWindow kWholePlane{-2147483646, -2147483646, 2147483646, 2147483646};

// A transaction held open on a folder's database until the whole upgrade went through.
struct HeldTransaction {
  explicit HeldTransaction(const std::string& folder)
      : database(db::Database::open(folder)), transaction(std::make_unique<TTransaction>(*database)) {}
  // Declared before the transaction, which is built on it: members are destroyed in reverse order,
  // so the transaction ends while its database is still open.
  std::shared_ptr<db::Database> database;
  std::unique_ptr<TTransaction> transaction;
};

// The members follow the order of table fields 0, 1 and 2; ReadLayerList and UpdateMap both fill
// the rows by position.
struct LayerListRow {
  int lid;
  std::string name;
  std::string path;
};

std::vector<LayerListRow> ReadLayerList(db::Database& database) {
  std::vector<LayerListRow> rows;
  db::Table table(database.shared_from_this(), TMap::kLayerTable);
  table.open();
  for (bool more = table.first(); more; more = table.next())
    rows.push_back({static_cast<int>(table.field(0).asInt()), table.field(1).asString(), table.field(2).asString()});
  return rows;
}

// The user-object classes of the template merged into the layer's: label classes go, template
// classes are added or take the template's view, code, labels and name (their group stays).
void MergeUserObjects(db::Database& templates, db::Database& layer) {
  db::Table source(templates.shared_from_this(), kMapUpgradeUOTable);
  source.setReadOnly(true);
  source.open();
  db::Table target(layer.shared_from_this(), kMapUpgradeUOTable);
  target.open();
  // The filter limits the deletion to label classes. Each deletion takes away the first visible
  // row, so asking for the first again until there is none clears them all.
  target.setFilter("PrimitiveType=0");
  target.setFiltered(true);
  while (target.first()) target.deleteRow();
  // The filter must go before the lookups below, which have to see classes of other types. Say the
  // layer holds (0,5) and (2,7) and the template (0,5), (2,7) and (2,9): (0,5) was deleted and is
  // appended anew, (2,7) is edited, (2,9) is appended.
  target.setFiltered(false);
  target.setFilter("");
  for (bool more = source.first(); more; more = source.next()) {
    const std::int64_t type = source.fieldByName("PrimitiveType").asInt();
    const std::int64_t userIndex = source.fieldByName("UserIndex").asInt();
    if (target.findKey({db::Value(type), db::Value(userIndex)})) {
      target.edit();
    } else {
      target.append();
      target.fieldByName("PrimitiveType").setInt(type);
      target.fieldByName("UserIndex").setInt(userIndex);
      // Set for new rows alone, which is how a class the layer already had keeps its own group.
      target.fieldByName("Group").setInt(source.fieldByName("Group").asInt());
    }
    target.fieldByName("ViewIndex").setInt(source.fieldByName("ViewIndex").asInt());
    target.fieldByName("Code").setString(source.fieldByName("Code").asString());
    target.fieldByName("LabelsMask").setInt(source.fieldByName("LabelsMask").asInt());
    target.fieldByName("Name").setString(source.fieldByName("Name").asString());
    target.post();
  }
}

// The Infos of a kind's rows in Info order, each once.
std::vector<int> InfosOf(TPrimitive& kind) {
  std::vector<int> infos;
  kind.Set_PrimaryKey(false);
  // An Info is compared just with the last one kept, so dropping repeats relies on the Info order:
  // 4, 4, 7 gives 4, 7, while 4, 7, 4 would keep both fours.
  for (bool row = kind.Table().first(); row; row = kind.Table().next())
    if (const int info = kind.Get_Info(); infos.empty() || infos.back() != info) infos.push_back(info);
  return infos;
}

// Gives every row of the kind the window of its outline; a row whose outline cannot be had keeps
// its old window.
template <class Outline>
void RegenerateWindows(TPrimitive& kind, Outline&& outline) {
  // The Infos are gathered before the first change, so posting a row cannot disturb the walk. The
  // outline callback takes no row: it reads the one FindRecord has just made current.
  for (const int info : InfosOf(kind)) {
    if (!kind.FindRecord(info)) continue;
    // Caught per row, so that one object without an outline does not stop the rest of the layer.
    try {
      TLocalArray<PlanePnt_st, 0> points;
      outline(points);
      // Without points there is no first element to take the address of; the row is left before
      // its edit begins.
      if (points.Count() == 0) continue;
      const TUWindow box = Transformhelpers::UWindow_OfPoints(&points[0], static_cast<int>(points.Count()));
      kind.ModifyRecord();
      kind.Set_Window(box);
      kind.PostRecord(true, true);
    } catch (const std::exception&) {
      // The failure may have come before ModifyRecord, when no edit is open, or after it, when the
      // edit must be closed before the next row is looked up.
      if (kind.Get_Editing()) kind.PostRecord(false, true);
    }
  }
}

}  // namespace

// Taken by value because the separator is added to the copy: a name with or without its final
// slash finds the same row. The result indexes LayerKindTable and is not a layer id; -1 means no
// match.
int TMapUpgrade::GetLayerKindByFolder(std::string folderName) {
  if (folderName.empty() || folderName.back() != '/') folderName += '/';
  for (int row = 0; row < kLayerKindCount; ++row)
    if (folderName == LayerKindTable[row].folder) return row;
  return -1;
}

std::string TMapUpgrade::GetLayerNameByFolder(const std::string& folderName) {
  const int row = GetLayerKindByFolder(folderName);
  return row < 0 ? std::string() : LayerKindTable[row].name;
}

// `map` must end in a separator, since folder names are appended to it directly. An exception from
// any step leaves the held transactions uncommitted as the vector is destroyed.
void TMapUpgrade::UpdateMap(const std::string& map, const fs::path& programFolder,
                            const std::function<CSDBase*(int lid)>& registerOf) {
  Begin();
  Log("Обновяване на карта");
  ShowProgress(0, 2);
  std::vector<std::unique_ptr<HeldTransaction>> held;
  held.push_back(std::make_unique<HeldTransaction>(map));
  // Stays valid while `held` grows, because the vector moves pointers and not the transactions
  // themselves.
  db::Database& mapDatabase = *held.back()->database;
  // The layers of this program's kinds get their standard rows; the others keep theirs.
  const std::vector<LayerListRow> old = ReadLayerList(mapDatabase);
  std::vector<LayerListRow> rows;
  // A kind with a register is listed even if the old list lacked it. With registers for 1 and 2
  // and an old list of 2 and 9, the new list is 1, 2, 9, where 2 has its standard name and path.
  for (int row = 0; row < kLayerKindCount; ++row)
    if (registerOf(LayerKindTable[row].lid))
      rows.push_back(
          {LayerKindTable[row].lid, LayerKindTable[row].name, std::string(".") + "/" + LayerKindTable[row].folder});
  for (const LayerListRow& row : old)
    if (std::none_of(rows.begin(), rows.end(), [&](const LayerListRow& r) { return r.lid == row.lid; }))
      rows.push_back(row);
  // The old rows are already in memory, and the emptying falls under the map's held transaction.
  mapDatabase.emptyTable(TMap::kLayerTable);
  {
    db::Table table(mapDatabase.shared_from_this(), TMap::kLayerTable);
    table.open();
    for (const LayerListRow& row : rows) {
      table.append();
      table.field(0).setInt(row.lid);
      table.field(1).setString(row.name);
      table.field(2).setString(row.path);
      table.post();
    }
  }
  ShowProgress(1, 2);
  TMapCommonDB::CreateTable(mapDatabase);
  ShowProgress(2, 2);

  // The root of the templates serves layer folders that have no template subfolder of their own.
  const fs::path templates = programFolder / "UO";
  std::vector<std::string> folders;
  for (const fs::directory_entry& entry : fs::directory_iterator(map))
    if (entry.is_directory() && !entry.is_symlink() &&
        db::Database::open(entry.path().string() + "/")->tableExists(kMapUpgradeUOTable))
      folders.push_back(entry.path().filename().string());
  // Directory iteration has no specified order; sorting makes the log and the order of work the
  // same on each run.
  std::sort(folders.begin(), folders.end());
  for (const std::string& folder : folders) {
    Log("Обновяване на слой " + GetLayerNameByFolder(folder));
    Log("   Обновяване на таблица с потребителски индекси");
    const fs::path own = templates / folder;
    const fs::path source = fs::is_directory(own) ? own : templates;
    held.push_back(std::make_unique<HeldTransaction>(map + folder + "/"));
    MergeUserObjects(*db::Database::open(source.string() + "/"), *held.back()->database);
    const int row = GetLayerKindByFolder(folder);
    // A folder of an unknown kind, or of a kind without a register, still gets its classes merged;
    // just the semantic step is skipped.
    if (CSDBase* sd = row >= 0 ? registerOf(LayerKindTable[row].lid) : nullptr) {
      Log("   Обновяване на текстовата база данни");
      sd->CheckStructure(map + folder + "/" + kSemanticFolder);
    }
  }
  // Reached when no step threw; until here the changes to the layer list and the classes are all
  // pending.
  for (auto& h : held) h->transaction->Commit();
}

void TMapUpgrade::RegenerateLabels(TLayer* layer) {
  if (!layer) return;
  const int row = GetLayerKindIndex(layer->LID);
  Log("Регенериране на етикети на слой " + std::string(row >= 0 ? LayerKindTable[row].name : ""));
  ShowProgress(0, 4);
  // Puts the old mode back on every way out, exceptions included. Being declared before the
  // transaction, it is destroyed after it.
  struct DirectWrite {
    TLayer& layer;
    std::int32_t was;
    ~DirectWrite() { layer.DirectWrite = was; }
  } direct{*layer, layer->DirectWrite};
  layer->DirectWrite = 1;
  const auto database = layer->Get_Database();
  TTransaction transaction(*database);
  // Stands outside the try block, so a redaction that failed to begin is not cancelled.
  layer->BeginRedaction(kWholePlane, "Обновяване на обект");
  try {
    layer->BeginUpdate();
    // A layer need not have all three tables; a kind whose table is missing is passed over.
    if (database->tableExists("SB")) {
      auto& sb = *static_cast<TPrimitiveSB*>(layer->Get_Prim(prim_kind::Symbol));
      RegenerateWindows(sb, [&](TLocalArray<PlanePnt_st, 0>& points) {
        sb.GetExtent(sb.Get_UserIndex(), sb.Get_Pos(), sb.Get_Rot(), static_cast<unsigned char>(sb.Get_Align()), points,
                     false);
      });
    }
    ShowProgress(1, 4);
    if (database->tableExists("GS")) {
      auto& gs = *static_cast<TPrimitiveGS*>(layer->Get_Prim(prim_kind::GeoPoint));
      RegenerateWindows(gs, [&](TLocalArray<PlanePnt_st, 0>& points) {
        gs.GetExtent(gs.Get_UserIndex(), gs.Get_Pos(), points, false);
      });
    }
    ShowProgress(2, 4);
    if (database->tableExists("TX")) {
      auto& tx = *static_cast<TPrimitiveTX*>(layer->Get_Prim(prim_kind::Text));
      tx.SetLBMode(0);
      RegenerateWindows(tx, [&](TLocalArray<PlanePnt_st, 0>& points) {
        tx.GetExtent(tx.Get_UserIndex(), tx.Get_Pos(), tx.Get_Rot(), static_cast<unsigned char>(tx.Get_Align()),
                     tx.Get_Text(), points, false);
      });
    }
    // The update was begun inside the redaction, so it is applied first, and the transaction is
    // committed last, after both.
    layer->ApplyUpdate();
    ShowProgress(3, 4);
    layer->ApplyRedaction();
  } catch (...) {
    // Ends the redaction before the exception leaves; the transaction, never committed on this
    // path, is then dropped during unwinding.
    layer->CancelRedaction();
    throw;
  }
  transaction.Commit();
  ShowProgress(4, 4);
}
