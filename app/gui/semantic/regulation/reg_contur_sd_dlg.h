// TRegConturSDDlg: the modal dialog "Номер на регулационен контур" that asks the number of a new
// contour polygon and adds its contour. The boxes are the block (regkv), the plot (regpar) and the
// sub-number (regnn) of the number 0.regkv.regpar.regnn; the polygon type says which are asked,
// and the contour added last proposes them.
#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <optional>

#include "app/core/semantic/common/cadastre_primitive.h"

class CMapDocument;
class CSDRegulacia;
class QLineEdit;
class QPushButton;

// The three boxes of the dialog, in their order.
enum TConturBox { kBoxKv, kBoxPar, kBoxNN, kConturBoxCount };
using TConturBoxes = std::array<bool, kConturBoxCount>;
using TConturProposal = std::array<std::optional<std::int32_t>, kConturBoxCount>;

// Which boxes a polygon of the type asks: a building plot all three, a plot the block and the
// plot, a block the block only; any other type all three.
TConturBoxes AskedConturBoxes(int polygonType);
// The proposal for the asked boxes from the contour added last: its parts, and for the part that
// the type numbers (the block of a block, the plot of a plot, the sub-number of a building plot)
// the first free one after its own. An empty table or a failure proposes nothing.
TConturProposal ProposeConturNumber(CSDRegulacia& regulacia, std::int32_t ekatte, int polygonType);

class TRegConturSDDlg : public QDialog {
public:
  static constexpr int kDesignWidth = 267, kDesignHeight = 98;

  // ESemanticData "Невалиден обект за семантични данни." unless the document's current database is
  // the regulation one.
  TRegConturSDDlg(QWidget* owner, const CadastrePrimitive& polygon, CMapDocument& document);
  ~TRegConturSDDlg() override;

  void FormShow();
  void OKBtnClick();
  // The contour added; 0 while there is none.
  std::int32_t ConturId() const { return conturId_; }

  QLineEdit *edRaion = nullptr, *edImot = nullptr, *edSgrada = nullptr, *edAp = nullptr;
  QPushButton *OKBtn = nullptr, *CancelBtn = nullptr;

protected:
  void showEvent(QShowEvent* event) override;

private:
  std::array<QLineEdit*, kConturBoxCount> Boxes() const { return {edRaion, edImot, edSgrada}; }

  CadastrePrimitive polygon_;
  CSDRegulacia& regulacia_;
  std::int32_t ekatte_ = 0;
  std::int32_t conturId_ = 0;
  bool shown_ = false;
};
