// The Word template catalogue: reading the folder, the lists of a settings file and the submenu.
#include "app/gui/reports/word/word_templates.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <climits>
#include <filesystem>

#include "app/core/base/helpers/file_names.h"
#include "app/core/base/structured_text/si_record.h"
#include "app/core/base/structured_text/si_text_parser.h"
#include "app/core/document/map_document.h"
#include "app/core/semantic/common/sd_base.h"
#include "platform/docx/docx_error.h"
#include "platform/docx/docx_template.h"
#include "utils/exception.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kRequiredKeys[] = {"Title", "Hint", "Layers", "ImageWidth", "ImageHeight"};

// The .cfg files of the folder by name.
std::vector<std::string> SettingsFiles(const std::string& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(fs::path(folder), error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".cfg") == 0 && entry.is_regular_file(error))
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

const std::string& Value(const CSISection& section, const char* key) { return section.FindRecord(key).GetValue(); }

[[noreturn]] void BadIndex() { throw Exception("Невалиден индекс на шаблон."); }

std::string& OfficeProgram() {
  static std::string program = "soffice";
  return program;
}

// The office's template of the old format beside the settings file: X.doc, else X.dot; empty when
// there is none.
fs::path OldTemplate(const std::string& stem) {
  std::error_code error;
  for (const char* ext : {"doc", "dot"})
    if (fs::is_regular_file(stem + ext, error)) return stem + ext;
  return {};
}

// Converts the old template into the DOCX document beside it; an empty text, or why not. The
// office program runs with a profile of its own in the scratch folder, so that an office the user
// has open is not disturbed, and with its arguments passed as they are, never through a shell.
std::string ConvertToDocx(const fs::path& old, const fs::path& target) {
  const QString program = QStandardPaths::findExecutable(QString::fromStdString(OfficeProgram()));
  if (program.isEmpty()) return "програмата LibreOffice (" + OfficeProgram() + ") не е намерена";
  const fs::path work = ScratchFolder() / ("office-" + std::to_string(QCoreApplication::applicationPid()));
  std::error_code error;
  fs::create_directories(work / "out", error);
  QProcess office;
  office.setProcessChannelMode(QProcess::MergedChannels);
  office.start(program, {"-env:UserInstallation=" +
                             QUrl::fromLocalFile(QString::fromStdString((work / "profile").string())).toString(),
                         "--headless", "--norestore", "--convert-to", "docx", "--outdir",
                         QString::fromStdString((work / "out").string()), QString::fromStdString(old.string())});
  // A conversion that hangs must not hold the program for ever.
  if (!office.waitForStarted() || !office.waitForFinished(120000)) {
    office.kill();
    office.waitForFinished();
    return "LibreOffice не завърши преобразуването";
  }
  const std::string said = QString::fromLocal8Bit(office.readAll()).trimmed().toStdString();
  const fs::path made = work / "out" / old.filename().replace_extension(".docx");
  if (office.exitStatus() != QProcess::NormalExit || office.exitCode() != 0 || !fs::is_regular_file(made, error))
    return "LibreOffice не създаде документ DOCX" + (said.empty() ? std::string() : ": " + said);
  try {
    docx::DocxTemplate::Open(made);
  } catch (const docx::DocxError& e) {
    fs::remove(made, error);
    return std::string("полученият документ не се чете: ") + e.what();
  }
  // Into the template folder whole or not at all.
  fs::copy_file(made, target, fs::copy_options::overwrite_existing, error);
  fs::remove(made, error);
  if (error) {
    fs::remove(target, error);
    return "документът DOCX не може да бъде записан в папката на шаблоните";
  }
  return {};
}

}  // namespace

