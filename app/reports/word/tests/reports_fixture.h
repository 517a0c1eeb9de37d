// A map document with its reports over a real map folder: the cadastre layer current, formed
// polygons placed on it, and the SVG pictures of the report services read back.
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTransform>
#include <QXmlStreamReader>

#include <cmath>
#include <string>
#include <vector>

#include "app/reports/word/map_reports.h"
#include "app/shell/document/layer_kind_table.h"
#include "app/semantic/sd_cadaster.h"
#include "app/shell/tests/map_document_fixture.h"
#include "app/views/layer_semantic.h"
#include "layerstore/user_objects.h"
#include "shapecore/polygon_forming.h"

namespace reports_test {

// A text of a picture: its content, the device point of its origin and its angle on the device
// (radians, counter-clockwise as the map's).
struct PictureText {
  std::string text;
  QPointF origin;
  double angle;
};

// The texts of an SVG picture with the transforms of the groups around them.
inline std::vector<PictureText> TextsOf(const QByteArray& svg) {
  std::vector<PictureText> texts;
  std::vector<QTransform> stack{QTransform()};
  QXmlStreamReader xml(svg);
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      QTransform t = stack.back();
      const QString matrix = xml.attributes().value("transform").toString();
      if (matrix.startsWith("matrix(")) {
        const QStringList v = matrix.mid(7, matrix.size() - 8).split(',');
        if (v.size() == 6)
          t = QTransform(v[0].toDouble(), v[1].toDouble(), v[2].toDouble(), v[3].toDouble(), v[4].toDouble(),
                         v[5].toDouble()) *
              t;
      }
      stack.push_back(t);
      if (xml.name() == QLatin1String("text")) {
        const QPointF at(xml.attributes().value("x").toDouble(), xml.attributes().value("y").toDouble());
        const QString content = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        stack.pop_back();
        texts.push_back({content.trimmed().toStdString(), t.map(at), -std::atan2(t.m12(), t.m11())});
      }
    } else if (xml.isEndElement()) {
      stack.pop_back();
    }
  }
  return texts;
}

inline std::vector<std::string> Contents(const std::vector<PictureText>& texts) {
  std::vector<std::string> out;
  for (const PictureText& t : texts) out.push_back(t.text);
  return out;
}

// The picture drawn on a white image of its pixel size.
inline QImage Rendered(const TMetafile& picture) {
  QImage image(picture.Width, picture.Height, QImage::Format_RGB32);
  image.fill(Qt::white);
  QSvgRenderer renderer(picture.Svg);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

// The land property 502.123 of the map's EKATTE on a formed polygon of 40 x 30 m at (1000, 2000)
// of the current layer, which holds the cadastre: the polygon's Info.
inline int LandProperty(CMapDocument& map) {
  TLayer& layer = *map.CurrentLayer;
  layer.BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
  const int info = shell_test::PlacePolygon(layer, {1000, 2000}, 40, 30, 1, 2);
  EXPECT_EQ(0, PG_Forming(layer.Get_PG(), info));
  layer.ApplyRedaction();
  map.Map.UpdateExtent(true);
  TSDImotCommonData number;
  number.eknm = map.EKNM;
  number.identm = 502;
  number.identi = 123;
  CadastreOf(map, map.CurrentLID())->Imoti().AddImot(number, info);
  return info;
}

class ReportsTest : public shell_test::MapDocumentTest {
protected:
  void SetUp() override {
    MapDocumentTest::SetUp();
    SetMapReportsMaker([this](CMapDocument& document) -> std::unique_ptr<IMapReports> {
      return std::make_unique<CMapReports>(document, *manager_);
    });
    doc_ = &NewMap("Карта", 68134);
    layer_ = doc_->GetLayer(kCadastreLid, true);
    ASSERT_TRUE(layer_);
    ASSERT_TRUE(doc_->SetCurrentLayer(kCadastreLid, true));
  }
  void TearDown() override {
    manager_->Document.reset();
    SetMapReportsMaker({});
    MapDocumentTest::TearDown();
  }

  CSDReportServicesImp& Services() { return *doc_->Reports->Services(); }

  int PolygonClass() {
    TUserObjects* uo = layer_->Get_UO();
    for (bool more = uo->First(); more; more = uo->Next())
      if (uo->Get_PrimitiveType() == prim_kind::Polygon) return uo->Get_UserIndex();
    return 0;
  }
  // A formed land polygon on a rectangle, committed: its Info.
  int Polygon(TUPoint corner, double width, double height) {
    layer_->BeginRedaction(TLayer::WindToQuad({-1e7, -1e7, 1e7, 1e7}), "");
    const int info = shell_test::PlacePolygon(*layer_, corner, width, height, PolygonClass(), 2);
    EXPECT_NE(0, info);
    EXPECT_EQ(0, PG_Forming(layer_->Get_PG(), info));
    layer_->ApplyRedaction();
    doc_->Map.UpdateExtent(true);
    return info;
  }

  CMapDocument* doc_ = nullptr;
  TLayer* layer_ = nullptr;
};

}  // namespace reports_test
