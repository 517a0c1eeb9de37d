// CConfig: the program's settings in "Trv2004.cfg" (beside the program, or in the user's configuration
// folder when the program is installed): folders of new maps,
// reports and Word templates, bundle files, display options, the last chosen user-object class per
// primitive kind and the list of known maps. A file that cannot be read changes nothing and is never
// replaced behind the user's back: the closing save skips it, and a save the user asks for keeps it
// as "Trv2004.cfg.bak" first. Known maps that cannot be read are shown, skipped and written back as
// they stood.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/base/config/base_map_attr.h"
#include "app/core/base/structured_text/si_section.h"
#include "utils/program_folders.h"

class CConfig {
public:
  static constexpr const char* kFileName = "Trv2004.cfg";
  static constexpr int kButtonFaceColor = static_cast<int>(0x8000000Fu);  // the system colour of button faces

  // The last user-object class chosen per primitive kind in the primitive-properties window.
  class CPrimPropsLast {
  public:
    struct PRIM_SELECTED {
      short group = 0;
      int userIndex = 0;
    };
    CPrimPropsLast() { ResetDefaults(); }

    short GetLastGroup(short kind) const;
    int GetLastUserIndex(short kind) const;
    // Only a kind that has an entry is overwritten.
    void SetLast(short kind, PRIM_SELECTED value);
    // {0, 0} for chains, polygons, symbols, texts, geodetic points and embedded images.
    void ResetDefaults();

    std::map<short, PRIM_SELECTED> Entries;  // by kind, ascending
  };

  // The configuration of a program whose own files, this one among them, all lie in `programFolder`.
  explicit CConfig(const std::filesystem::path& programFolder);
  explicit CConfig(const ProgramFolders& folders);
  virtual ~CConfig();
  CConfig(const CConfig&) = delete;
  CConfig& operator=(const CConfig&) = delete;

  // False, changing nothing, when the file cannot be read or holds a value that is no number;
  // ErrorText tells why. A value the file lacks (or a folder it leaves empty) takes its default.
  bool Load();
  // False when the file could not be written; ErrorText tells why.
  bool Save();
  virtual void SetDefaults();
  const std::string& ErrorText() const { return error_; }

  // Raises EMapDocument, adding nothing, for a zone other than 0, 3, 5, 7 and 9.
  CBaseMapAttr& AddMap(const std::string& name, int eknm, TDateTime creation, int internalNumber, int zone,
                       const std::string& path);
  bool RemoveMap(const CBaseMapAttr* map);
  // The first known map whose folder is the open document's, exactly; null when none or no
  // document is open (an empty path).
  CBaseMapAttr* FindOpenMap(std::string_view openDocumentPath) const;

  // The shipped files: classifiers, user-object templates, bundles, Word templates.
  const std::filesystem::path& ProgramFolder() const { return programFolder_; }
  const ProgramFolders& Folders() const { return folders_; }
  // The configuration file, read and written.
  std::filesystem::path FileName() const { return folders_.SettingsFile(kFileName); }

  std::vector<std::unique_ptr<CBaseMapAttr>> Maps;
  std::string WordTemplatesPath;
  std::string MapsRootPath;
  std::string ReportsPath;
  std::string DisplayBundles;      // empty: "DisplayBundles.ini" beside the program
  std::string PrintBundles;        // empty: "PrintBundles.ini" beside the program
  double MinIntersectionArea = 0;  // square metres
  int PanelColor = 0;
  bool LocatorHint = false;
  bool LocatorCoords = false;
  int PixMin = 0;    // pixels
  double MinDx = 0;  // metres
  CPrimPropsLast LastSelected;

private:
  CSISection Build();  // stamps the running version into every known map

  // A folder of the user's home (of the program's folder without a home).
  std::filesystem::path UserFolder(const char* name) const;
  std::filesystem::path DefaultMapsRoot() const;       // ~/TarvixMaps
  std::filesystem::path DefaultReportsFolder() const;  // ~/TarvixReports

  ProgramFolders folders_;
  std::filesystem::path programFolder_;
  bool unreadable_ = false;
  bool settled_ = false;  // read from the file or taken as the defaults
  std::vector<CSISection> skippedMaps_;
  std::string error_;
};
