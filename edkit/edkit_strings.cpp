// Edkit's string table: string 0 is the module's name, string n the text of number n.
#include "edkit/edkit_strings.h"

#include "utils/string_tables.h"

namespace edkit_string {
namespace {

// Never destroyed and never unregistered: the registry may live in another module whose static
// objects are destroyed before this library's, so neither may be touched at exit.
const stringtables::Table& kTable = *new stringtables::Table{
    {0, "Edkit (Alternative Input Dialog Tools)"},
    {kMovePoint, "[Преместване на точка] посочете точка от линия"},
    {kMovePointTo, "[Преместване на точка] посочете ново положение"},
    {kRemovePoint, "[Изтриване на точка] посочете точка от линия"},
    {kSplit, "[Дели линия] посочете точка от линия"},
    {kLenghten, "[Удължава линия] посочете свободен възел"},
    {kReverse, "[Обръща линия] посочете линия"},
    {kJoin, "[Сливане на линии] посочете възел"},
    {kQuadJoin, "[Сливане на линии] посочете прозорец"},
    {kForm, "[Формиране на полигон] посочете маркер"},
    {kQuadForm, "[Формиране на полигони] посочете прозорец"},
    {kFree, "[Разграждане на полигон] посочете полигон"},
    {kQuadFree, "[Разграждане на полигони] посочете прозорец"},
    {kAttract, "[Привличане на линии към геодезическа точка] посочете геодезическа точка"},
    {kQuadAttract, "[Привличане на линии към геодезическа точка в прозорец] посочете прозорец"},
    {kMoveMarker, "[Преместване на маркер] посочете маркер"},
    {kMoveMarkerTo, "[Преместване на маркер] посочете ново положение"},
    {kDetail, "[Детайлизиране на линия] посочете линия"},
    {kDetailQuad, "[Детайлизиране на линии] посочете прозорец"},
    {kTypeLowLevel, "Ниско ниво"},
    {kTypeCadastralUnit, "Кадастрална единица"},
    {kTypeQuarter, "Квартал"},
    {kTypeSettlement, "Населено място"},
    {kTypeFreeWithNodes, "Свободна с възли"},
    {kTypeFreeWithoutNodes, "Свободна без възли"},
    {kDelete, "[Изтриване на обект] посочете обект"},
    {kQuadDelete, "[Изтриване в прозорец] посочете прозорец"},
    {kOutsideRedaction, "Зададеният прозорец се намира изцяло\nизвън квадранта за редакция !"},
    {kQuadGenLabels, "[Генериране на етикети] посочете прозорец"},
    {kQuadUpdateLabels, "[Обновяване на етикети] посочете прозорец"},
    {kAttention, "Внимание"},
};

const bool kRegistered = (stringtables::Register(kTable), true);

}  // namespace

QString Text(int id) {
  const auto it = kTable.find(id);
  return it == kTable.end() ? QString() : QString::fromStdString(it->second);
}

}  // namespace edkit_string
