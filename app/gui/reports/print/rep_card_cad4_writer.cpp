// The benchmark card's CAD4 file.
#include "app/gui/reports/print/rep_card_cad4_writer.h"

#include <QApplication>

#include <cmath>
#include <vector>

#include "app/core/base/helpers/file_names.h"
#include "app/core/base/helpers/text_alignment.h"
#include "app/core/document/map_doc_attributes.h"
#include "app/core/document/map_document.h"
#include "app/core/export/cad4_values.h"
#include "app/core/export/export_rules.h"
#include "formkit/progress_mngr_base.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/map.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_gs.h"
#include "layerstore/primitive_sb.h"
#include "layerstore/primitive_tx.h"
#include "utils/exception.h"
#include "utils/mik.h"

namespace {

using cad4_values::FileDate;

// A value rounded down to ten metres, towards zero.
int Tens(double value) { return static_cast<int>(value / 10) * 10; }

// The text is trimmed as Unicode before it is recoded, so QString never sees MIK bytes.
std::string MikTrimmedText(const std::string& text) {
  return WinToMik(QString::fromStdString(text).trimmed().toStdString());
}

}  // namespace

// Now is taken once, so the header's date and the cut-off for death dates stay the same moment
// however long the export runs.
CRepKarCad4Writer::CRepKarCad4Writer(const std::string& fileName, TProgressMngrBase* progress, int cardLID,
                                     CMapDocument* document)
    : TCAD4Writer(fileName, progress, nullptr),
      Now(CurrentDateTime()),
      CardLID(cardLID),
      Document(document),
      progress_(progress) {}

// A death after the moment of export goes out as 0.0, like an object with no death date; one
// exactly at Now keeps its date.
formatbank::TDateTime CRepKarCad4Writer::Death(TDateTime death) const { return FileDate(death > Now ? 0.0 : death); }

// The layer is checked before the header is started, then the reference point is fixed, the header
// written and the layer's objects after it.
void CRepKarCad4Writer::WriteCard(TUWindow window, const std::unordered_map<int, TSDGeosetData>& records) {
  // A card layer that is hidden or closed would leave a file without its layer's end.
  TLayerItem* item = Document->Map.GetLayerItem(CardLID);
  if (!item || !item->Visible || !item->Layer())
    throw Exception("Слоят на карнета е скрит или затворен: CAD файлът не е записан.");
  // An XMin of 4567.8 gives 4560. Both values must be set before the header and the layer are
  // written, since every coordinate is put out relative to them.
  RefX = Tens(window.XMin);
  RefY = Tens(window.YMin);
  if (progress_) progress_->SetCaption("Извеждане на CAD4 файл...");
  StartHEADER();
  PutVERSION(4.0);
  PutEKATTE(Document->EKNM);
  PutNAME(MikTrimmedText(Document->Name));
  PutPROGRAM("Tarvix2004");
  PutDATE(FileDate(Now));
  const auto& names = CMapDocAttributes::kUserAttributeNames;
  // The position of the name in the table serves as the index into UserAttributes, so the name
  // must be in the table and both must keep the same order.
  const auto firm = std::find(names.begin(), names.end(), std::string_view("Фирма")) - names.begin();
  PutFIRM(MikTrimmedText(Document->UserAttributes[static_cast<std::size_t>(firm)]));
  PutREFERENCE(RefX, RefY);
  // With XMin 4567.8 and XMax 4631.2 the width is 4630 - 4560 + 20 = 90, while the card's edge
  // lies at 71.2. The added 20 makes up for the rounding down and leaves a margin.
  PutWINDOW(0, 0, Tens(window.XMax) - RefX + 20, Tens(window.YMax) - RefY + 20);
  // A document without a zone, Zona 0, gives an empty zone text instead of "K0".
  TCAD4Writer::PutCOORDTYPE(1970, WinToMik("Балтийска"),
                            Document->Zona ? WinToMik("K" + std::to_string(Document->Zona)) : std::string());
  PutCONTENTS("PART");
  PutCOMMENT(WinToMik("РЕПЕРЕН КАРНЕТ"));
  EndHEADER();
  // The search reaches 20 past the card on every side, so objects just outside its edge are
  // written too.
  const TUWindow grown{window.XMin - 20, window.YMin - 20, window.XMax + 20, window.YMax + 20};
  if (progress_) {
    progress_->SetMessage("Извеждане ");
    progress_->IncProgress(1);
    progress_->Pulse();
  }
  WriteCardLayer(grown, kLayerName, records);
}

