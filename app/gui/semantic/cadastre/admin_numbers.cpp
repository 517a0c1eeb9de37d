// The administrative numbers on the map.
#include "app/gui/semantic/cadastre/admin_numbers.h"

#include <cmath>
#include <string>
#include <vector>

#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/common/semantic_sql.h"
#include "layerstore/find.h"
#include "layerstore/layer.h"
#include "layerstore/prim_kind.h"
#include "layerstore/primitive_pg.h"
#include "layerstore/primitive_tx.h"
#include "platform/db/field.h"
#include "platform/db/query.h"
#include "shapecore/engine_errors.h"
#include "shapecore/texts.h"

namespace sdcmd {

namespace {

constexpr double kOffset = 0.5;
constexpr double kSamePlace = 1e-6;

struct Number {
  int grId;
  std::string text;
};

bool Carries(TPrimitiveTX& tx, const TUPoint& at, const std::string& text) {
  TFind find;
  const TUWindow around{at.x - kSamePlace, at.y - kSamePlace, at.x + kSamePlace, at.y + kSamePlace};
  char buffer[256];
  for (bool hit = find.FindFirst(&tx, around, 0, nullptr); hit; hit = find.FindNext()) {
    int info = 0, userIndex = 0;
    TUPoint position{};
    double rotation = 0;
    std::uint8_t alignment = 0;
    if (TX_GetPrms2(&tx, &info, &userIndex, &position, &rotation, &alignment, buffer, sizeof buffer) != 0) continue;
    if (userIndex == kAdminNumberClass && text == buffer && std::abs(position.x - at.x) <= kSamePlace &&
        std::abs(position.y - at.y) <= kSamePlace)
      return true;
  }
  return false;
}

}  // namespace

int GenerateAdminNumbers(TLayer& layer, CSDCadaster& cadaster) {
  cadaster.Imoti().Open();
  std::vector<Number> numbers;
  {
    auto q =
        semantic::openSelect(*cadaster.Database,
                             "SELECT GR_ID, ADDRNUM FROM IMOTI WHERE IFNULL(IDENTN, 0) = 0 AND IFNULL(IDENTA, 0) = 0"
                             " AND ADDRNUM IS NOT NULL AND ADDRNUM <> '' AND GR_ID IS NOT NULL ORDER BY ID");
    for (q->first(); !q->eof(); q->next())
      numbers.push_back({static_cast<int>(q->fieldByName("GR_ID").asInt()), q->fieldByName("ADDRNUM").asString()});
  }
  const bool own = !layer.Get_InRedaction();
  if (own) layer.BeginRedaction(TLayer::WindToQuad(layer.Get_Window()), kAdminNumbersRedaction);
  int made = 0;
  try {
    TPrimitivePG& pg = *layer.Get_PG();
    auto& tx = static_cast<TPrimitiveTX&>(*layer.Get_Prim(prim_kind::Text));
    for (const Number& n : numbers) {
      if (!pg.FindRecord(n.grId) || !pg.InRedactionQuad(pg.Get_Window())) continue;
      const TUPoint pos = pg.Get_Pos();
      const TUPoint at{pos.x + kOffset, pos.y + kOffset};
      if (Carries(tx, at, n.text)) continue;
      int info = 0;
      if (const int code = TX_Generate(&tx, &info, kAdminNumberClass, &at, n.text.c_str(), 0, kAdminNumberAlignment, 0))
        engine_error::Throw(code);
      ++made;
    }
    if (own) layer.ApplyRedaction();
  } catch (...) {
    if (own && layer.Get_InRedaction()) layer.CancelRedaction();
    throw;
  }
  return made;
}

}  // namespace sdcmd
