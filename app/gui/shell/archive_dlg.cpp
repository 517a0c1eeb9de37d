// The archive dialog: the form, the two runs and the archiver's call-back.
#include "app/gui/shell/archive_dlg.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/core/base/config/config.h"
#include "app/core/base/helpers/error_box.h"
#include "app/core/base/structured_text/si_section.h"
#include "app/core/base/structured_text/si_text_parser.h"
#include "app/core/document/doc_manager.h"
#include "app/core/document/map_document.h"
#include "utils/atomic_save.h"
#include "utils/message_box.h"
#include "utils/write_failure.h"

namespace {

namespace fs = std::filesystem;
using namespace MessageBoxes;

constexpr int kPercentAll = 100;
constexpr const char* kFilter = "SQX файлове (*.sqx)";
constexpr const char* kExtension = "sqx";
constexpr const char* kAttributeExtension = ".tvm";

void ArchiveNotice(const std::string& text) { Show(text, "", MB_OK); }

std::string Numbered(const char* format, int code) {
  char text[128];
  std::snprintf(text, sizeof text, format, code);
  return text;
}

// The target folder of a restore: the archive's name up to its first "."; empty when none is left.
std::string BaseNameOf(const std::string& archive) {
  const std::string file = fs::path(archive).filename().string();
  return file.substr(0, file.find('.'));
}

// The first map attribute file of the folder, in the folder itself; empty when there is none.
std::string FindAttributeFile(const fs::path& folder) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error))
    if (entry.is_regular_file() && entry.path().extension() == kAttributeExtension) return entry.path().string();
  return {};
}

