// TIA_GeosetDlg: the position of a geodetic point named by its class (a user-object class of
// geodetic points of the current layer) and its number. The numbers live in the layer's semantic
// data, so the owner gives the lookup as OnFindPoint; without one nothing is found.
#pragma once

#include <QString>
#include <functional>

#include "edkit/input_aids/aid_dialog.h"

class QComboBox;
class TLayer;

class TIA_GeosetDlg : public TIA_AidDlg {
public:
  // The lookup: true when a point of the class (its user index) and the number (as typed) exists,
  // its position then in the out argument.
  using TFindPoint = std::function<bool(int userIndex, const QString& number, TUPoint& position)>;
  TFindPoint OnFindPoint;

  explicit TIA_GeosetDlg(QWidget* owner);
  // Fills the class list for the layer; the same layer again keeps the list and the choice.
  void SetLayer(TLayer* layer);
  const TUPoint& Position() const { return result_; }

  QComboBox* cbType;
  QLineEdit* edNumber;
  QPushButton* btnOk;
  QPushButton* btnCancel;

  void acOKExecute();

protected:
  void FormShow() override;

private:
  TLayer* layer_ = nullptr;
};
