// Shapecore's string table and the raising of its numbered errors.
#include "shapecore/engine_errors.h"

#include "utils/exception.h"
#include "utils/nx_errors.h"
#include "utils/string_tables.h"

namespace {

using namespace engine_error;

// Never destroyed: the registry may outlive this library's statics at exit.
const stringtables::Table& kTable = *new stringtables::Table{
    {0, "SHAPECORE (GIS обектно ядро) 1.0"},
    {kMissingRecord, "Липсва запис в базата данни на слоя !"},
    {kChainCollapsed, "Веригата се изражда в точка !"},
    {kNodeLacksChain, "Възелът не е свързан с верига !"},
    {kChainLacksPolygon, "Веригата не принадлежи на полигон !"},
    {kRingTooLong, "Контурът на полигона има твърде много върхове !"},
    {kNotApplicable, "Недопустима операция !"},
    {kFailed, "Операцията не може да се изпълни !"},
    {kPartlyDone, "Част от операцията не може да се изпълни !"},
    {kDuplicateLine, "Дублирана линия"},
    {kNeedFreeNode, "Трябва да посочите свободен възел !"},
    {kNotFormed, "Полигона не е формиран !"},
    {kSystem, "Системна грешка!\nБазата данни може да е повредена!"},
    {kBadNomenclature, "Невалидна номенклатура"},
};

// Registration runs during static initialisation as the comma expression's side effect, so `true`
// is only a value to keep. It must stay below kTable: within one source file such objects
// initialise in order of definition, and Register needs the reference already bound to a built
// table.
const bool kRegistered = (stringtables::Register(kTable), true);

}  // namespace

// Nothing here checks that the code has a row in kTable. A constant added to the header needs its
// text added to the table as well.
void engine_error::Throw(int code) { Nxerrors::NxThrowError(code); }
