/*
 * Imports the CAD and ZEM files of a folder one after another, each into a new map.
 * acImportExecute lists the files and calls ImportFile for each, which reads the header, makes the
 * map, runs the format's importer, saves a log and closes the map. CBatchProgreesImpl moves the
 * two bars and processes events, so clicks arrive in the middle of a run. They only set flags:
 * StopRequest concerns the current file, and CancelAll ends the loop before the next one.
 */
#include "app/gui/import/packet_import_dlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <memory>

#include "app/core/base/helpers/error_box.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/map_document.h"
#include "app/gui/import/import_errors_dlg.h"
#include "app/gui/import/import_filters_dlg.h"
#include "app/gui/import/import_formats.h"
#include "app/gui/shell/wait_cursor.h"
#include "formatbank/cad_zem_header.h"
#include "utils/message_box.h"

// Called once setupUi has made the bars; Progress itself is a member, constructed before they
// exist.
void CBatchProgreesImpl::TakeBars() {
  FilePos = TGaugePosition(Owner.pbFile);
  BatchPos = TGaugePosition(Owner.pbBatch);
}

void CBatchProgreesImpl::SetInterval(int minimum, int maximum) { FilePos.SetRange(minimum, maximum); }

void CBatchProgreesImpl::SetMessage(const std::string& text) {
  Owner.lblProgress->setText(QString::fromStdString(text));
}

// The batch bar gains what the file bar had reached before this call, so it trails by one report.
// With the file bar at 40 and LastFilePos 0, SetProgress(70) adds 40 to the batch bar, shows 70
// and returns 40; the next call adds the other 30. A position that went back takes nothing off the
// batch bar.
int CBatchProgreesImpl::SetProgress(int position) {
  const int current = FilePos.Value();
  if (current > LastFilePos) BatchPos.SetValue(BatchPos.Value() + current - LastFilePos);
  LastFilePos = current;
  FilePos.SetValue(position);
  // The readers never pulse: the stop and cancel buttons are heard here, as in the progress window.
  Pulse();
  return current;
}

int CBatchProgreesImpl::IncProgress(int step) {
  const int current = FilePos.Value();
  FilePos.SetValue(current + step);
  BatchPos.SetValue(BatchPos.Value() + step);
  Pulse();
  return current;
}

void CBatchProgreesImpl::SetCaption(const std::string& text) { Owner.lblFile->setText(QString::fromStdString(text)); }

// Slots of this dialog can run inside this call, with the importer still on the stack.
void CBatchProgreesImpl::Pulse() { QApplication::processEvents(); }

// Lists the ".cad" files first and the ".zem" files after them, whatever the case of their
// extensions. Subfolders are not entered, and names that begin with a dot are passed over.
std::vector<std::string> BatchFiles(const std::string& folder) {
  std::vector<std::string> files;
  for (const char* wanted : {".cad", ".zem"}) {
    std::vector<std::string> group;
    std::error_code ec;
    // A folder that cannot be opened sets ec and gives no entries, so the list comes back empty.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
      if (!entry.is_regular_file() || entry.path().filename().string().front() == '.') continue;
      std::string extension = entry.path().extension().string();
      std::transform(extension.begin(), extension.end(), extension.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (extension == wanted) group.push_back(entry.path().string());
    }
    // The order of a directory's entries is unspecified; sorting makes the batch run in the same
    // order each time.
    std::sort(group.begin(), group.end());
    files.insert(files.end(), group.begin(), group.end());
  }
  return files;
}