int CWordTemplatesMan::ReadInt(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = std::min<long long>(value * 10 + (text[i] - '0'), static_cast<long long>(INT_MAX) + 1);
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

std::array<int, TWordTmlCfg::kListSize> CWordTemplatesMan::ReadList(const std::string& value, int end) {
  std::array<int, TWordTmlCfg::kListSize> list{};
  std::size_t count = 0;
  if (!value.empty()) {
    for (std::size_t from = 0; count + 1 < list.size();) {
      const std::size_t comma = value.find(',', from);
      list[count++] = ReadInt(value.substr(from, comma == std::string::npos ? std::string::npos : comma - from));
      if (comma == std::string::npos) break;
      from = comma + 1;
    }
  }
  list[count] = end;
  return list;
}

void CWordTemplatesMan::Load(const std::string& folder) {
  Clear();
  SetName("WordTemplates");
  templates_.clear();
  problems_.clear();
  int number = 0;
  for (const std::string& name : SettingsFiles(folder)) {
    const std::string stem = folder + name.substr(0, name.find('.') + 1);
    const std::string document = stem + "docx";
    std::error_code error;
    if (!fs::is_regular_file(document, error)) {
      const fs::path old = OldTemplate(stem);
      if (old.empty()) continue;
      if (const std::string why = ConvertToDocx(old, document); !why.empty()) {
        problems_.push_back("Шаблонът " + old.filename().string() + " не е преобразуван в DOCX: " + why);
        continue;
      }
    }
    CSISection& section = AddSection(std::to_string(number++));
    CSITextParser parser;
    const bool read = parser.ReadFile(folder + name, section);
    const bool complete = std::all_of(std::begin(kRequiredKeys), std::end(kRequiredKeys),
                                      [&](const char* key) { return !section.FindRecord(key).IsInvalid(); });
    if (!read || !complete) {
      RemoveChild(&section);
      continue;
    }
    TWordTmlCfg settings;
    settings.Title = Value(section, "Title");
    settings.Hint = Value(section, "Hint");
    settings.Layers = ReadList(Value(section, "Layers"), TWordTmlCfg::kLayersEnd);
    settings.ImageWidth = ReadInt(Value(section, "ImageWidth"));
    settings.ImageHeight = ReadInt(Value(section, "ImageHeight"));
    settings.Scales = ReadList(Value(section, "Scales"), TWordTmlCfg::kScalesEnd);
    settings.DocPath = document;
    const CSIRecord& dialog = section.FindRecord("DialogType");
    if (!dialog.IsInvalid()) settings.DialogType = ReadInt(dialog.GetValue());
    const CSIRecord& polygon = section.FindRecord("PolygonType");
    if (!polygon.IsInvalid()) settings.PolygonType = ReadInt(polygon.GetValue());
    templates_.push_back(std::move(settings));
  }
}

bool CWordTemplatesMan::Offered(int index, CMapDocument& document) const {
  const TWordTmlCfg& settings = templates_.at(static_cast<std::size_t>(index));
  const int lid = document.CurrentLID();
  if (lid < 0) return false;
  // A layer without a database is no floor scheme: its -20 entries just do not match.
  const CSDBase* sd = document.RegisterOf(lid);
  const bool floorScheme = sd && sd->Kind == CSDBase::kFloorScheme;
  for (const int entry : settings.Layers) {
    if (entry == TWordTmlCfg::kLayersEnd) break;
    if (entry == lid || (entry == TWordTmlCfg::kAnyFloorScheme && floorScheme)) return true;
  }
  return false;
}

void CWordTemplatesMan::FillMenu(QMenu& menu, const std::function<void(int index)>& onClick,
                                 CMapDocument& document) const {
  menu.clear();
  for (int i = 0; i < TemplateCount(); ++i) {
    if (!Offered(i, document)) continue;
    QAction* item = menu.addAction(QString::fromStdString(templates_[static_cast<std::size_t>(i)].Title));
    item->setData(i);
    QObject::connect(item, &QAction::triggered, &menu, [onClick, i] { onClick(i); });
  }
  if (!problems_.empty()) menu.addSeparator();
  for (const std::string& problem : problems_) menu.addAction(QString::fromStdString(problem))->setEnabled(false);
}

std::string CWordTemplatesMan::SetOfficeProgram(std::string program) {
  std::swap(OfficeProgram(), program);
  return program;
}

TWordTmlCfg CWordTemplatesMan::GetTemplate(int index) const {
  if (static_cast<unsigned>(index) >= templates_.size()) BadIndex();
  return templates_[static_cast<std::size_t>(index)];
}

const CSISection& CWordTemplatesMan::GetTemplateSection(int index) const {
  const CSIBase& child = GetChild(static_cast<std::uint32_t>(index));
  if (child.IsInvalid() || child.IsRecord()) BadIndex();
  return static_cast<const CSISection&>(child);
}
