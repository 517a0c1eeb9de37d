// TPrimitiveIX: image rows, their data block loaded on demand, and image extents.
#include "layerstore/primitive_ix.h"

#include <string>

#include "layerstore/extent_drawer.h"
#include "layerstore/table_owner.h"
#include "platform/db/table.h"

using namespace ix_field;

// Gives access to one image row at a time, holding its data block in data_. The flag loaded_ says
// that data_ stands for the current row, and changed_ that PostRecord must write it;
// DoBeforeScroll clears all three. The quad is computed from size, position, rotation and
// alignment through GetExtent.
void TPrimitiveIX::Delete(TPrimitiveIX*& p) {
  delete p;
  p = nullptr;
}

std::vector<db::FieldDef> TPrimitiveIX::Fields() {
  using db::FieldType;
  auto fields = CommonFields();
  // The order must match the ix_field constants 12 to 20; the spelling of a name does not matter
  // to them.
  fields.insert(fields.end(), {{"IXx", FieldType::Float},
                               {"IXy", FieldType::Float},
                               {"IXrot", FieldType::Float},
                               {"IXalign", FieldType::SmallInt},
                               {"IXwitdh", FieldType::Integer},
                               {"IXheight", FieldType::Integer},
                               {"IXtype", FieldType::SmallInt},
                               {"IXsize", FieldType::Integer},
                               {"IXdata", FieldType::Blob, 0}});
  return fields;
}

void TPrimitiveIX::CreateTable(const char* folder) {
  CreateKindTable(folder, Get_PrimitiveTableName(), Fields());
}

TPrimitive* TPrimitiveIX::CreatePrimitive(TTableOwner* layer, bool) { return layer->Get_Kind(8); }

void TPrimitiveIX::Set_Pos(TUPoint p) {
  SetFloatField(IXx, p.x);
  SetFloatField(IXy, p.y);
}

void TPrimitiveIX::Set_IXtype(int type) {
  // An equal type is not written, so such a call leaves the row untouched.
  if (Get_IXtype() != type) SetIntField(IXtype, type);
}

int TPrimitiveIX::Get_IXsize() {
  // The field is brought up to date only at post. After 500 bytes are set on a row whose IXsize is
  // 200, this gives 500 at once.
  return loaded_ ? static_cast<int>(data_.size()) : IntField(IXsize);
}

void TPrimitiveIX::IXdata_Load() {
  const std::string blob = Table().field(IXdata).value().rawText();
  data_.assign(blob.begin(), blob.end());
  loaded_ = true;
}

void* TPrimitiveIX::Get_IXdata() {
  if (!loaded_) IXdata_Load();
  // The pointer goes into data_, so it is lost when the block is replaced or the row is left.
  return data_.data();
}

void TPrimitiveIX::Set_IXdata(const void* data, int size) {
  const auto* from = static_cast<const std::uint8_t*>(data);
  // The bytes are copied, and a size of 0 or less gives an empty block. The source must not lie
  // inside data_, as vector::assign does not allow that.
  data_.assign(from, from + (size > 0 ? size : 0));
  loaded_ = true;
  changed_ = true;
}

void TPrimitiveIX::Set_IXdata(unsigned info, const void* data, unsigned long size) {
  if (!FindRecord(static_cast<int>(info))) return;
  // When a group is already open the change joins it, and applying or cancelling that group stays
  // with whoever opened it.
  const bool ownGroup = !Owner().Get_InUpdate();
  if (ownGroup) Owner().BeginUpdate();
  try {
    // PostRecord writes the block only while the row is being edited, so the edit must start
    // first.
    ModifyRecord();
    Set_IXdata(data, static_cast<int>(size));
    PostRecord(true, true);
    if (ownGroup) Owner().ApplyUpdate();
  } catch (const std::exception&) {
    // The one-step form never raises, as its callers expect: the edit and the group it opened are
    // cancelled, so the image keeps the data it had.
    PostRecord(false, true);
    if (ownGroup) Owner().CancelUpdate();
  }
}

void TPrimitiveIX::InsertRecord() {
  TPrimitive::InsertRecord();
  SetIntField(IXtype, 0);
  SetIntField(IXsize, 0);
}

void TPrimitiveIX::PostRecord(bool post, bool popUndo) {
  if (post && Get_Editing() && changed_) {
    // Size and block are written together so that IXsize matches the stored blob.
    SetIntField(IXsize, static_cast<int>(data_.size()));
    Table().field(IXdata).setBytes(std::string(data_.begin(), data_.end()));
  }
  // Cleared on a cancel too, so a later post does not write the cancelled block.
  changed_ = false;
  TPrimitive::PostRecord(post, popUndo);
}

void TPrimitiveIX::DoBeforeScroll() {
  TPrimitive::DoBeforeScroll();
  data_.clear();
  loaded_ = false;
  changed_ = false;
}

void TPrimitiveIX::GetExtent(TLocalArray<PlanePnt_st, 0>& points) {
  GetExtent(Get_Width(), Get_Height(), Get_Pos(), Get_Rot(), Get_Align(), points);
}

void TPrimitiveIX::GetExtent(int width, int height, const TUPoint& p, double rot, int align,
                             TLocalArray<PlanePnt_st, 0>& points) {
  struct Args {
    int width, height;
    TUPoint p;
    double rot;
    int align;
  } args{width, height, p, rot, align};
  drawer_extent::Get(
      Owner().Drawing, p, true, true,
      [](void* c, TExtentDrawer& d, TBundles*, double f, TLocalArray<PlanePnt_st, 0>& out) {
        const auto& a = *static_cast<Args*>(c);
        d.CalculateImageXExtentPoints(a.width, a.height, a.p, a.rot, a.align, f, out);
      },
      &args, points);
}

TQuadWindow TPrimitiveIX::Get_QuadWindow() {
  // Starts empty and is filled from the current row's fields, so an edited position or size shows
  // in the quad before the post.
  TLocalArray<PlanePnt_st, 0> points;
  GetExtent(points);
  return drawer_extent::QuadOf(points);
}