void CRepKarCad4Writer::WriteCardLayer(TUWindow window, const std::string& layerName,
                                       const std::unordered_map<int, TSDGeosetData>& records) {
  StartLAYER(layerName);
  QApplication::processEvents();
  // Looked up again because processEvents can run handlers that hide or close the layer after
  // WriteCard checked it. RefX and RefY must already be set when this is called.
  TLayerItem* item = Document->Map.GetLayerItem(CardLID);
  if (!item || !item->Visible || !item->Layer())
    throw Exception("Слоят на карнета е скрит или затворен: CAD файлът не е записан.");
  TLayer& layer = *item->Layer();
  auto step = [this](int count) {
    if (!progress_) return;
    progress_->IncProgress(count);
    progress_->Pulse();
  };
  if (progress_) progress_->SetMessage("Извеждане на слой " + layerName);
  step(1);
  const double rx = RefX, ry = RefY;
  // Each count grows with its Put call, because the control block at the end must state exactly
  // what the layer holds.
  int points = 0, lines = 0, signs = 0, texts = 0;
  TFind find;

  // gs acts as a cursor: the search moves it from record to record and the getters read the
  // current one. The other three passes work the same way and reuse the same find in turn.
  auto& gs = static_cast<TPrimitiveGS&>(*layer.Get_Prim(prim_kind::GeoPoint));
  for (bool more = find.FindFirst(&gs, window, 0, nullptr); more; more = find.FindNext()) {
    // A point without a register row is still written, with number 0 and the values of a default
    // record.
    const auto found = records.find(gs.Get_Info());
    const TSDGeosetData record = found != records.end() ? found->second : TSDGeosetData();
    const int number = found != records.end() ? export_rules::WholeNumber(record.nomer) : 0;
    const TUPoint at = gs.Get_Pos();
    PutPOINT(gs.Get_UserIndex(), number, at.x - rx, at.y - ry, gs.Get_Height(), gs.Get_SBClass(),
             cad4_values::OrMissing(record.mx), cad4_values::OrMissing(record.my), gs.Get_HeightClass(),
             cad4_values::OrMissing(record.mh), cad4_values::OrMissing(record.mst), cad4_values::OrMissing(record.msg),
             cad4_values::OrMissing(record.sgn), record.cen ? 1 : 0, WinToMik(record.ono), FileDate(gs.Get_BirthDate()),
             Death(gs.Get_DeathDate()));
    ++points;
  }
  step(8);

  TPrimitiveCH& ch = *layer.Get_CH();
  for (bool more = find.FindFirst(&ch, window, 0, nullptr); more; more = find.FindNext()) {
    // The vertices come back already relative to the reference point, unlike the single positions
    // of the other passes, which are reduced in place.
    const std::vector<formatbank::CAD4LinePoint> vertices = cad4_values::Vertices(ch, rx, ry);
    PutLINE(ch.Get_UserIndex(), ch.Get_Info(), export_rules::FileChainType(ch.Get_ChainType()),
            FileDate(ch.Get_BirthDate()), Death(ch.Get_DeathDate()), ch.Get_ChainLenght(), vertices.data(),
            static_cast<int>(vertices.size()));
    ++lines;
  }
  step(8);

  auto& sb = static_cast<TPrimitiveSB&>(*layer.Get_Prim(prim_kind::Symbol));
  for (bool more = find.FindFirst(&sb, window, 0, nullptr); more; more = find.FindNext()) {
    const TUPoint at = sb.Get_Pos();
    PutSIGN(sb.Get_UserIndex(), sb.Get_Info(), at.x - rx, at.y - ry, export_rules::Grads(sb.Get_Rot()), 1.0f,
            FileDate(sb.Get_BirthDate()), Death(sb.Get_DeathDate()));
    ++signs;
  }
  step(8);

  auto& tx = static_cast<TPrimitiveTX&>(*layer.Get_Prim(prim_kind::Text));
  for (bool more = find.FindFirst(&tx, window, 0, nullptr); more; more = find.FindNext()) {
    const TUPoint at = tx.Get_Pos();
    PutTEXT(tx.Get_UserIndex(), tx.Get_Info(), at.x - rx, at.y - ry, 0.0f, FileDate(tx.Get_BirthDate()),
            Death(tx.Get_DeathDate()), export_rules::Grads(tx.Get_Rot()),
            AlignToStr(static_cast<std::uint8_t>(tx.Get_Align())), WinToMik(tx.Get_Text()), "", "", "", "");
    ++texts;
  }
  step(8);
  // Comes after the last pass, as all four read their records through these tables.
  layer.ClosePrimTables();

  EndLAYER();
  // The control block follows the closed layer and repeats its name. Contours are 0 because none
  // of the passes writes any.
  StartControl(layerName);
  PutNUMPOINTS(points);
  PutNUMLINES(lines);
  PutNUMSYMBOLS(signs);
  PutNUMCONTURS(0);
  PutNUMTEXTS(texts);
  EndControl();
}
