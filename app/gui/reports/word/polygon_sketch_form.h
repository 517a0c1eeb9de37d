// TPolygonSketchForm: the Word sketch of one polygon of the current layer with the register data
// behind it. The polygon is picked on the map or found by the number typed; the picture has the
// options of a polygon sketch; "Печат" waits for an object that has its register row.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/gui/reports/word/report_form.h"
#include "utils/calendar.h"

class CSDCadaster;
class QCheckBox;
class QColorDialog;
class QFormLayout;
class QLabel;
class QLineEdit;

class TPolygonSketchForm : public TWordReportForm {
public:
  ~TPolygonSketchForm() override;

  // Up to four parts of a typed number: digits and points only, no empty part, at most four parts
  // (the rest ignored), parts not given 0.
  static std::optional<std::array<std::int32_t, 4>> ParseNumber(const std::string& text);

  // The enabling of the controls by the dialog's state.
  struct Enabling {
    bool find;        // "&Намери"
    bool colour;      // "Цвят на щриховка"
    bool colourPick;  // its "Избор" shown
    bool operator==(const Enabling&) const = default;
  };
  static Enabling EnablingOf(bool numberTyped, bool hatch, bool customColour);

  bool Found() const { return found_; }
  // What "now" is for the rights of the documents; the clock unless replaced.
  std::function<TDateTime()> Now;

  QLabel* Label9;
  QLabel* lbAddress;
  QLineEdit* edImotNomer;
  QPushButton* FindButton;
  QLineEdit* edImotAddr;
  QCheckBox* CBImotBorder;
  QCheckBox* CBImotHatch;
  QCheckBox* cbCustomColor;
  QPushButton* btnCustomColorPick;
  QColorDialog* ColorDialog1;
  QCheckBox* cbPntsNumbers;
  QCheckBox* cbLineDists;
  QCheckBox* chkOnlySobstvenost = nullptr;

protected:
  // The captions of the border and hatch boxes; `aFields`: the "a" free fields are written too.
  TPolygonSketchForm(QWidget* owner, int templateIndex, CSDReportServicesImp& services, const char* borderText,
                     const char* hatchText, bool aFields);

  // The group "Други" with "Само права на собственост", checked.
  void AddOwnershipOption();
  // The number, address and pick rows of the object's group.
  void PlaceNumberRows(QFormLayout& form);
  // The typed number when it has its first part and one more; else `bad` shown.
  std::optional<std::array<std::int32_t, 4>> TypedNumber(const char* bad);
  // The first property of that number after the map's EKATTE with its GR_ID; none with "Имотът не
  // е намерен" shown.
  std::optional<std::int32_t> FindProperty(CSDCadaster& cadastre, const std::array<std::int32_t, 4>& parts, int& grId);
  // The property's number and address shown; an object to print.
  void ShowProperty(CSDCadaster& cadastre, std::int32_t id);
  void ShowObject(const std::string& number);
  // Nothing to print: the texts of the one before would name another object.
  void ClearObject(const char* message);
  // The object marked on the active map view; a map that cannot show it changes nothing here.
  void ShowOnMap();
  void UpdatePrintButton();
  // What is added to the number of an "a" field.
  virtual int AFieldOffset() const { return 0; }

  bool CanPrint() const override { return found_; }
  bool WritesUserField(const std::string& name) const override;
  std::string UserFieldText(const std::string& name, const std::string& text) const override;
  void DrawPicture(TMetafile& picture, const TDrawArea& area, int& scale) override;

private:
  bool found_ = false;
  void UpdateEnabling();

  bool aFields_;
};
