// The columns of the PAD reports and searches.
#include "app/gui/semantic/pad/pad_columns.h"

namespace {

using T = CRepFieldTexts;

// The columns of the three searches; the property and apartment rows share the address, the
// owner and the document.
using Columns = std::vector<TPadColumn>;
// Lays out the grid columns for three kinds of PAD rows: properties, apartments and persons.
// Shared address, owner and document groups are joined with this operator, which takes its left
// list by value and appends the right one, so the groups stay unchanged. The lists are built at
// program start in the order they are written, so a group must stand above the lists that use it.
// The accessors hand out the finished lists, which the search panel turns into grid columns.
Columns operator+(Columns a, const Columns& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
// An entry without a third member has a null text pointer, so the panel gives that column no text
// handler; here only UlicaName gets one.
const Columns kAddress = {
    {"Mahala", "Махала"}, {"UlicaName", "Улица", &T::StreetText}, {"AddrNum", "Номер"}, {"AddrVhod", "Вход"}};
const Columns kOwner = {{"OwnerName", "Собственици"},
                        {"OwnerEGN", "ЕГН/БУЛСТАТ"},
                        {"OwnerEt", "Етаж"},
                        {"OwnerAp", "Ап."},
                        {"OwnerAddrAll", "Адрес на собств."},
                        {"OwnerType", "Тип на субекта", &T::SubtypeText}};
const Columns kDocument = {{"DocType", "Тип на документа"},
                           {"DocNum", "№ на документа"},
                           {"DocDate", "Дата на документа", &T::DateText},
                           {"DocIzdatel", "Издател"},
                           {"AddrAll", "Пълен адрес на имота"}};

// Column order is the order of the sum: 4 address, 6 owner, 4 own and 5 document columns, 19 in
// all. The inner list needs its Columns name, since bare braces cannot be an operand of +.
const Columns kImotColumns = kAddress + kOwner +
                             Columns{{"IdealCh", "Идеална част", &T::IdealPartText},
                                     {"BegDate", "Дата на регистрация", &T::DateText},
                                     {"OldNum", "Стар кад. номер"},
                                     {"DocArea", "Площ", &T::OneDecimalText}} +
                             kDocument;

// DocArea is the area of the property here, beside ApDocArea for the apartment, hence its longer
// title than in the property list.
const Columns kApartColumns =
    kAddress +
    Columns{{"SgradaNum", "Сграда №"},
            {"ApNomer", "№ в сградата"},
            {"ApEt", "ет."},
            {"ApApart", "ап."},
            {"ApVid", "Вид на самост. обект"},
            {"ApPredn", "Предназначение"},
            {"ApConstr", "Конструкция", &T::ConstrText},
            {"ApGodina", "Година на постр."},
            {"ApVids", "Вид собственост", &T::VidsText},
            {"ApDocArea", "Площ на ап.", &T::OneDecimalText},
            {"ApDops", "Прилежащи помещ. и общи части"},
            {"ApIdealCh", "Идеална част от ап.", &T::ApIdealPartText},
            {"SgradaEts", "Бр. етажи в сградата"},
            {"SgradaEt1s", "Бр. надземни етажи"}} +
    kOwner + Columns{{"OldNum", "Стар кад. номер"}, {"DocArea", "Площ на имота", &T::OneDecimalText}} + kDocument;

// Nine of these twelve field names also stand in the person rules of FillRules, which look them up
// in the same rows, so a field renamed here must be renamed there.
const Columns kPersonColumns = kAddress + Columns{{"AddrEt", "Етаж"},
                                                  {"AddrAp", "Ап."},
                                                  {"NState", "Държава"},
                                                  {"Ekatte", "Нас. място"},
                                                  {"EgnBStat", "ЕГН/БУЛСТАТ"},
                                                  {"Name", "Име"},
                                                  {"SubType", "Тип на субекта", &T::SubtypeText},
                                                  {"AddrFull", "Пълен адрес"}};

}  // namespace

// Returned by reference to a list that lasts as long as the program, because the panel keeps a
// pointer to the one it picks.
const std::vector<TPadColumn>& PadImotColumns() { return kImotColumns; }
const std::vector<TPadColumn>& PadApartColumns() { return kApartColumns; }
const std::vector<TPadColumn>& PadPersonColumns() { return kPersonColumns; }
