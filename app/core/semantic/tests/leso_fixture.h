// A forestry database made in a fresh folder and opened as layer 7, with a map that tells which
// polygons and points the layer has.
#pragma once

#include <string>

#include "app/core/semantic/forestry/sd_leso.h"
#include "imoti_fixture.h"
#include "platform/db/query.h"

class LesoTest : public SemanticTest {
protected:
  static constexpr int kForestryLayer = 7;

  void SetUp() override {
    SemanticTest::SetUp();
    leso.Open(folder(), kForestryLayer);
    leso.CreateNew();
  }
  void TearDown() override {
    leso.Close();
    SemanticTest::TearDown();
  }

  static TSDPodotdelData number(const char* dl, int otdel, const char* podotdel) {
    TSDPodotdelData d;
    d.DL = dl;
    d.OTDEL = otdel;
    d.PODOTDEL = podotdel;
    return d;
  }

  // The stored value of a column of one sub-compartment, null when the column is.
  db::Value column(std::int32_t id, const char* name) {
    db::Query q(leso.Database, std::string("SELECT ") + name + " FROM PODOTDELI WHERE ID = :id");
    q.param("id") = id;
    q.open();
    EXPECT_FALSE(q.isEmpty());
    return q.isEmpty() ? db::Value() : q.field(0).value();
  }
  long long rows() {
    db::Query q(leso.Database, "SELECT COUNT(*) FROM PODOTDELI");
    q.open();
    return q.field(0).asInt();
  }

  FakeMap map;
  CSDLeso leso{nullptr, &map};
};
