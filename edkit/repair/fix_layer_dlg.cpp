// The layer-database repair dialog.
#include "edkit/repair/fix_layer_dlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "edkit/named_widget.h"
#include "edkit/repair/layer_bin_file.h"
#include "edkit/repair/layerstore_repair.h"
#include "utils/exception.h"
#include "utils/message_box.h"

namespace {

using namespace MessageBoxes;

const char kConfirm[] =
    "Внимание! Уверете се, че всички клиенти, за които сте избрали поправка на базата данни са нективни в момента. "
    "Противното би довело до загуба на всички редакции, направени от тях!Сигурни ли сте, че искате да продължите?";
const char kCaptionProcess[] = "Процес";
const char kCaptionError[] = "Грешка";

// The hourglass for a scope.
class THourglass {
public:
  // Qt keeps override cursors on a stack, so each set needs exactly one restore. That is why the
  // class cannot be copied: a copy would restore twice.
  THourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~THourglass() { QApplication::restoreOverrideCursor(); }
  THourglass(const THourglass&) = delete;
  THourglass& operator=(const THourglass&) = delete;
};

void Done(const char* text) { Show(text, kCaptionProcess, MB_OK | MB_ICONINFORMATION); }
void Failed(const std::exception& e) { Show(e.what(), kCaptionError, MB_OK | MB_ICONWARNING); }

// Runs the operation and shows its success or its failure; false after a failure.
template <class F>
bool Reported(F&& operation, const char* success) {
  // Only Exception is caught. The repair classes turn database errors met in their operations into
  // that type, so their text reaches the user here; other exception types pass on to the caller.
  try {
    operation();
  } catch (const Exception& e) {
    Failed(e);
    return false;
  }
  // A null text means success stays silent, for steps whose result is shown in another way.
  if (success) Done(success);
  return true;
}

}  // namespace

// A tick is enough by itself. "All" with an empty list gives false, since true && !true leaves
// nothing to repair.
bool RepairEnabled(bool anyTicked, bool repairAll, bool listEmpty) { return anyTicked || (repairAll && !listEmpty); }

