// The conversion of the classifiers between the two regulations.
#include "app/gui/semantic/cadastre/clf_convert_dlg.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/core/base/helpers/error_box.h"
#include "app/core/semantic/cadastre/imot_number.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/clf_reader.h"
#include "app/core/semantic/common/semantic_error.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "app/gui/semantic/cadastre/clf_correspondence.h"
#include "formkit/progress_mngr_form.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "utils/message_box.h"
#include "utils/pulse.h"

namespace {

using namespace MessageBoxes;

// One classifier: its columns and types under each regulation and its two files.
struct Classifier {
  const char* column5;
  int type5;
  const char* column14;
  int type14;
  const char* fileTo14;
  const char* fileTo5;
};
constexpr Classifier kClassifiers[] = {
    {"VIDT", 1, "VidT_n14", 14, "cnvvtp14.txt", "cnvvtp5.txt"},
    {"NTP", 2, "NTP_n14", 13, "cnvntp14.txt", "cnvntp5.txt"},
    {"FUNC", 6, "FUNC_n14", 15, "cnvfps14.txt", "cnvfps5.txt"},
};

// The texts of one classifier type; a code without a text counts as empty.
using Texts = std::map<std::int32_t, std::string>;
Texts TextsOf(CClfReader& clf, int type) {
  Texts texts;
  clf.BeginEnum(type);
  int code = 0;
  std::string text;
  while (clf.Next(code, text))
    if (!text.empty()) texts.emplace(code, text);
  return texts;
}

struct Write {
  std::int64_t id;
  const char* column;
  std::int32_t code;
};

// The correspondences are official data that ship apart from the program: one message names every
// file that is not there and the folder it belongs in; empty when all six are.
std::string MissingFilesText(const std::filesystem::path& folder) {
  std::error_code ec;
  const bool folderThere = std::filesystem::is_directory(folder, ec);
  std::string missing;
  for (const Classifier& c : kClassifiers)
    for (const char* name : {c.fileTo14, c.fileTo5})
      if (!folderThere || !std::filesystem::is_regular_file(folder / name, ec)) missing += std::string("\n   ") + name;
  if (missing.empty()) return {};
  const std::string where = (folder / "").string();
  return (folderThere ? "Липсват файлове със съответствия на класификаторите в папка " + where + ":"
                      : "Липсва папката " + where + " с файловете със съответствия на класификаторите:") +
         missing + "\nПоставете файловете в тази папка и опитайте отново.";
}

}  // namespace

int& TTConvertClfDlg::KeptAnswer() {
  static int answer = IDNO;
  return answer;
}