TPacketImportDlg::TPacketImportDlg(QWidget* owner, CDocManager& documents) : QDialog(owner), documents_(documents) {
  setupUi(this);
  // Needs setupUi first, because it finds the controls by their object names.
  Options.Attach(*this);
  Progress.TakeBars();
  setFixedSize(sizeHint().expandedTo(QSize(314, 427)));

  AskFolder = [this] {
    return QFileDialog::getExistingDirectory(
               this, QString::fromUtf8("Посочете директория с CAD/ZEM файлове за пакетен импорт."), edPath->text())
        .toStdString();
  };
  connect(BrowseBtn, &QPushButton::clicked, this, [this] {
    const std::string chosen = AskFolder();
    if (!chosen.empty()) edPath->setText(QString::fromStdString(chosen));
  });
  connect(edPath, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
  connect(Options.btnFilters, &QPushButton::clicked, this, [this] {
    // Edits the member record, so the choices last between openings; they count only while
    // "Филтри" is checked.
    TImportFiltersDlg dialog(this, &Filters);
    dialog.exec();
  });
  connect(Button1, &QPushButton::clicked, this, [this] { acStopFileExecute(); });
  connect(ImportBtn, &QPushButton::clicked, this, [this] {
    acImportExecute();
    accept();
  });
  connect(CancelBtn, &QPushButton::clicked, this, [this] { reject(); });
  UpdateActions();
}

TPacketImportDlg::~TPacketImportDlg() = default;

// Has to follow each change of the path, Running or StopRequest. The stop button goes off once a
// stop is asked for, until the next file clears the request.
void TPacketImportDlg::UpdateActions() {
  ImportBtn->setEnabled(!edPath->text().isEmpty() && !Running);
  Button1->setEnabled(Running && !Progress.StopRequest);
}

void TPacketImportDlg::acStopFileExecute() {
  if (!Running) return;
  // The import waits on the stack below this question and goes on after the answer.
  if (MessageBoxes::Show("Сигурни ли сте, че искате да прекъснете?", "Внимание",
                         MessageBoxes::MB_YESNO | MessageBoxes::MB_ICONQUESTION) != MessageBoxes::IDYES)
    return;
  Progress.StopRequest = true;
  UpdateActions();
}

// "Отказ" and Esc: during a batch the current file stops and the batch ends after it.
void TPacketImportDlg::reject() {
  if (Running) {
    Progress.StopRequest = true;
    CancelAll = true;
    // The base reject is not reached, so the window stays open while the batch unwinds.
    return;
  }
  QDialog::reject();
}

void TPacketImportDlg::acImportExecute() {
  const std::string folder = edPath->text().toStdString();
  if (folder.empty()) return;
  if (!std::filesystem::is_directory(folder)) {
    MessageBoxes::Show("Зададеният път не е намерен.", "", MessageBoxes::MB_OK);
    return;
  }
  const std::vector<std::string> files = BatchFiles(folder);
  if (files.empty()) {
    MessageBoxes::Show("Не са намерени CAD файлове в посочената директория.", "", MessageBoxes::MB_OK);
    return;
  }
  std::uintmax_t total = 0;
  for (const std::string& file : files) total += std::filesystem::file_size(file);
  // The bar counts bytes in an int, so the total is capped: 3,000,000,000 bytes give a range of
  // 2147483647.
  Progress.BatchPos.SetRange(0, static_cast<int>(std::min<std::uintmax_t>(total, 0x7FFFFFFF)));
  Progress.BatchPos.SetValue(0);
  unsigned imported = 0;
  // Set before events are processed, so that a click cannot start a second batch inside this one.
  Running = true;
  UpdateActions();
  QApplication::processEvents();
  for (const std::string& file : files) {
    if (ImportFile(file)) ++imported;
    QApplication::processEvents();
    // Tested after the events, so a cancel pressed between two files is heard before the next one
    // starts.
    if (CancelAll) break;
  }
  Running = false;
  Progress.BatchPos.SetValue(0);
  Progress.FilePos.SetValue(0);
  std::string text = std::to_string(imported) + " файлове импортирани успешно при пакетният импорт.";
  MessageBoxes::Show(text, "", MessageBoxes::MB_OK);
}

// True only when Execute returned without an exception and no stop was asked for. Problems that
// the importer merely reported do not count against the file.
bool TPacketImportDlg::ImportFile(const std::string& path) {
  // Each file starts afresh: a stop ends only the file it was given in.
  Progress.StopRequest = CancelAll;
  // With the last file's position kept, say 500, the new file would add nothing to the batch bar
  // until it passed 500.
  Progress.LastFilePos = 0;
  Progress.FilePos.SetValue(pbFile->minimum());
  UpdateActions();

  std::unique_ptr<formatbank::TCadZemHeader> header;
  const ImportFormat* format = nullptr;
  try {
    header = std::make_unique<formatbank::TCadZemHeader>(path);
    // The batch makes a new map for each file, hence true. A refused file is skipped without a
    // message, and its refusal text is not used.
    const KindVerdict verdict = KindOfFile(path, true, header.get());
    if (verdict.kind == ImportKind::None || verdict.kind == ImportKind::Q97) return false;
    format = &FindImportFormat(verdict.kind);
  } catch (const std::exception&) {
    return false;
  }
  CMapDocument* document = NewDocumentFromHeader(documents_, *header);
  if (!document) return false;
  header.reset();
  try {
    // Destroyed before the handler runs, so it does not last into the error box.
    WaitCursor busy;
    document->Create(nullptr);
  } catch (const std::exception& e) {
    // The file gets no map: the user is told which one and why, then the batch goes on.
    ShowErrorBoxFmt(e, kSeverityError, "%s: ", WithoutFolder(path).c_str());
  }
  // A map that was not made leaves no empty document behind.
  if (!document->Opened()) {
    documents_.CloseDocument(true);
    return false;
  }
  documents_.SetFrameDocument(document, true);

  TImportErrorsDlg errors(this, WithoutFolder(path));
  Progress.SetCaption("Импорт на файл " + WithoutFolder(path));
  // A copy for this run. It and errors are declared ahead of importer, so they outlive it on every
  // way out.
  TImportFilters filters = Options.RunFilters(Filters);
  ImportArgs args{path, &Progress, &errors.ErrorMngr, document, Options.Lid(), &filters};
  args.newMap = true;
  Options.Apply(args);
  bool whole = false;
  std::unique_ptr<CImporter> importer;
  try {
    importer = format->make(args);
  } catch (const std::exception& e) {
    errors.ErrorMngr.AddSemError(0, 0, 0, e.what(), TImportErrorLists::kError);
  }
  if (importer) {
    try {
      importer->Execute();
      // Skipped when Execute throws, which leaves whole false.
      whole = !Progress.StopRequest;
    } catch (const std::exception& e) {
      errors.ErrorMngr.AddSemError(importer->Line(), importer->Column(), 0,
                                   UnexpectedFailure(importer->Line(), importer->Column(), e.what()),
                                   TImportErrorLists::kError);
    }
    // Also reached after an exception, and placed before the reset because the position comes from
    // the importer.
    if (Progress.StopRequest) errors.MarkStopped(importer->Line(), importer->Column());
    // The importer was given the document and the error sink, so it goes before the log is saved
    // and the map closed.
    importer.reset();
  }
  // A log that cannot be written is said: the map keeps what was imported, the list of its problems
  // would be lost unseen.
  errors.SaveErrorLog(document->Path + "Import.log");
  // If the map stays open, NewDocumentFromHeader tries to close it again for the next file, and
  // skips that file when the close is refused.
  CloseMapForImport(documents_);
  return whole;
}