TFixLayerDlg::TFixLayerDlg(QWidget* owner, std::vector<TLayerData> layers)
    : QDialog(owner), layers_(std::move(layers)) {
  // Layer() needs a current entry in the combo box, and an empty list could never give one, so the
  // dialog refuses to exist without layers.
  if (layers_.empty()) throw Exception("Празен списък със слоеве.");
  setObjectName("TFixLayerDlg");
  setWindowTitle("Поправка на БД");
  cbLayers = Named(new QComboBox(this), "cbLayers");
  auto* tables = new QGroupBox("Поправка на таблици", this);
  LayerClients = Named(new QListWidget(tables), "LayerClients");
  RepairAll = Named(new QCheckBox("Поправка за всички клиенти", tables), "RepairAll");
  DoRepairs = Named(new QPushButton("Поправка", tables), "DoRepairs");
  // Stays off until a list has been read and UpdateRepairButton decides.
  DoRepairs->setEnabled(false);
  auto* tablesLayout = new QVBoxLayout(tables);
  tablesLayout->addWidget(new QLabel("Клиенти, заключили части от базата:", tables));
  tablesLayout->addWidget(LayerClients);
  tablesLayout->addWidget(RepairAll);
  tablesLayout->addWidget(DoRepairs, 0, Qt::AlignRight);
  auto* other = new QGroupBox("Други операции", this);
  RegenIndexBtn = Named(new QPushButton("Регенерация на индекси", other), "RegenIndexBtn");
  PackBtn = Named(new QPushButton("Пакетиране на таблици", other), "PackBtn");
  auto* otherLayout = new QHBoxLayout(other);
  otherLayout->addWidget(RegenIndexBtn);
  otherLayout->addWidget(PackBtn);
  CloseBtn = Named(new QPushButton("Затвори", this), "CloseBtn");
  auto* layerRow = new QHBoxLayout;
  layerRow->addWidget(new QLabel("Слой:", this));
  layerRow->addWidget(cbLayers, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(layerRow);
  layout->addWidget(tables);
  layout->addWidget(other);
  layout->addWidget(CloseBtn, 0, Qt::AlignRight);

  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
  // itemChanged reports a tick, but also any other change of an item's data, which is why
  // GetActiveClients blocks the list's signals while it fills it.
  connect(LayerClients, &QListWidget::itemChanged, this, [this] { LayerClientsClickCheck(); });
  // clicked comes from the user only, not from setChecked. Code that changes the box itself must
  // see to the button, as DoRepairsClick does by ending in GetActiveClients.
  connect(RepairAll, &QCheckBox::clicked, this, &TFixLayerDlg::RepairAllClick);
  connect(DoRepairs, &QPushButton::clicked, this, &TFixLayerDlg::DoRepairsClick);
  connect(RegenIndexBtn, &QPushButton::clicked, this, &TFixLayerDlg::RegenIndexBtnClick);
  connect(PackBtn, &QPushButton::clicked, this, &TFixLayerDlg::PackBtnClick);
  FormCreate();
  // Connected after FormCreate on purpose: adding the first entry already changes the current
  // index, and the layer would be read, with its possible questions, once more than needed.
  connect(cbLayers, &QComboBox::currentIndexChanged, this, &TFixLayerDlg::cbLayersChange);
}

// The combo entries stand in the order of layers_, so the index serves both. With no current
// entry, -1 becomes a huge unsigned number and at() throws instead of reading outside the vector.
const TLayerData& TFixLayerDlg::Layer() const { return layers_.at(static_cast<std::size_t>(cbLayers->currentIndex())); }

void TFixLayerDlg::FormCreate() {
  for (const TLayerData& layer : layers_) cbLayers->addItem(QString::fromStdString(layer.name));
  cbLayers->setCurrentIndex(0);
  GetActiveClients();
}

void TFixLayerDlg::cbLayersChange() { GetActiveClients(); }

// Rebuilds the list and slots_ together. Row i of the list must always belong to slots_[i],
// because GetCheckedClients turns ticks into slots by row number.
void TFixLayerDlg::GetActiveClients() {
  const QSignalBlocker quiet(LayerClients);
  LayerClients->clear();
  slots_.clear();
  std::unique_ptr<TLayerBinFile> file;
  try {
    file = std::make_unique<TLayerBinFile>(Layer().folder, TLayerBinFile::kRead);
  } catch (const Exception&) {
    Show("Файлът Layer.bin не може да бъде отворен в момента.", kCaptionError, MB_OK | MB_ICONWARNING);
    // The list is empty by now, so this switches the button off even if "all" is ticked.
    UpdateRepairButton();
    return;
  }
  // If the user declines, the sessions are still read from the file as it is.
  if (file->IsOldVersion() && Show("Файлът Layer.bin е остаряла версия. Желаете ли да бъде обновен?", "Въпрос",
                                   MB_YESNO | MB_ICONQUESTION) == IDYES) {
    try {
      // The conversion needs write access, so it opens the file a second time. The reading handle
      // holds no lock at this moment and so does not block it. The conversion rewrites the same
      // file in place, and the handle opened before sees the new contents.
      TLayerBinFile(Layer().folder, TLayerBinFile::kReadWrite).Convert();
    } catch (const Exception&) {
      Show("Файлът не може да бъде преобразуван.", kCaptionError, MB_OK | MB_ICONWARNING);
      UpdateRepairButton();
      return;
    }
  }
  std::vector<TLayerClient> clients;
  {
    THourglass hourglass;
    // After a failure the message has been shown and the list stays empty.
    if (!Reported([&] { clients = file->Clients(); }, nullptr)) clients.clear();
  }
  for (const TLayerClient& c : clients) {
    // The escapes give a network-style name: computer PC1 and user ivan are shown as \\PC1\ivan.
    QString line = QString::fromStdString("\\\\" + c.computer + "\\" + c.user);
    if (c.live) line += " (активна редакция)";
    auto* item = new QListWidgetItem(line, LayerClients);
    // A live session is listed, never offered for the repair.
    item->setFlags(c.live ? Qt::ItemIsSelectable : Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    // A live row gets no check state at all. checkState() then answers Unchecked, so
    // GetCheckedClients cannot return it.
    if (!c.live) item->setCheckState(Qt::Unchecked);
    slots_.push_back(c.slot);
  }
  UpdateRepairButton();
}

// Gives session slots, not row numbers: with slots_ {2, 7} and only the second row ticked the
// result is {7}.
std::vector<int> TFixLayerDlg::GetCheckedClients() const {
  std::vector<int> checked;
  for (int i = 0; i < LayerClients->count(); ++i)
    if (LayerClients->item(i)->checkState() == Qt::Checked) checked.push_back(slots_[static_cast<std::size_t>(i)]);
  return checked;
}

void TFixLayerDlg::UpdateRepairButton() {
  DoRepairs->setEnabled(
      RepairEnabled(!GetCheckedClients().empty(), RepairAll->isChecked(), LayerClients->count() == 0));
}

void TFixLayerDlg::LayerClientsClickCheck() { UpdateRepairButton(); }

void TFixLayerDlg::RepairAllClick() { UpdateRepairButton(); }

void TFixLayerDlg::DoRepairsClick() {
  // Asked before anything is touched, as the repair deletes the working rows of the sessions it
  // clears. Any answer but Yes leaves the ticks as they were.
  if (Show(kConfirm, "Предупреждение", MB_YESNO | MB_ICONERROR) != IDYES) return;
  const std::vector<int> checked = GetCheckedClients();
  const bool all = RepairAll->isChecked();
  // "All" wins over single ticks: the null pointer makes RepairSessions take every session that is
  // not live.
  if (all || !checked.empty())
    Reported([&] { RepairSessions(Layer().folder, all ? nullptr : &checked); }, "Поправката завършена успешно.");
  // The choice holds for one repair. The list is then read again even after a failure, so it shows
  // what the file now holds.
  RepairAll->setChecked(false);
  GetActiveClients();
}

void TFixLayerDlg::RegenIndexBtnClick() {
  THourglass hourglass;
  TLayerstoreRepair repair;
  repair.SetDatabase(Layer().folder);
  // One message covers both sets of indexes. If the layer's tables fail, the semantic tables are
  // not tried and only the error is shown.
  Reported(
      [&] {
        repair.RegenerateIndexes();
        RegenSDIndexes();
      },
      "Регенерация на индекси завършена.");
  // The counters are repaired whether or not the indexes were.
  Reported([&] { repair.RepairCounters([] { QApplication::processEvents(); }); }, nullptr);
}

// The semantic data is a separate folder, opened as a database of its own, so the repair object
// set to the layer folder is not used for it.
void TFixLayerDlg::RegenSDIndexes() { TLayerstoreRepair::RegenerateFolderIndexes(Layer().semanticFolder); }

void TFixLayerDlg::PackBtnClick() {
  THourglass hourglass;
  TLayerstoreRepair repair;
  repair.SetDatabase(Layer().folder);
  Reported([&] { repair.Pack(); }, "Пакетиране завършено.");
}
