// TTConvertClfDlg "Конвертиране на класификатори": fills the codes of one regulation from those of
// the other for every property, through the correspondence files of the program's "cnvnom"
// folder. The rows are read first, with the questions about codes that differ; the writes follow
// in one transaction, so a stop or a failure leaves every row as it was.
#pragma once

#include <QDialog>

#include <filesystem>

class CClfReader;
class CSDCadaster;
class QCheckBox;
class QPushButton;
class QRadioButton;

class TTConvertClfDlg : public QDialog {
public:
  // The folder of the correspondence files, inside the program's folder given to the dialog.
  static constexpr const char* kCorrespondenceFolder = "cnvnom";

  TTConvertClfDlg(QWidget* owner, CSDCadaster& cadaster, CClfReader& clf, std::filesystem::path programFolder);

  QRadioButton* rbTo14;
  QRadioButton* rbTo5;
  QCheckBox* chbVidt;
  QCheckBox* chbNtp;
  QCheckBox* chbFunc;
  QPushButton* btnConvert;
  QPushButton* btnCancel;

  void btnConvertClick();

  // The answer to the overwrite question lasts for the program's run; No before the first one.
  static int& KeptAnswer();

private:
  CSDCadaster& cadaster_;
  CClfReader& clf_;
  std::filesystem::path folder_;
};
