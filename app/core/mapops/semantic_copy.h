// TSemanticDataCopy: the registers that follow primitives copied from one cadastre layer into
// another: the property of every copied polygon with its rights, their owners and documents, and
// the dictionary entries these refer to, and the record of every copied geodetic point. Entries,
// owners and documents already in the target are reused; what cannot be copied is collected as a
// problem for the user, told once the copy is over.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class CSDCadaster;
class CSDRechnik;

class TSemanticDataCopy {
public:
  TSemanticDataCopy(CSDCadaster& source, CSDCadaster& target);

  // The engine's notice of one copied primitive, after its copy exists in the target layer:
  // polygons and geodetic points carry data, other kinds nothing.
  void CopySemanticData(int kind, int sourceLid, int newInfo, int targetLid, int sourceInfo);

  // The target entry of a source dictionary entry: the first of the same name, else a copy of
  // it added. A reference to no entry stays so; an unreadable entry gives none and a problem; a
  // failed addition raises.
  std::int32_t CopyStreet(std::int32_t id);
  std::int32_t CopyLocality(std::int32_t id);
  std::int32_t CopyIssuer(std::int32_t id);
  // The target owner of a source owner: the one with the same EGN/BULSTAT, else a copy. False
  // (ID 0) when the source owner cannot be read or the copy cannot be added.
  bool CopyPerson(std::int32_t id, std::int32_t& newId);
  // A copy of the source document in the target: true with its ID, 0 when adding failed; false
  // (ID 0) when the source document cannot be read.
  bool CopyDoc(std::int32_t id, std::int32_t& newId);
  // The right, on the target property, with its owner and document copied; not added when either
  // could not be copied.
  void CopyPravo(std::uint32_t targetImot, std::int32_t pravoId);
  void CopyPravaOfImot(std::uint32_t targetImot, std::uint32_t sourceImot);

  // What could not be copied, one line each, in the order met.
  const std::vector<std::string>& Problems() const { return problems_; }

private:
  // A target dictionary's names, read once per copy.
  struct Dictionary {
    Dictionary(CSDRechnik& from, CSDRechnik& to) : from(from), to(to) {}
    CSDRechnik& from;
    CSDRechnik& to;
    std::unordered_map<std::string, std::int32_t> names;
    bool loaded = false;
  };

  std::int32_t CopyEntry(Dictionary& dictionary, std::int32_t id);
  void CopyPolygon(int newInfo, int sourceInfo);
  void CopyGeoPoint(int newInfo, int sourceInfo);
  // Reads the property record of `Record`'s kind, maps its references, adds it for the new
  // polygon and copies the rights.
  template <class Record, class Read, class Write>
  void CopyImot(std::int32_t sourceId, int newInfo, Read read, Write write);
  void Problem(std::string text);

  CSDCadaster& source_;
  CSDCadaster& target_;
  Dictionary streets_;
  Dictionary localities_;
  Dictionary issuers_;
  // The number of the property being copied, for the problems of its rights.
  std::string imotText_;
  std::vector<std::string> problems_;
};
