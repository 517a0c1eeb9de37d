// Viewkit's string table: string 0 is the module's name, string n the text of code n.
#include "utils/string_tables.h"
#include "viewkit/viewkit_errors.h"

namespace {

using namespace ViewkitErrors;

// Never destroyed and never unregistered: the registry may live in another module whose static
// objects are destroyed before this library's, so neither may be touched at exit.
const stringtables::Table& kTable = *new stringtables::Table{
    {0, "VIEWKIT (базови компоненти и услуги)"},
    {kBadBundleKind, "Непознат вид визуална характеристика"},
    {kLocatorWithoutPanel, "Локаторът е стартиран без панел"},
    {kCannotSaveDeviceState, "Състоянието на устройството за рисуване не може да бъде запазено"},
    {kBadTransformationSize,
     "Трансформацията е зададена с прозорец или правоъгълник с нулева или отрицателна ширина или височина"},
    {kTransformationNotSet, "Трансформацията се използва, преди да е зададена"},
    {kBadLineShapeFile, "Файлът с типове линии е празен или не е файл с типове линии"},
    {kLineShapesEmpty, "Буферът с типове линии е празен"},
    {kBadLineShapeIndex, "Номерът на типа линия е извън допустимите граници"},
    {kBadArguments, "Невалидни аргументи"},
    {kSerialModule * 256 + kBadPacketSize, "Размерът на пакета от серийния порт трябва да е от 1 до 255 знака"},
    {kSerialModule * 256 + kPortNotOpen, "Серийният порт не е отворен"},
    {kDigitizerModule * 256 + kDriverOpen, "Драйверът на дигитайзера не може да се настройва, докато портът е отворен"},
};

const bool kRegistered = (stringtables::Register(kTable), true);

}  // namespace
