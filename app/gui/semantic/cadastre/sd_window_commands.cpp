// The semantic-data window's commands over the whole register: the handlers of the items of
// "Команди", each asks its question, runs, and says how it went.
#include <cstring>
#include <functional>

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/dm_nomen.h"
#include "app/core/semantic/cadastre/dmc_cadaster.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_clf.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/gui/semantic/cadastre/admin_numbers.h"
#include "app/gui/semantic/cadastre/clf_convert_dlg.h"
#include "app/gui/semantic/cadastre/prenomerirane_dlg.h"
#include "app/gui/semantic/cadastre/sd_group_commands.h"
#include "app/gui/semantic/cadastre/semantic_data_view_wnd.h"
#include "app/gui/shell/map_view_commands.h"
#include "layerstore/prim_kind.h"
#include "platform/db/table.h"
#include "shapecore/selected_prims.h"
#include "utils/assertion.h"
#include "utils/message_box.h"
#include "utils/pulse.h"

namespace {

using Wnd = TSemanticDataViewWnd;
using namespace MessageBoxes;

bool Asked(const char* text, const char* caption) { return Show(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES; }
void Tell(const std::string& text) { Show(text, "", MB_OK | MB_ICONINFORMATION); }

TProgressMngrBase* ProgressOf(Wnd& window) {
  CDocFrameBase* frame = window.Documents().Frame;
  return frame ? frame->GetProgress() : nullptr;
}

// The windows' cursors read the rows the statements changed.
void Reread(Wnd& window) {
  for (db::Table* table : {&window.Cadaster().Persons().Table(), &window.Cadaster().Imoti().Table()})
    if (table->isOpen()) table->refresh();
  if (dmNomen && dmNomen->tblUlici.isOpen()) dmNomen->tblUlici.refresh();
}

// Runs one transaction of a command: a stop says that nothing was written, a failure is shown with
// `failure` before its message.
template <class Work>
bool RunShown(Wnd& window, const char* failure, Work&& work) {
  try {
    work();
    Reread(window);
    return true;
  } catch (const EUserBreak& stop) {
    Reread(window);
    Show(stop.what(), "", MB_OK | MB_ICONWARNING);
  } catch (const std::exception& error) {
    Reread(window);
    ShowErrorBoxFmt(error, kSeverityError, "%s", failure);
  }
  return false;
}

void Renumber(Wnd& window) {
  try {
    TPrenomeriraneDlg dialog(&window, *window.Document, [&window] { window.ResetPages(); });
    dialog.exec();
  } catch (const std::exception& error) {
    ShowErrorBox(error, kSeverityError);
  }
}

void ConvertClassifiers(Wnd& window) {
  // The correspondences are put by the office where the program's own files are read from.
  const std::filesystem::path folder =
      window.Document->Configuration().Folders().ToRead(TTConvertClfDlg::kCorrespondenceFolder).parent_path();
  TTConvertClfDlg dialog(&window, window.Cadaster(), CadastreClf(), folder);
  dialog.exec();
  window.ResetPages();
}

void MergeStreets(Wnd& window) {
  int removed = 0;
  if (!RunShown(window, "Грешка при премахване на повтарящи се улици: ", [&] {
        removed = sdcmd::MergeDuplicateStreets(window.Cadaster());
      }))
    return;
  if (removed) window.Documents().NotifyDataChanged(TdmNomen::kNomenChanged);
  Tell("Операцията е завършена успешно.");
}

void CopyVids(Wnd& window) {
  if (!Asked("Копиране на Вид Собственост от Права в Имоти ?", "Вид Собственост")) return;
  const bool done = RunShown(window, "Грешка при копиране на Вид Собственост: ", [&] {
    sdcmd::CopyVidsToImoti(window.Cadaster(), ProgressOf(window));
  });
  window.ResetPages();
  if (done) Tell("Успешно копиране на Вид Собственост");
}

void OwnerStreets(Wnd& window) {
  if (!Asked("Генериране на улици за собствениците ?", "Генериране на улици")) return;
  int made = 0;
  const bool done = RunShown(window, "Грешка при генериране: ", [&] {
    sdcmd::GenerateOwnerStreets(window.Cadaster(), ProgressOf(window), &made);
  });
  window.ResetPages();
  if (!done) return;
  if (made) window.Documents().NotifyDataChanged(TdmNomen::kNomenChanged);
  window.LoadPersons();
  Tell("Успешно генериране на улици");
}

void AdminNumbers(Wnd& window) {
  if (!Asked("Създаване на надписи за административни номера ?", "Административни номера")) return;
  TLayer* layer = window.Document->CurrentLayer;
  try {
    if (!layer) throw ESemanticData("Няма зададен текущ слой!");
    sdcmd::GenerateAdminNumbers(*layer, window.Cadaster());
  } catch (const std::exception& error) {
    ShowErrorBoxFmt(error, kSeverityError, "%s", "Грешка при генериране на административни номера: ");
  }
}

// A polygon of the window's cadastre layer among the active map view's selection.
bool ImotiSelected(Wnd& window) {
  CDocViewBase* active = window.Documents().GetActiveMapView();
  MapViewCommands* view = active ? active->MapCommands() : nullptr;
  if (!view) return false;
  for (const THilightPrimInfo& record : view->Selection())
    if (record.Kind == prim_kind::Polygon && record.LayerId == window.Cadaster().Number) return true;
  return false;
}

// The group edits: the sheet itself reads the selection.
template <auto Open>
void GroupEdit(Wnd& window) {
  if (!ImotiSelected(window)) return static_cast<void>(Show("Трябва да има избрани имоти", "", MB_OK | MB_ICONWARNING));
  window.ResetPages();
  Open(window);
}

// A delete that fails is shown as the failure it is, never as "nothing deleted".
template <class Delete>
void Remove(Wnd& window, const char* question, const char* caption, Delete&& remove) {
  if (!Asked(question, caption)) return;
  int count = 0;
  if (!RunShown(window, "Грешка при изтриване: ", [&] { count = remove(window.Cadaster()); })) return;
  Tell(sdcmd::DeletedText(count));
}

}  // namespace

std::function<void()> TSemanticDataViewWnd::CommandHandler(const char* name) {
  struct Entry {
    const char* name;
    void (*run)(Wnd&);
  };
  static constexpr Entry kBuilt[] = {
      {"acPrenomerirane", Renumber},
      {"acNaredbaConvert", ConvertClassifiers},
      {"acRemoveDuplicates", MergeStreets},
      {"acCopyVidsToImot", CopyVids},
      {"acPersonUlic", OwnerStreets},
      {"acAdminNom", AdminNumbers},
      {"acGroupEditSgrada", GroupEdit<[](Wnd& w) { w.ShowImot(Wnd::kGroupSgradi); }>},
      {"acGroupImotEdit", GroupEdit<[](Wnd& w) { w.ShowImot(Wnd::kGroupImoti); }>},
      {"acGroupEditPrava", GroupEdit<[](Wnd& w) { w.ShowPravo(Wnd::kGroupPrava); }>},
      {"acGroupCreateOgr", GroupEdit<[](Wnd& w) { w.GroupCreateOgr(); }>},
      {"acGroupEditOgr", GroupEdit<[](Wnd& w) { w.GroupEditOgr(); }>},
      {"acRemovePersons",
       [](Wnd& w) {
         Remove(w, "Сигурни ли сте, че желаете да премахнете всички хора без собственост", "Хора без собственост",
                [](CSDCadaster& c) { return c.Persons().DeletePersonsWithoutPrava(); });
         w.LoadPersons();
       }},
      {"acRemoveDocs",
       [](Wnd& w) {
         Remove(w, "Сигурни ли сте, че желаете да премахнете всички неизползвани документи", "Неизползвани документи",
                [](CSDCadaster& c) { return c.Docs().DeleteUnusedDocs(); });
       }},
  };
  for (const Entry& entry : kBuilt)
    if (std::strcmp(entry.name, name) == 0) return [this, run = entry.run] { run(*this); };
  NX_ASSERT(!"a command of the window without its handler");
  return {};
}