void RemoveMadeFolder(const fs::path& folder) {
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

// The extracted files are on the disk: the folder gets the marker of a map not yet known and takes
// the target's name, each step lasting before the next; 0 or the system's error.
int MarkAndPlace(const fs::path& filled, const fs::path& target) {
  const fs::path marker = filled / CMapDocument::kUnregisteredMarker;
  const int fd = ::open(marker.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  if (::close(fd) != 0) return errno;
  if (const int error = atomic_save::SyncFolderOf(marker)) return error;
  if (::rename(filled.c_str(), target.c_str()) != 0) return errno;
  return atomic_save::SyncFolderOf(target);
}

}  // namespace

TArchiveDlg::TArchiveDlg(QWidget* owner, bool archive, CConfig& config, CDocManager& documents)
    : QDialog(owner), ArchiveMode(archive), config_(config), documents_(documents) {
  setupUi(this);
  ConnectForm();
  setWindowTitle(ArchiveMode ? "Архивиране на данни" : "Разархивиране");
  acArchive->setText(ArchiveMode ? "Архивиране" : "Разархивиране");
  StatusPrefix = ArchiveMode ? "Архивиране на: " : "Разархивиране на: ";
  BaseFolder = config_.MapsRootPath;
  // The open map's own folder, also for a map that is not among the known ones.
  if (ArchiveMode) BaseFolder = MapPath = documents_.Document ? documents_.Document->Path : std::string();
  UpdateActions();
}

void TArchiveDlg::ConnectForm() {
  ProgressBar->setRange(0, kPercentAll);
  ProgressBar->setValue(0);
  acArchive = new QAction(this);
  acArchive->setObjectName("acArchive");
  acStop = new QAction("Стоп", this);
  acStop->setObjectName("acStop");

  connect(acArchive, &QAction::changed, this, [this] {
    ImportBtn->setText(acArchive->text());
    ImportBtn->setEnabled(acArchive->isEnabled());
  });
  connect(acStop, &QAction::changed, this, [this] { Button1->setEnabled(acStop->isEnabled()); });
  connect(ImportBtn, &QPushButton::clicked, acArchive, &QAction::trigger);
  connect(Button1, &QPushButton::clicked, acStop, &QAction::trigger);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(BrowseBtn, &QPushButton::clicked, this, [this] { Browse(); });
  connect(edFile, &QLineEdit::textChanged, this, [this] { UpdateActions(); });
  connect(acArchive, &QAction::triggered, this, [this] { Run(); });
  connect(acStop, &QAction::triggered, this, [this] { StopRequested = true; });
}

void TArchiveDlg::UpdateActions() {
  acArchive->setEnabled(!edFile->text().isEmpty() && !Running);
  acStop->setEnabled(Running);
}

void TArchiveDlg::SetRunning(bool running) {
  Running = running;
  StopRequested = false;
  UpdateActions();
}

// An existing archive is kept until a complete new one replaces it, so nothing is deleted here.
void TArchiveDlg::Browse() {
  QFileDialog dialog(this, "Избор на файл", {}, kFilter);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setDefaultSuffix(kExtension);
  dialog.setAcceptMode(ArchiveMode ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(ArchiveMode ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
    edFile->setText(dialog.selectedFiles().first());
}

void TArchiveDlg::Run() {
  if (!ArchiveMode) return DoRestore() ? accept() : reject();
  const fs::path folder = fs::path(MapPath).lexically_normal();
  if (MapPath.empty() || folder == folder.root_path()) {
    ArchiveNotice("Грешка при архивиране");
    return reject();
  }
  if (Show("За да се извърши коректно архивирането обектът ще бъде затворен.\nЖелаете ли да продължите?", "",
           MB_YESNO | MB_ICONQUESTION) != IDYES)
    return reject();
  if (!documents_.CloseDocument(false)) return reject();
  mapClosed_ = true;
  DoArchive();
  accept();
}

void TArchiveDlg::DoArchive() {
  SetRunning(true);
  if (sqxBinding_.Load() != sqx::kOk) {
    SetRunning(false);
    return ArchiveNotice("Грешка при архивиране");
  }
  std::uint8_t options[sqx::kAddOptionsSize] = {};
  constexpr std::uint32_t kMethod = 10, kLevel = 1, kDictionary = 4,
                          kRecurse = 1;  // as the archiver's callers set them
  sqx::PutWord(options, 0, sqx::kAddOptionsSize);
  sqx::PutWord(options, 4, kMethod);
  sqx::PutWord(options, 8, kLevel);
  sqx::PutWord(options, 16, kDictionary);
  sqx::PutWord(options, 32, kRecurse);
  sqx::PutText(options, sqx::kAddBaseFolderAt, sqx::kAddOptionsSize, BaseFolder);
  lastFile_.clear();
  const bool listed = AddFolderToList(MapPath);
  const std::string archive = edFile->text().toStdString();
  const int result =
      listed ? sqxBinding_.AddFiles(archive, FileList, options, &ArchiveProgress, this) : sqx::kErrBadList;
  const int writeError = errno;
  sqxBinding_.DoneFileList(FileList);
  sqxBinding_.Unload();
  SetRunning(false);
  if (result == sqx::kOk) return ArchiveNotice("Архивирането завършено успешно");
  if (result == sqx::kStopped) return ArchiveNotice("Архивирането е прекъснато от потребителя");
  std::string failed = result == sqx::kErrReadFile || !listed ? " " + lastFile_ : std::string();
  if (result == sqx::kErrWriteArchive) failed = "\n" + write_failure::TextOfErrno(writeError, archive);
  ArchiveNotice(Numbered("Грешка при архивиране (%d)", result) + failed);
}

// Names relative to the map folder by path steps; a name that cannot be listed ends the run.
bool TArchiveDlg::AddFolderToList(const std::string& folder) {
  std::error_code error;
  const fs::path base(BaseFolder);
  for (fs::recursive_directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_regular_file()) continue;
    lastFile_ = it->path().lexically_relative(base).generic_string();
    if (sqxBinding_.AddFileList(lastFile_, FileList) != sqx::kOk) return false;
  }
  if (error) lastFile_ = folder;
  return !error;
}

bool TArchiveDlg::DoRestore() {
  const std::string archive = edFile->text().toStdString();
  const std::string base = BaseNameOf(archive);
  if (base.empty() || BaseFolder.empty()) {
    ArchiveNotice("От името на файла '" + archive + "' не се получава папка на карта");
    return false;
  }
  const fs::path target = fs::path(BaseFolder) / base;
  const fs::path filled = target.string() + CMapDocument::kRestoreFolderSuffix;
  // What a restore cut short by a power cut left: the folder it was filling, or the map it had
  // moved into place and not yet registered.
  RemoveMadeFolder(filled);
  std::error_code error;
  if (fs::exists(target / CMapDocument::kUnregisteredMarker, error) && !config_.FindOpenMap((target / "").string()))
    RemoveMadeFolder(target);
  if (fs::exists(target, error) || error) {
    ArchiveNotice("Папката '" + target.string() + "' вече съществува");
    return false;
  }
  SetRunning(true);
  if (sqxBinding_.Load() != sqx::kOk) {
    SetRunning(false);
    ArchiveNotice("Грешка при резархивиране");
    return false;
  }
  std::uint8_t options[sqx::kExtractOptionsSize] = {};
  constexpr std::uint32_t kWithFolders = 1;
  sqx::PutWord(options, 0, sqx::kExtractOptionsSize);
  sqx::PutWord(options, 8, kWithFolders);
  sqx::PutText(options, sqx::kExtractFolderAt, sqx::kExtractOptionsSize, filled.string());
  sqxBinding_.InitFileList(FileList);
  int result = sqxBinding_.AddFileList("*.*", FileList);
  lbStatus->clear();
  if (result == sqx::kOk) result = sqxBinding_.ExtractFiles(archive, FileList, options, &ArchiveProgress, this);
  int writeError = errno;
  sqxBinding_.DoneFileList(FileList);
  sqxBinding_.Unload();
  SetRunning(false);
  if (result == sqx::kOk && (writeError = MarkAndPlace(filled, target)) != 0) result = sqx::kErrWriteFile;
  if (result != sqx::kOk) {
    // A stopped or failed run leaves no half map behind.
    RemoveMadeFolder(filled);
    const std::string failed =
        result == sqx::kErrWriteFile ? "\n" + write_failure::TextOfErrno(writeError, target.string()) : std::string();
    if (result != sqx::kStopped) ArchiveNotice(Numbered("Грешка при резархивиране (%d)", result) + failed);
    return false;
  }
  return Register(target.string());
}

// The restored map joins the known maps only with valid attributes; otherwise its files stay.
bool TArchiveDlg::Register(const std::string& target) {
  const std::string file = FindAttributeFile(target);
  if (file.empty()) {
    ArchiveNotice("В резархивирания обект не е намерен tvm файл");
    return false;
  }
  CSISection section;
  CSITextParser parser;
  if (!parser.ReadFile(file, section)) {
    ArchiveNotice("Файлът с атрибути на картата '" + file + "' е невалиден или недостъпен");
    return false;
  }
  const std::string path = (fs::path(target) / "").string();
  try {
    CBaseMapAttr attributes;
    attributes.Read(section, false);
    config_.AddMap(attributes.Name, attributes.EKNM, attributes.Creation, attributes.InternalNumber, attributes.Zona,
                   path);
  } catch (const std::exception& e) {
    ShowErrorBox(e, kSeverityError);
    return false;
  }
  restoredPath_ = path;
  if (config_.Save()) {
    // Known now: the map is no longer one a later restore of its name may take back.
    const fs::path marker = fs::path(target) / CMapDocument::kUnregisteredMarker;
    std::error_code ignored;
    if (fs::remove(marker, ignored)) atomic_save::SyncFolderOf(marker);
  } else {
    ArchiveNotice("Грешка при запис на конфигурацията.");
  }
  ArchiveNotice("Резархивирането завършено успешно");
  return true;
}

std::int32_t TArchiveDlg::ArchiveProgress(void* dialog, const std::uint8_t* record) {
  auto* self = static_cast<TArchiveDlg*>(dialog);
  QCoreApplication::processEvents();
  if (self->StopRequested) return sqx::kStop;
  switch (static_cast<std::int32_t>(sqx::GetWord(record, sqx::kProgressEventAt))) {
    case sqx::kEventPercent:
      self->ProgressBar->setValue(static_cast<int>(sqx::GetWord(record, sqx::kProgressPercentAt)));
      break;
    case sqx::kEventAddFile:
    case sqx::kEventExtractFile: {
      self->lastFile_ = sqx::GetText(record, sqx::kProgressNameAt, sqx::kProgressEventAt);
      const std::string shown = fs::path(self->lastFile_).filename().string();
      self->lbStatus->setText(QString::fromStdString(self->StatusPrefix + shown));
      self->ProgressBar->setValue(0);
      QCoreApplication::processEvents();
      break;
    }
    default: break;
  }
  return self->StopRequested ? sqx::kStop : sqx::kGoOn;
}
