// The right sheet's binding tables.
#include "app/gui/semantic/cadastre/pravo_sheet_fields.h"

#include <string_view>

#include "app/core/semantic/cadastre/cadastre_columns.h"
#include "app/gui/semantic/cadastre/doc_sheet_fields.h"
#include "app/gui/semantic/cadastre/pravo_record.h"

namespace {

using F = PravoField;
using Pravo = TSDPravoData;
using Doc = TSDDocData;
using sheets::ColumnOf;
using sheets::FieldControls;
using sheets::FieldKind;
using sheets::FieldValue;
using sheets::NoChoice;
namespace controls = sheets::field_controls;

constexpr double kClfRatio = 0.2;

// A part or an area as the rights write them: empty is none, a number in full.
template <class T>
FieldValue<Pravo> PravoNumber(PartVals::StateVal<T> Pravo::*m) {
  return {FieldKind::kNumber,
          [m](const FieldControls& c, const Pravo& r) {
            QString text;
            if (!(r.*m).IsEmpty()) {
              if constexpr (std::is_integral_v<T>)
                text = QString::number((r.*m).Value());
              else
                text = QString::fromStdString(pravo::GeneralText((r.*m).Value()));
            }
            controls::SetText(c.control, text);
          },
          [m](const FieldControls& c, Pravo& r) {
            const std::string text = controls::Text(c.control).toStdString();
            if constexpr (std::is_integral_v<T>)
              return pravo::ReadInteger(text, r.*m);
            else
              return pravo::ReadReal(text, r.*m);
          },
          sheets::Values<Pravo>::Same(m), sheets::Values<Pravo>::Copy(m)};
}

}  // namespace

const sheets::FieldTable<Pravo, PravoField>& PravoFields() {
  using V = sheets::Values<Pravo>;
  const auto column = [](std::string_view name) { return ColumnOf(semantic::pravoColumns(), name); };
  static const sheets::FieldTable<Pravo, PravoField> table = {
      {F::kPravotype, "right", "clfPravotype", "Тип на правото:", V::ByNumber(&Pravo::pravotype, NoChoice::kZero),
       column("PRAVOTYPE"), kClfRatio},
      {F::kVids, "right", "clfVids", "Вид собственост:", V::ByNumber(&Pravo::vids, NoChoice::kZero), column("VIDS"),
       kClfRatio},
      {F::kPridobivane, "right", "clfPridobivane", "Начин на придобиване:", V::MaybeByNumber(&Pravo::pridobivane),
       column("PRIDOBIVANE"), kClfRatio},
      {F::kChPart, "right", "edChPart", "Идеална част:", PravoNumber(&Pravo::chpart), column("CHPART")},
      {F::kZnPart, "right", "edZnPart", nullptr, PravoNumber(&Pravo::znpart), column("ZNPART")},
      {F::kDocarea, "right", "edDocarea", "Площ по документ:", PravoNumber(&Pravo::docarea), column("DOCAREA")},
      {F::kDop, "right", "cbDop", "Допълнителен документ", V::Check(&Pravo::dop), column("DOP")},
      {F::kProj, "right", "cbProjOwner", "Проектен собственик", V::Check(&Pravo::proj), column("PROJ")},
      {F::kRegDate, "right", "RegDateDTP", "Влизане в сила:", V::Day(&Pravo::regdate), column("REGDATE")},
      {F::kSrok, "right", "dtpSrok", "Валидно до:", V::DayWithBox(&Pravo::enddate), column("ENDDATE"), 0, "cbHasSrok"},
      {F::kComment, "notes", "Comment", "Бележки:", V::Note(&Pravo::comment), column("COMMENT")},
  };
  return table;
}

const sheets::FieldTable<Doc, PravoField>& PravoDocFields() {
  static const sheets::FieldTable<Doc, PravoField> table =
      sheets::Retagged<Doc, PravoField>(RegDocFields(), "doc", [](DocField f) {
        switch (f) {
          case DocField::kIzdatel: return F::kIzdatel;
          case DocField::kDocType: return F::kDocType;
          case DocField::kDocnum: return F::kDocnum;
          case DocField::kDocDate: return F::kDocDate;
          case DocField::kDocTom: return F::kDocTom;
          case DocField::kDocDelo: return F::kDocDelo;
          case DocField::kDocReg: return F::kDocReg;
          case DocField::kDocBook: break;
        }
        return F::kDocBook;
      });
  return table;
}

QWidget* PravoSheetFields::Control(PravoField field) const {
  QWidget* control = right.Control(field);
  return control ? control : doc.Control(field);
}
