// The dictionaries of a regulation database: localities, streets and issuers of orders, as the
// cadastre's, of which the regulation database holds the issuers only (IZDATELI). The localities
// and streets have no table here: they list nothing and nothing refers to them. An issuer added
// without a code stores none.
#pragma once

#include <cstdint>

#include "app/core/semantic/cadastre/sd_rechnik.h"

class CSDRegRechnik : public CSDRechnik {
public:
  CSDRegRechnik(CSDBase* owner, std::uint8_t kind) : CSDRechnik(owner, kind) {}

  std::int32_t GetUsageCount(std::uint32_t id) override;
  void OpenList() override;

protected:
  const semantic::Columns<TSDRechnikData>& RowColumns() const override;

private:
  bool hasTable() const { return Kind() == kIssuers; }
};
