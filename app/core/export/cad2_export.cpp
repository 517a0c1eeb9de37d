#include "app/core/export/cad2_export.h"

#include "app/core/export/plain_tables.h"
#include "layerstore/map.h"
#include "utils/mik.h"

using namespace plain_tables;

namespace {

constexpr double kCad2Version = 2.0;

}  // namespace

void CCAD2Export::WriteHeader() { CadHeader(kCad2Version); }

void CCAD2Export::ExportTables(int lid) {
  {
    PlainTablePass pass(*Document, lid, Hooks());
    ExportProperties(pass);
    ExportOwnership(pass);
    ExportKinds(pass);
    ExportEncumbrances(pass);
    if (CSDRegulacia* regulation = OpenRegulation(*Document)) ExportRegulation(pass, *regulation);
    ExportNomenclature(pass);
    pass.SayNotCarried("CAD2");
    pass.Cadastre.Imoti().Close();
  }
  // The holder is gone: the database closes with every table of it.
  Document->RegisterOf<CSDCadaster>(lid)->Close();
  Step(100, {});
}
