// The orders of a cadastre database (table Zapovedi), by which land properties were registered;
// a land property names its order in REGDOC and one order may serve many properties. Orders are
// tied to no primitive: the end of a redaction leaves them alone.
#pragma once

#include <cstdint>
#include <string>

#include "app/core/semantic/cadastre/cadastre_records.h"
#include "app/core/semantic/cadastre/shared_update.h"
#include "app/core/semantic/common/sd_cad_base.h"
#include "app/core/semantic/common/sd_transact_emulator.h"
#include "app/core/semantic/common/semantic_error.h"

class ESDCadZapovedKeyViolation : public ESemanticData {
public:
  ESDCadZapovedKeyViolation() : ESemanticData("Вече съществува заповед с този номер.") {}
};

class CSDZapovedi : public CSDCadBase, public CSDTransactEmulator {
public:
  // Orders keep no redaction log.
  explicit CSDZapovedi(CSDBase* owner) : CSDCadBase(owner, "Zapovedi"), CSDTransactEmulator(nullptr, "Zapovedi", 0) {}

  std::int32_t AddZapoved(const TSDCadZapovedData& data);
  void GetZapoved(std::int32_t id, TSDCadZapovedData& data);
  // The row the cursor stands on.
  void ReadCurrentZapoved(TSDCadZapovedData& data);
  void EditZapoved(std::int32_t id, const TSDCadZapovedData& data);
  // 1 two or more properties refer to the order, 0 one, 2 none.
  std::uint8_t IsZapovedShared(std::uint32_t id);
  std::int32_t UpdateZapoved(std::int32_t id, const TSDCadZapovedData& data);
  // The question UpdateZapoved asks of a shared order, for a caller that asks it beforehand.
  static constexpr const char* kSharedCaption = "Оновяване на заповед";
  static constexpr const char* kSharedQuestion =
      "Тази заповед се използва на повече от едно място.   Желаете ли да се обнови навсякъде ?";
  void EndTransaction(const PrimitiveExists&) override {}

  void SetQuestion(semantic::AskYesNo ask) { ask_ = std::move(ask); }

private:
  semantic::AskYesNo ask_;
};
