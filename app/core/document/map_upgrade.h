// TMapUpgrade: brings a map folder written by an older version of the program up to this
// version's structure, telling each step to its log. The first phase runs on the closed folder:
// the layer list, the intersections table, and for every layer folder its user-object classes and
// the structure of its semantic database; it is all or nothing for the map's own tables (held in
// one transaction per folder until every step went through). The second phase runs on the open
// map: the stored windows of symbols, geodetic points and texts of a layer, in one redaction.
// The program's dialog derives from it and shows the log and the progress.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CSDBase;
class TLayer;

class TMapUpgrade {
public:
  virtual ~TMapUpgrade() = default;

  // The first phase on the map folder `map`, with the templates of the program's folder and the
  // registers of the map's layer kinds by layer id (none: a kind this program lacks). A failure
  // leaves the layer list and the classes as they were and passes on.
  void UpdateMap(const std::string& map, const std::filesystem::path& programFolder,
                 const std::function<CSDBase*(int lid)>& registerOf);
  // The second phase for one layer; nothing for a null one. A failure leaves the layer as it was.
  void RegenerateLabels(TLayer* layer);

  // The log and the end: the result told, then the log kept in front of the user until confirmed.
  virtual void Log(const std::string& line) = 0;
  virtual void Finish(bool succeeded) = 0;

  static int GetLayerKindByFolder(std::string folderName);
  static std::string GetLayerNameByFolder(const std::string& folderName);

protected:
  // The first phase begins.
  virtual void Begin() = 0;
  // `done` of `steps` steps of the running phase.
  virtual void ShowProgress(int done, int steps) = 0;
};
