// The owner record's binding table and the rule of its kinds.
#include "app/gui/semantic/cadastre/person_record.h"

#include <string>
#include <string_view>

#include "app/core/semantic/cadastre/cadastre_columns.h"

namespace {

using D = TSDPersonData;
using F = PersonField;
using V = sheets::Values<D>;

constexpr int kPerson = 1, kForeignPerson = 5, kFirm = 2, kForeignFirm = 6;
constexpr double kSubtypeRatio = 0.2, kDictionaryRatio = 0.25, kOwnerRatio = 0.35;

// A text the owner must have: an empty one is refused.
sheets::FieldValue<D> Required(std::string D::*m) {
  sheets::FieldValue<D> value = V::Text(m);
  value.read = [m](const sheets::FieldControls& c, D& r) {
    const QString text = sheets::field_controls::Text(c.control);
    if (text.isEmpty()) return false;
    r.*m = text.toStdString();
    return true;
  };
  return value;
}

// An integer shown and read as an empty text for 0; any other text must be a whole integer.
sheets::FieldValue<D> BlankZero(std::int32_t D::*m) {
  sheets::FieldValue<D> value = V::Integer(m, true);
  value.read = [m](const sheets::FieldControls& c, D& r) {
    const QString text = sheets::field_controls::Text(c.control);
    if (text.isEmpty()) {
      r.*m = 0;
      return true;
    }
    const std::optional<std::int32_t> v = sheets::SheetInteger(text);
    if (v) r.*m = *v;
    return v.has_value();
  };
  return value;
}

}  // namespace

const sheets::FieldTable<D, F>& PersonFields() {
  const auto column = [](std::string_view name) { return sheets::ColumnOf(semantic::personColumns(), name); };
  const char* const address = kPersonAddressGroup;
  static const sheets::FieldTable<D, F> table = {
      {F::kSubtype, kPersonGroup, "clfSubtype", "Вид на субекта:", V::ByNumber(&D::subtype, sheets::NoChoice::kZero),
       column("SubType"), kSubtypeRatio},
      {F::kName, kPersonGroup, "edName", "Име:", Required(&D::name), column("Name")},
      {F::kNumber, kPersonGroup, "edNumber", "ЕГН/БУЛСТАТ:", Required(&D::person), column("Person")},
      {F::kCountry, address, "edCountry", "Държава:", V::Text(&D::country), column("Country")},
      {F::kEknm, address, "edEknm", "Населено място:", V::Text(&D::eknm), column("Eknm")},
      {F::kZip, address, "edZIP", "Пощ. код:", BlankZero(&D::zip), column("Zip")},
      {F::kMestnost, address, "clfMestnosti", "Местност/Квартал:", V::ById(&D::mestnost, 0), column("Mestnost"),
       kDictionaryRatio},
      {F::kUlic, address, "clfUlici", "Улица : ", V::ById(&D::ulic, 0), column("Ulic"), kDictionaryRatio},
      {F::kAddrNum, address, "AddrNumEdit", "Номер : ", V::Text(&D::addrnum), column("AddrNum")},
      {F::kAddrBlok, address, "AddrBlokEdit", "Блок:", V::Text(&D::addrblok), column("AddrBlok")},
      {F::kAddrVhod, address, "AddrVhodEdit", "Вход:", V::Text(&D::addrvhod), column("AddrVhod")},
      {F::kAddrEt, address, "AddrEtEdit", "Етаж:", BlankZero(&D::addret), column("AddrEt")},
      {F::kAddrAp, address, "AddrApEdit", "Ап:", V::Text(&D::addrap), column("AddrAp")},
      // The address as a text, as the exchange files bring it.
      {F::kFullAddr, address, "FullAddrEdit", "Адрес:", V::Text(&D::fulladdr), column("FullAddr")},
      {F::kDead, kPersonOnlyGroup, "chkDead", "Починал", V::Check(&D::dead), column("Dead")},
      {F::kSperson, kFirmGroup, "clfPersonOwner", "Собственик:", V::ById(&D::sperson, 0), column("Sperson"),
       kOwnerRatio},
      {F::kFirmreg, kFirmGroup, "edDocs", "Регистрация:", V::Text(&D::firmreg), column("Firmreg")},
      {F::kTel, kContactsGroup, "edTel", "Телефон:", V::Text(&D::tel), column("Tel")},
      {F::kEmail, kContactsGroup, "edEmail", "e-mail:", V::Text(&D::email), column("Email")},
      {F::kComment, kContactsGroup, "CommentEdit", "Коментар:", V::Text(&D::comment), column("Comment")},
  };
  return table;
}

bool IsPersonKind(int subtype) { return subtype == kPerson || subtype == kForeignPerson; }
bool IsFirmKind(int subtype) { return subtype == kFirm || subtype == kForeignFirm; }

void KeepKindGroups(TSDPersonData& person) {
  person.dead = IsPersonKind(person.subtype) && person.dead;
  if (IsFirmKind(person.subtype)) return;
  person.sperson = 0;
  person.firmreg.clear();
}
