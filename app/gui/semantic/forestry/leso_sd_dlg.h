// TLesoSDDlg: the modal dialog "Номер на подотдел" that asks the number of a new sub-compartment
// polygon and adds its row, proposing the DL and compartment of the sub-compartment added last.
#pragma once

#include <QDialog>

#include <optional>

#include "app/core/semantic/common/cadastre_primitive.h"
#include "app/core/semantic/forestry/sd_podotdeli.h"

class CMapDocument;
class CSDLeso;
class QLineEdit;
class QPushButton;

// DL and OTDEL of the row added last; none for an empty table or one that cannot be read.
std::optional<TSDPodotdelData> LastPodotdel(CSDLeso& leso);

class TLesoSDDlg : public QDialog {
public:
  static constexpr int kDesignWidth = 188, kDesignHeight = 123;
  static constexpr int kResultAbort = 3;  // the polygon is dropped

  // `polygon` may be null: the number is asked and nothing is added. ESemanticData "Невалиден обект
  // за семантични данни." unless the document's current database is the forestry one.
  TLesoSDDlg(QWidget* owner, const CadastrePrimitive* polygon, CMapDocument& document);
  ~TLesoSDDlg() override;

  void ProposeNumber();
  void OKBtnClick();
  const TSDPodotdelData& Record() const { return record_; }

  QLineEdit *edDl = nullptr, *edOtdel = nullptr, *edPodotdel = nullptr;
  QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  std::optional<CadastrePrimitive> polygon_;
  CSDLeso& leso_;
  TSDPodotdelData record_;
  bool shown_ = false;
};
