// The report-form sketches and card over a real map folder with its cadastre database: polygons
// of any number of vertices with their property rows and owners, geodetic points with theirs, and
// every print going to a 600-dpi PDF file that the test reads back with poppler.
#pragma once

#include <QPrinter>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "app/core/document/map_document.h"
#include "app/core/semantic/cadastre/sd_cadaster.h"
#include "app/core/semantic/cadastre/sd_docs.h"
#include "app/core/semantic/cadastre/sd_persons.h"
#include "app/core/semantic/cadastre/sd_prava.h"
#include "app/core/semantic/common/sd_geosets.h"
#include "app/gui/reports/word/tests/reports_fixture.h"
#include "formkit/tests/message_box_answer.h"
#include "platform/report/tests/pdf_readback.h"
#include "platform/report/windows/report_printing.h"
#include "shapecore/polygon_forming.h"

namespace print_test {

class PrintFormsTest : public reports_test::ReportsTest {
protected:
  void SetUp() override {
    ReportsTest::SetUp();
    doc_->Name = "Село";
    doc_->UserAttributes[0] = "Общинска";
    doc_->UserAttributes[2] = "Областна";
    doc_->UserAttributes[4] = "БГС2005";
    doc_->UserAttributes[6] = "Геофирма";
    ASSERT_NE(doc_->RegisterOf<CSDCadaster>(kCadastreLid), nullptr);
    previousSetup_ = qrep::SetPrinterSetup([this](QWidget*, QPrinter& printer, bool ask) {
      asked_.push_back(ask);
      if (!printerAnswer_) return false;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(QString::fromStdString(Pdf().string()));
      printer.setResolution(600);
      ++printed_;
      return true;
    });
  }
  void TearDown() override {
    qrep::SetPrinterSetup(previousSetup_);
    ReportsTest::TearDown();
  }

  CSDCadaster& Cad() { return *doc_->RegisterOf<CSDCadaster>(kCadastreLid); }
  // The file of the print to come.
  std::filesystem::path Pdf() const { return dir_ / ("print" + std::to_string(printed_) + ".pdf"); }
  // The file of the print made last.
  std::filesystem::path LastPdf() const { return dir_ / ("print" + std::to_string(printed_ - 1) + ".pdf"); }

  // A formed polygon whose outline has n vertices on a circle of 20 m, of the polygon type.
  int RingPolygon(int n, TUPoint centre, int pgType = 2) {
    std::vector<PlanePnt_st> ring;
    for (int k = 0; k <= n; ++k) {
      const double a = 2 * std::numbers::pi * (k % n) / n;
      ring.push_back({centre.x + 20 * std::cos(a), centre.y + 20 * std::sin(a)});
    }
    layer_->BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
    const int info = shell_test::PlaceRingPolygon(*layer_, ring, centre, PolygonClass(), pgType);
    EXPECT_NE(0, info);
    EXPECT_EQ(0, PG_Forming(layer_->Get_PG(), info));
    layer_->ApplyRedaction();
    doc_->Map.UpdateExtent(true);
    return info;
  }
  // The property row of the polygon (502.123 the first, then 502.124 ...) with owners named "Собственик 1".. each with
  // one right; the second of them a firm.
  std::int32_t Property(int info, int owners, int identn = 0) {
    TSDImotCommonData common;
    common.eknm = 7079;
    common.identm = 502;
    common.identi = nextIdenti_++;
    common.identn = identn;
    const std::int32_t id = Cad().Imoti().AddImot(common, info);
    Cad().Imoti().GetImotCommon(id, common);
    common.oldident = "старо-1";
    Cad().Imoti().EditImotCommon(id, common, false);
    for (int k = 1; k <= owners; ++k) {
      TSDDocData deed;
      deed.eknm = common.eknm;
      deed.doctype = 1;
      deed.docnum = std::to_string(k);
      TSDPravoData right;
      right.regdoc = Cad().Docs().AddDoc(deed);
      right.imot_id = static_cast<std::uint32_t>(id);
      right.person_id = Owner(k);
      right.pravotype = 1;
      Cad().Prava().AddPravo(right, 0xFF);
    }
    return id;
  }
  // The owner k of every property, made once.
  std::int32_t Owner(int k) {
    if (owners_.size() < static_cast<std::size_t>(k)) {
      TSDPersonData person;
      person.name = "Собственик" + std::to_string(k);
      person.person = std::to_string(7000000000 + k);
      person.subtype = k == 2 ? 2 : 1;
      owners_.push_back(Cad().Persons().AddPerson(person));
    }
    return owners_[static_cast<std::size_t>(k - 1)];
  }
  // The outline of the polygon as the services give it.
  std::vector<TUPoint> Outline(int info) {
    std::vector<TUPoint> points;
    double area = 0;
    EXPECT_TRUE(Services().GetPolygonOutline(info, &points, area, nullptr));
    return points;
  }

  // Runs the dialog once, `during` acting on it while it shows; its result.
  template <typename Dialog>
  int Run(Dialog& dialog, std::function<void(Dialog&)> during) {
    bool shown = false;
    whenModal<Dialog>([&](Dialog* shownDialog) {
      shown = true;
      during(*shownDialog);
    });
    const int result = dialog.Execute(0);
    EXPECT_TRUE(shown);
    return result;
  }

  std::vector<std::int32_t> owners_;
  int nextIdenti_ = 123;     // each property a number of its own
  std::vector<bool> asked_;  // whether each print asked for the set-up
  bool printerAnswer_ = true;
  int printed_ = 0;
  qrep::PrinterSetup previousSetup_;
};

}  // namespace print_test