TTConvertClfDlg::TTConvertClfDlg(QWidget* owner, CSDCadaster& cadaster, CClfReader& clf,
                                 std::filesystem::path programFolder)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      cadaster_(cadaster),
      clf_(clf),
      folder_(std::move(programFolder)) {
  setObjectName("TConvertClfDlg");
  setWindowTitle("Конвертиране на класификатори");
  auto* direction = new QGroupBox("Посока на конвертиране", this);
  auto* directions = new QVBoxLayout(direction);
  rbTo14 = new QRadioButton("Наредба №5 -> Наредба №14", direction);
  rbTo5 = new QRadioButton("Наредба №14 -> Наредба №5", direction);
  rbTo14->setChecked(true);
  directions->addWidget(rbTo14);
  directions->addWidget(rbTo5);
  auto* which = new QGroupBox("Класификатори за конвертиране", this);
  auto* boxes = new QVBoxLayout(which);
  chbVidt = new QCheckBox("Вид територия", which);
  chbNtp = new QCheckBox("Начин на трайно ползване", which);
  chbFunc = new QCheckBox("Функционално предназначение", which);
  for (QCheckBox* box : {chbVidt, chbNtp, chbFunc}) {
    box->setChecked(true);
    boxes->addWidget(box);
  }
  btnConvert = new QPushButton("ОК", this);
  btnConvert->setObjectName("btnConvert");
  btnConvert->setDefault(true);
  btnCancel = new QPushButton("Отказ", this);
  btnCancel->setObjectName("btnCancel");
  connect(btnConvert, &QPushButton::clicked, this, [this] { btnConvertClick(); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnConvert);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(direction);
  layout->addWidget(which);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TTConvertClfDlg::btnConvertClick() {
  const std::array<bool, 3> checked{chbVidt->isChecked(), chbNtp->isChecked(), chbFunc->isChecked()};
  if (!checked[0] && !checked[1] && !checked[2]) {
    Show("Изберете поне един класификатор за конвертиране", windowTitle().toStdString(), MB_OK | MB_ICONWARNING);
    return;
  }
  const bool to14 = rbTo14->isChecked();
  if (const std::string missing = MissingFilesText(folder_ / kCorrespondenceFolder); !missing.empty()) {
    Show(missing, windowTitle().toStdString(), MB_OK | MB_ICONERROR);
    return;
  }
  // Every file must be readable, whichever way the conversion goes; each attempt reads them afresh.
  std::array<clfconv::Correspondence, 3> maps;
  try {
    for (int i = 0; i < 3; ++i) {
      const clfconv::Correspondence to14Map =
          clfconv::ReadCorrespondence((folder_ / kCorrespondenceFolder / kClassifiers[i].fileTo14).string());
      const clfconv::Correspondence to5Map =
          clfconv::ReadCorrespondence((folder_ / kCorrespondenceFolder / kClassifiers[i].fileTo5).string());
      maps[i] = to14 ? to14Map : to5Map;
    }
  } catch (const std::exception& error) {
    ShowErrorBox(error, kSeverityError);
    return;
  }

  TMProgressMngr progress(this, true);
  progress.SetCaption("Конвертиране на класификатори");
  progress.SetMessage("Моля изчакайте...");
  std::vector<Write> writes;
  try {
    cadaster_.Imoti().Open();
    db::Database& database = *cadaster_.Database;
    std::array<Texts, 3> sourceTexts, destinationTexts;
    for (int i = 0; i < 3; ++i)
      if (checked[i]) {
        sourceTexts[i] = TextsOf(clf_, to14 ? kClassifiers[i].type5 : kClassifiers[i].type14);
        destinationTexts[i] = TextsOf(clf_, to14 ? kClassifiers[i].type14 : kClassifiers[i].type5);
      }
    const int rows = static_cast<int>(semantic::selectInts(database, "SELECT COUNT(*) FROM IMOTI").front());
    progress.SetInterval(0, rows);
    progress.Show();
    auto q = semantic::openSelect(database,
                                  "SELECT ID, EKNM, IDENTM, IDENTI, IDENTN, IDENTA, VIDT, VidT_n14, NTP, NTP_n14, FUNC,"
                                  " FUNC_n14 FROM IMOTI ORDER BY ID");
    const int from = to14 ? 5 : 14, onto = to14 ? 14 : 5;
    for (q->first(); !q->eof(); q->next()) {
      for (int i = 0; i < 3; ++i) {
        if (!checked[i]) continue;
        const Classifier& c = kClassifiers[i];
        const char* sourceColumn = to14 ? c.column5 : c.column14;
        const char* destinationColumn = to14 ? c.column14 : c.column5;
        auto codeOf = [&](const char* column, const Texts& texts) -> std::optional<std::int32_t> {
          db::Field& f = q->fieldByName(column);
          if (f.isNull()) return std::nullopt;
          const auto code = static_cast<std::int32_t>(f.asInt());
          if (!texts.count(code)) return std::nullopt;
          return code;
        };
        const std::optional<std::int32_t> source = codeOf(sourceColumn, sourceTexts[i]);
        const std::optional<std::int32_t> destination = codeOf(destinationColumn, destinationTexts[i]);
        const clfconv::CodePlan plan = clfconv::PlanCode(source, destination, maps[i]);
        if (plan.step == clfconv::CodeStep::kNothing) continue;
        const std::int64_t id = q->fieldByName("ID").asInt();
        if (plan.step == clfconv::CodeStep::kAsk) {
          int& answer = KeptAnswer();
          if (answer == IDYES || answer == IDNO) {
            TSDImotBaseData number;
            number.eknm = static_cast<std::int32_t>(q->fieldByName("EKNM").asInt());
            number.identm = static_cast<std::int32_t>(q->fieldByName("IDENTM").asInt());
            number.identi = static_cast<std::int32_t>(q->fieldByName("IDENTI").asInt());
            number.identn = static_cast<std::int32_t>(q->fieldByName("IDENTN").asInt());
            number.identa = static_cast<std::int32_t>(q->fieldByName("IDENTA").asInt());
            const int sourceType = to14 ? c.type5 : c.type14, destinationType = to14 ? c.type14 : c.type5;
            const std::string text = semantic::format(
                "Вече съществуващият класификатор по нар. №%d се различава от този,с който трябва да бъде заместен.\n"
                "Желаете ли да бъде записан класификатора както е в таблицата със съответствия?\n   Имот: %s\n"
                "   Класификатор по нар. №%d: (%d)%s\n   Класификатор по нар. №%d: (%d)%s\n"
                "   Класификатор в таблицата със съответствия: (%d)%s",
                from, ImotNumber::ImotNumberToStr(number).c_str(), from, *source,
                clf_.GetDescr(sourceType, *source).c_str(), onto, *destination,
                clf_.GetDescr(destinationType, *destination).c_str(), plan.mapped,
                clf_.GetDescr(destinationType, plan.mapped).c_str());
            answer = Show(text, "Потвърждение", MB_YESNOALL | MB_ICONQUESTION);
          }
          if (answer != IDYES && answer != IDYESTOALL) continue;
        }
        writes.push_back({id, destinationColumn, plan.mapped});
      }
      if (progress.IsStopped()) throw EUserBreak();
      progress.IncProgress(1);
    }
    q.reset();
    semantic::atomically(database, [&] {
      for (const Write& w : writes)
        semantic::execSql(database, std::string("UPDATE IMOTI SET ") + w.column + " = :code WHERE ID = :id",
                          {{"code", w.code}, {"id", w.id}});
    });
    if (cadaster_.Imoti().Table().isOpen()) cadaster_.Imoti().Table().refresh();
    progress.Hide();
    Show("Конвертирането е завършено успешно", windowTitle().toStdString(), MB_OK | MB_ICONINFORMATION);
  } catch (const EUserBreak&) {
    // Nothing was written: the changes are written together only after the last property.
    progress.Hide();
  } catch (const std::exception& error) {
    progress.Hide();
    ShowErrorBox(error, kSeverityError);
  }
  accept();
}
