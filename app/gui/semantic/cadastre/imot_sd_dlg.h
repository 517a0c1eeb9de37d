// TImotSDDlg: the modal dialog "Кадастрален номер" that asks the cadastral number of a new property
// and adds its row: for a new polygon of the cadastre layer (the parts its polygon type asks, the
// next free number proposed) or for a self-contained object added to a building (only the object
// part). OK adds the row and copies the parent's rights in one transaction.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <optional>

#include "app/core/semantic/cadastre/imot_records.h"
#include "app/core/semantic/common/cadastre_primitive.h"
#include "app/gui/semantic/cadastre/imot_number_proposal.h"

class CSDCadaster;
class CSDFloorsObject;
class QCheckBox;
class QLineEdit;
class QPushButton;

class TImotSDDlg : public QDialog {
public:
  static constexpr int kDesignWidth = 267, kDesignHeight = 98;
  // The modal result of a number that exists, when duplicates are allowed.
  static constexpr int kResultDuplicate = 3;

  // For a new polygon; `scheme` is the floor scheme of an apartment marker, else null.
  // ESemanticData when the database has no map (no EKATTE to number by).
  TImotSDDlg(QWidget* owner, const CadastrePrimitive& polygon, CSDCadaster& cadaster,
             CSDFloorsObject* scheme = nullptr);
  // For a new self-contained object of the building numbered `building`.
  TImotSDDlg(QWidget* owner, const TSDImotBaseData& building, CSDCadaster& cadaster);
  ~TImotSDDlg() override;

  // Set before the dialog is shown: a number that exists closes it with kResultDuplicate.
  bool AllowDuplicates = false;
  // The row added; 0 while there is none.
  std::int32_t NewId() const { return newId_; }
  // The number as entered, with the map's EKATTE.
  const TSDImotBaseData& EnteredNumber() const { return entered_; }

  void FormShow();
  void OKBtnClick();

  QLineEdit *edRaion = nullptr, *edImot = nullptr, *edSgrada = nullptr, *edAp = nullptr;
  QCheckBox* cbCopyPrava = nullptr;
  QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  TImotSDDlg(QWidget* owner, CSDCadaster& cadaster, CSDFloorsObject* scheme);
  std::array<QLineEdit*, kImotNumberPartCount> Edits() const { return {edRaion, edImot, edSgrada, edAp}; }

  std::optional<CadastrePrimitive> polygon_;
  CSDCadaster& cadaster_;
  CSDFloorsObject* scheme_;
  std::int32_t ekatte_ = 0;
  TSDImotBaseData given_;
  TSDImotBaseData entered_;
  TImotNumberAsk ask_;
  std::int32_t newId_ = 0;
  bool shown_ = false;
};
