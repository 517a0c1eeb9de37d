// The string table of the layer database: string 0 names the module, string n is the text of code
// n.
#include "layerstore/layer_errors.h"

#include "utils/nx_errors.h"
#include "utils/string_tables.h"

namespace {

const stringtables::Table kTable = {
    {0, "LAYERSTORE (layer database)"},
    {12288, "Недокументирана грешка"},
    {12289, "Базата данни вероятно е повредена"},
    {12290, "Неподдържана цветова схема"},
    {12291, "Редакцията е отказана"},
    {12292, "Записът вече е зает за редакция"},
    {12293, "Примитивът излиза извън квадранта на редакцията"},
    {12294, "Слоят е отворен"},
    {12295, "Филтърът е невалиден.\nБД може да е повредена"},
    {12296, "Верига"},
    {12297, "Възел"},
    {12298, "Полигон"},
    {12299, "Условен знак"},
    {12300, "Текст"},
    {12301, "Гео точка"},
    {12302, "Растер"},
    {12303, "Картинка"},
    {12304, "Етикет"},
    {12305, "Картата не може да бъде отворена !"},
    {12306, "Потребителският индекс е извън таблицата на класовете"},
    {12307, "Броят не се побира в полето на записа"},
    {12308, "Няма отворена редакция на слоя"},
    {12309, "Кодът на класа е по-дълъг от 6 знака"},
};

const stringtables::Registration kRegistration(kTable);

}  // namespace

namespace layer_error {

void Throw(int code) { Nxerrors::NxThrowError(code); }

}  // namespace layer_error
