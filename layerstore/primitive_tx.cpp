// TPrimitiveTX: text and label rows, the mode filter over the session filter, and text extents.
#include "layerstore/primitive_tx.h"

#include "layerstore/extent_drawer.h"
#include "layerstore/table_owner.h"
#include "platform/db/table.h"
#include "utils/assertion.h"
#include "utils/cp1251.h"

using namespace tx_field;

// Serves plain texts and labels from one table, telling them apart by TXconObjType, which is 0 for
// a text and above 0 for a label. The mode in lbMode_ takes effect as a table filter joined to the
// session filter kept in baseFilter_. Label class accessors demand label mode, and extents come
// from the map's drawer.
TPrimitiveTX::TPrimitiveTX(TTableOwner* layer, bool spatial, unsigned type)
    : TPrimitive(layer, spatial, Get_PrimitiveTableName(), QuadSource::Computed) {
  baseFilter_ = Table().filter();
  lbMode_ = type == prim_kind::Label;
  ApplyMode();
}

void TPrimitiveTX::Delete(TPrimitiveTX*& p) {
  delete p;
  p = nullptr;
}

std::vector<db::FieldDef> TPrimitiveTX::Fields() {
  using db::FieldType;
  auto fields = CommonFields();
  fields.insert(fields.end(), {{"TXx", FieldType::Float},
                               {"TXy", FieldType::Float},
                               {"TXrot", FieldType::Float},
                               {"TXalign", FieldType::SmallInt},
                               {"TXconObjType", FieldType::SmallInt},
                               {"TXconObjInfo", FieldType::Integer},
                               {"TXLBtype", FieldType::SmallInt},
                               {"TXlength", FieldType::SmallInt},
                               {"TXtext", FieldType::Blob, 20}});
  return fields;
}

void TPrimitiveTX::CreateTable(const char* folder) {
  CreateKindTable(folder, Get_PrimitiveTableName(), Fields());
}

TPrimitive* TPrimitiveTX::CreatePrimitive(TTableOwner* layer, bool) {
  auto* tx = static_cast<TPrimitiveTX*>(layer->Get_Kind(prim_kind::Text));
  tx->SetLBMode(0);
  return tx;
}

TPrimitive* TPrimitiveTX::CreatePrimitiveLB(TTableOwner* layer, bool) {
  auto* tx = static_cast<TPrimitiveTX*>(layer->Get_Kind(prim_kind::Text));
  tx->SetLBMode(1);
  return tx;
}

std::string TPrimitiveTX::ModeFilter() const {
  // The brackets round the session filter keep an OR inside it from escaping the mode test: with A
  // OR B, label mode gives (TXconObjType > 0) AND (A OR B).
  return (lbMode_ ? "(TXconObjType > 0) AND (" : "(TXconObjType = 0) AND (") + baseFilter_ + ")";
}

void TPrimitiveTX::ApplyMode() {
  Table().setFilter(ModeFilter());
  Table().setFiltered(true);
}

// The first row of a mode may lie past every row of the other (the labels an import makes after
// its texts): a switch made for each new label would walk the table each time. The switch reads
// no row; the searches and walks that follow position the cursor.
void TPrimitiveTX::SetLBMode(int mode) {
  if (lbMode_ == (mode != 0)) return;
  lbMode_ = mode != 0;
  Table().replaceFilter(ModeFilter());
}

void TPrimitiveTX::SetFilter() {
  TPrimitive::SetFilter();
  // The base call has just put the plain session filter on the table. It must be copied before
  // ApplyMode, or the next mode switch would bring back the old one.
  baseFilter_ = Table().filter();
  ApplyMode();
}

bool TPrimitiveTX::IsAllowed(unsigned userIndex) const {
  auto* self = const_cast<TPrimitiveTX*>(this);
  const bool label = self->Get_IsLabel();
  // A label is judged by the class in its label slot 0, not by the userIndex passed in; a row of
  // the other mode is refused whatever its class.
  if (lbMode_) return label && TPrimitive::IsAllowed(static_cast<unsigned>(self->Get_Labels(0)));
  return !label && TPrimitive::IsAllowed(userIndex);
}

void TPrimitiveTX::InsertRecord() {
  TPrimitive::InsertRecord();
  // The mode filters compare the owner type with 0: it must not stay null.
  for (int f : {TXconObjType, TXconObjInfo, TXLBtype, TXlength}) SetIntField(f, 0);
}

void TPrimitiveTX::Set_Pos(TUPoint p) {
  SetFloatField(TXx, p.x);
  SetFloatField(TXy, p.y);
}

std::string TPrimitiveTX::Get_Text() {
  return cp1251::decode(Table().field(TXtext).value().rawText());
}

void TPrimitiveTX::Set_Text(const std::string& text) {
  const std::string bytes = cp1251::encode(text);
  // The count is of encoded bytes, one per character in this code page. Capping the size first
  // keeps a huge text from wrapping to a negative int and passing the check, which runs before
  // either field is written.
  CheckCount(static_cast<int>(std::min<std::size_t>(bytes.size(), 0x7FFFFFFF)));
  Table().field(TXtext).setBytes(bytes);
  SetIntField(TXlength, static_cast<int>(bytes.size()));
}

void TPrimitiveTX::RequireLabelMode() const {
  const bool LBMode = lbMode_;
  NX_ASSERT(LBMode == true);
}

int TPrimitiveTX::Get_LabelUsrIndex() {
  RequireLabelMode();
  // Slot 0 is the class that IsAllowed tests in label mode.
  return Get_Labels(0);
}

void TPrimitiveTX::Set_LabelUsrIndex(int userIndex) {
  RequireLabelMode();
  Set_Labels(0, userIndex);
}

int TPrimitiveTX::Get_ConObjUsrIndex() {
  RequireLabelMode();
  return Get_Labels(2);
}

void TPrimitiveTX::Set_ConObjUsrIndex(int userIndex) {
  RequireLabelMode();
  Set_Labels(2, userIndex);
}

void TPrimitiveTX::GetExtent(TLocalArray<PlanePnt_st, 0>& points) {
  GetExtent(Get_UserIndex(), Get_Pos(), Get_Rot(), static_cast<unsigned char>(Get_Align()),
            Get_Text(), points, true);
}

void TPrimitiveTX::GetExtent(int cls, const TUPoint& p, double rot, unsigned char align,
                             const std::string& text, TLocalArray<PlanePnt_st, 0>& points,
                             bool scaled) {
  // The row still matters here: Get_IsLabel reads the current one to choose view kind 0 or 5, even
  // though position, class and text come from the arguments. Only a pointer to the text is passed
  // on, which is enough because the caller's string outlives the call.
  struct Args {
    TTableOwner* layer;
    int kind;
    int cls;
    int align;
    TUPoint p;
    double rot;
    const std::string* text;
  } args{&Owner(), Get_IsLabel() ? 0 : 5, cls, align, p, rot, &text};
  drawer_extent::Get(
      Owner().Drawing, p, scaled, false,
      [](void* c, TExtentDrawer& d, TBundles* b, double f, TLocalArray<PlanePnt_st, 0>& out) {
        const auto& a = *static_cast<Args*>(c);
        d.CalculateTextExtentPoints(b, a.layer->Get_ViewIndex(a.kind, a.cls), a.align, f, a.p,
                                    a.rot, *a.text, out);
      },
      &args, points);
}

// Computed afresh on each call, so the quad follows changes to the text or the drawing style.
TQuadWindow TPrimitiveTX::Get_QuadWindow() {
  TLocalArray<PlanePnt_st, 0> points;
  GetExtent(points);
  return drawer_extent::QuadOf(points);
}
