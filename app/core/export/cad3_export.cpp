#include "app/core/export/cad3_export.h"

#include "app/core/export/export_rules.h"
#include "app/core/export/plain_tables.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "layerstore/map.h"
#include "utils/mik.h"

using namespace plain_tables;

namespace {

constexpr double kCad3Version = 3.0;

}  // namespace

void CCAD3Export::WriteHeader() { CadHeader(kCad3Version); }

void CCAD3Export::ExportTables(int lid) {
  // The auxiliary cadastre has no registers of its own.
  if (lid != 0 && lid != 1 && lid != 2) return;
  {
    PlainTablePass pass(*Document, lid, Hooks());
    ExportProperties(pass);
    ExportRights(pass);
    ExportNomenclature(pass);
    pass.SayNotCarried("CAD3");
  }
  // The holder is gone: the database closes with every table of it.
  Document->RegisterOf<CSDCadaster>(lid)->Close();
  Step(100, {});
}

CCAD3Export::FirmParts CCAD3Export::SplitFirm(std::string text) {
  // Split before the conversion, which may write a bar of its own.
  std::string parts[4];
  for (std::string& part : parts) {
    const std::size_t bar = text.find('|');
    if (bar == std::string::npos) continue;
    part = text.substr(0, bar);
    text.erase(0, bar + 1);
  }
  return {export_rules::WholeNumber(parts[0]), export_rules::WholeNumber(parts[1]), WinToMik(parts[2]),
          WinToMik(parts[3]), export_rules::WholeNumber(text)};
}
