#include "app/gui/import/import_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>

#include <memory>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_frame_base.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/long_run.h"
#include "app/core/document/map_document.h"
#include "app/gui/import/import_errors_dlg.h"
#include "app/gui/import/import_filters_dlg.h"
#include "app/gui/import/import_formats.h"
#include "app/gui/import/import_options.h"
#include "app/gui/shell/map_props_dlg.h"
#include "app/gui/shell/wait_cursor.h"
#include "formatbank/cad_zem_header.h"
#include "formkit/progress_mngr_form.h"
#include "utils/message_box.h"

namespace {

void Tell(const std::string& text) { MessageBoxes::Show(text, "", MessageBoxes::MB_OK); }

}  // namespace

TImportDlg::TImportDlg(QWidget* owner, bool newMap, CDocManager& documents)
    : QDialog(owner), NewMap(newMap), documents_(documents) {
  setupUi(this);
  Options.Attach(*this);
  setFixedSize(sizeHint().expandedTo(QSize(420, 0)));

  AskFileName = [this] {
    return QFileDialog::getOpenFileName(this, QString::fromUtf8("Избор на файл"), {}, FileFilters(), nullptr,
                                        QFileDialog::ReadOnly)
        .toStdString();
  };
  ShowErrors = [](TImportErrorsDlg& dialog) { dialog.exec(); };

  connect(edFile, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
  connect(cbHistProjZem, &QCheckBox::toggled, this, [this] { cbHistProjZemClick(); });
  connect(BrowseBtn, &QPushButton::clicked, this, [this] {
    const std::string chosen = AskFileName();
    if (!chosen.empty()) edFile->setText(QString::fromStdString(chosen));
  });
  connect(btnFilters, &QPushButton::clicked, this, [this] { acFiltersExecute(); });
  connect(ImportBtn, &QPushButton::clicked, this, [this] {
    if (acImportExecute()) accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  UpdateActions();
}

TImportDlg::~TImportDlg() = default;

QString TImportDlg::FileFilters() const {
  QString filters = QString::fromUtf8(
      "CAD,  ZEM, Q97 и QMF файлове (*.cad *.zem *.q97 *.qmf);;CAD файлове (вер. 1, вер. 2, вер. 3, вер. 4) (*.cad);;"
      "ZEM файлове (вер. 2) (*.zem);;Q97 файлове (*.q97);;QMF файлове (*.qmf)");
  if (!NewMap)
    filters +=
        QString::fromUtf8(";;KOR файлове (*.kor);;KPT файлове (*.kpt);;PAD файлове (*.pad);;RGO файлове (*.rgo)");
  return filters;
}

TImportFilters TImportDlg::RunFilters() const { return Options.RunFilters(Filters); }

void TImportDlg::UpdateActions() { ImportBtn->setEnabled(!edFile->text().isEmpty()); }

void TImportDlg::cbHistProjZemClick() {
  cbCadLayer->setEnabled(!cbHistProjZem->isChecked());
  if (cbHistProjZem->isChecked()) cbCadLayer->setCurrentIndex(0);
}

void TImportDlg::acFiltersExecute() {
  TImportFiltersDlg dialog(this, &Filters);
  dialog.exec();
}

bool TImportDlg::acImportExecute() {
  const std::string file = edFile->text().toStdString();
  if (file.empty()) return false;
  int lid = Options.Lid();
  const ImportKind named = NamedKind(file);
  if (named == ImportKind::ZEM && lid != kCadastreLid) {
    if (MessageBoxes::Show("ЗЕМ файлове могат да се импортират само на слой Кадастър Действителен. Желаете ли да "
                           "продължите с импорта на слой Кадастър Действителен ?",
                           "Импорт на ЗЕМ файл",
                           MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONQUESTION) != MessageBoxes::IDYES)
      return false;
    lid = kCadastreLid;
  }
  std::unique_ptr<formatbank::TCadZemHeader> header;
  if (NeedsHeader(named)) {
    try {
      header = std::make_unique<formatbank::TCadZemHeader>(file);
    } catch (const std::exception& e) {
      Tell(std::string("Грешка при отварянето на файла: ") + e.what());
      return false;
    }
  }
  const KindVerdict verdict = KindOfFile(file, NewMap, header.get());
  if (verdict.kind == ImportKind::None) {
    Tell(verdict.refusal);
    return false;
  }
  const ImportFormat& format = FindImportFormat(verdict.kind);
  if (!NewMap && header && !ZoneAgreed(*header)) return false;
  if (NewMap && !MakeNewMap(*header)) return true;
  header.reset();
  CMapDocument* document = documents_.Document.get();
  if (!document) return true;
  // The views open on the map keep what they show until the map is reopened, which closes them:
  // none draws the map while the import writes it.
  CLongRun run(*document);
  if (Import(format, file, lid, *document)) {
    QCoreApplication::processEvents();
    ReopenMap();
  }
  return true;
}

bool TImportDlg::ZoneAgreed(const formatbank::TCadZemHeader& header) const {
  const CMapDocument* document = documents_.Document.get();
  if (!document || header.Zone == 0 || document->Zona == 0 || header.Zone == document->Zona) return true;
  const std::string question = "Файлът е в зона K" + std::to_string(header.Zone) + ", а картата - в зона K" +
                               std::to_string(document->Zona) +
                               ". Картата запазва своята зона, а координатите на файла се внасят без преобразуване.\n"
                               "Желаете ли да продължите с импорта?";
  return MessageBoxes::Show(question, "Зона на файла", MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONQUESTION) ==
         MessageBoxes::IDYES;
}

bool TImportDlg::MakeNewMap(const formatbank::TCadZemHeader& header) {
  CMapDocument* document = NewDocumentFromHeader(documents_, header);
  if (!document) return false;
  // Every format the same way: the user sees the attributes the header gives and completes them.
  TLayerCreatePrms params;
  TMapPropsDlg props(this, &params, document, document->Configuration());
  if (props.exec() != QDialog::Accepted) {
    documents_.CloseDocument(false);
    return false;
  }
  try {
    WaitCursor busy;
    document->Create(&params);
    if (!document->Opened()) {
      documents_.CloseDocument(true);
      return false;
    }
    documents_.SetFrameDocument(document, true);
  } catch (const std::exception& e) {
    Tell(std::string("Грешка при отварянето на файла: ") + e.what());
    documents_.CloseDocument(false);
    return false;
  }
  return true;
}

namespace {

// The run's windows and the map's drawer, given back on every way out of the import.
class RunScope {
public:
  RunScope(TMap& map, QWidget* owner, const std::string& file)
      : aside_(map), errors(owner, WithoutFolder(file)), progress(owner, true) {
    progress.SetCaption("Импорт на файл " + WithoutFolder(file));
  }
  ~RunScope() { progress.Hide(); }

private:
  TDrawerAside aside_;

public:
  TImportErrorsDlg errors;
  TMProgressMngr progress;
};

}  // namespace

bool TImportDlg::Import(const ImportFormat& format, const std::string& file, int lid, CMapDocument& document) {
  RunScope run(document.Map, this, file);
  QElapsedTimer clock;
  TImportFilters filters = RunFilters();
  ImportArgs args{file, &run.progress, &run.errors.ErrorMngr, &document, lid, &filters};
  args.newMap = NewMap;
  Options.Apply(args);
  args.zemPrePass = cbHistProjZem->isChecked();
  std::unique_ptr<CImporter> importer;
  try {
    importer = format.make(args);
  } catch (const std::exception& e) {
    // Nothing was read: no errors list and no reopening.
    ShowErrorBox(e, 1);
    return false;
  }
  clock.start();
  run.progress.Show();
  try {
    importer->Execute();
  } catch (const std::exception& e) {
    Tell(UnexpectedFailure(importer->Line(), importer->Column(), e.what()));
  }
  if (run.progress.IsStopped()) run.errors.MarkStopped(importer->Line(), importer->Column());
  run.progress.Hide();
  importer.reset();
  run.errors.SetImportTime(QTime(0, 0).addMSecs(static_cast<int>(clock.elapsed())).toString("HH:mm:ss").toStdString());
  ShowErrors(run.errors);
  // The run's windows go and the drawer comes back before the map they belong to is reopened.
  return true;
}

void TImportDlg::ReopenMap() {
  if (!documents_.Document) return;
  try {
    WaitCursor busy;
    const std::string folder = documents_.Document->Path;
    if (CloseMapForImport(documents_)) {
      QCoreApplication::processEvents();
      CMapDocument* document = documents_.NewDocument();
      document->Open(folder);
      documents_.SetFrameDocument(document, true);
    } else {
      Tell("За коректно завършване на импорта документа трябва да се затвори и отвори отново");
    }
  } catch (const std::exception& e) {
    documents_.CloseDocument(true);
    ShowErrorBox(e, 1);
    return;
  }
  if (documents_.Frame) documents_.Frame->SelectActiveFilter(false);
  if (documents_.Document) documents_.Document->SyncCurrentSD();
  documents_.NotifyDataChanged(100);
  documents_.NotifyDataChanged(101);
}
