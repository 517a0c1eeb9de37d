// The live rows of a layer's chains, nodes, texts and points, each with all its fields, the Infos
// (and the chains' nodes, the nodes' chains) as their places in the order of Infos and the
// session numbers as their places among the layer's: two layers that hold the same objects made
// in the same order compare equal, whatever Infos were spent on rows that died on the way, also
// when one layer took both imports, one after the other taken back.
#pragma once

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "layerstore/day_number.h"
#include "layerstore/layer.h"
#include "layerstore/primitive.h"
#include "layerstore/primitive_ch.h"
#include "layerstore/primitive_nd.h"
#include "platform/db/query.h"

namespace drawlink {

inline std::vector<std::string> LiveRows(TLayer& layer) {
  const auto number = [](double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return std::string(text);
  };
  const std::string live = " WHERE DeathDate = " + std::to_string(day_number::kAlive) + " ORDER BY Info";
  std::map<std::string, std::map<std::string, int>> rank;
  std::map<int, int> sessions;
  for (const char* table : {"CH", "ND", "TX", "GS"}) {
    db::Query q(layer.Get_Database(), std::string("SELECT Info, BirthHSinfo FROM ") + table + live);
    q.open();
    for (bool row = q.first(); row; row = q.next()) {
      auto& of = rank[table];
      of.emplace(q.field(0).asString(), static_cast<int>(of.size()) + 1);
      sessions.emplace(static_cast<int>(q.field(1).asInt()), 0);
    }
  }
  int place = 0;
  for (auto& [session, at] : sessions) at = ++place;
  const auto ranked = [&](const char* table, const std::string& info) {
    if (info == "0") return std::string("0");
    const auto found = rank[table].find(info);
    return found == rank[table].end() ? "?" + info : "#" + std::to_string(found->second);
  };
  std::vector<std::string> rows;
  for (const char* table : {"CH", "ND", "TX", "GS"}) {
    const bool chain = std::strcmp(table, "CH") == 0, node = std::strcmp(table, "ND") == 0;
    db::Query q(layer.Get_Database(), std::string("SELECT * FROM ") + table + live);
    q.open();
    for (bool row = q.first(); row; row = q.next()) {
      std::string text = table;
      for (int f = 0; f < q.fieldCount(); ++f) {
        std::string value = q.field(f).asString();
        if (f == common_field::Info) {
          value = ranked(table, value);
        } else if (f == common_field::BirthHSinfo) {
          value = "s" + std::to_string(sessions[static_cast<int>(q.field(f).asInt())]);
        } else if (chain && (f == ch_field::CHNDfirstInfo || f == ch_field::CHNDlastInfo)) {
          value = ranked("ND", value);
        } else if (node && f == nd_field::NDchains) {
          const std::string bytes = q.field(f).asBytes();
          value.clear();
          for (std::size_t at = 0; at + sizeof(TChainInfo) <= bytes.size(); at += sizeof(TChainInfo)) {
            TChainInfo c;
            std::memcpy(&c, bytes.data() + at, sizeof c);
            value += ranked("CH", std::to_string(c.Chain)) + "@" + number(c.Angle) + " ";
          }
        }
        text += "|" + value;
      }
      rows.push_back(text);
    }
  }
  // The box index of each table: the rectangle it holds for each live object, and the entries of
  // objects that have no row at all, which no search may find.
  for (const char* table : {"CH", "ND", "TX", "GS"}) {
    const std::string tree = std::string("\"") + table + "$s$Box\"";
    db::Query q(layer.Get_Database(), "SELECT * FROM " + tree + " ORDER BY 1");
    q.open();
    for (bool row = q.first(); row; row = q.next()) {
      const std::string info = q.field(0).asString();
      if (!rank[table].contains(info)) continue;
      std::string text = std::string(table) + " box|" + ranked(table, info);
      for (int f = 1; f < q.fieldCount(); ++f) text += "|" + q.field(f).asString();
      rows.push_back(text);
    }
    db::Query orphans(layer.Get_Database(),
                      "SELECT count(*) FROM " + tree + " WHERE Info NOT IN (SELECT Info FROM " + table + ")");
    orphans.open();
    // And the tree whole as SQLite keeps it, "ok" or what is wrong with it.
    db::Query check(layer.Get_Database(), std::string("SELECT rtreecheck('") + table + "$s$Box')");
    check.open();
    if (check.field(0).asString() != "ok") rows.push_back(std::string(table) + " box|" + check.field(0).asString());
    if (orphans.field(0).asInt() != 0)
      rows.push_back(std::string(table) + " box without rows|" + orphans.field(0).asString());
  }
  return rows;
}

}  // namespace drawlink
